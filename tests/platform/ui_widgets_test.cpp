// Toggles and their groups, sliders, and the widget tweens.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_tweens.h"
#include "support/canvas_pointer.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

// Exercises toggles, toggle groups, sliders and tweens, both by calling their setters and by
// simulated pointer input. Toggle listeners write to the fixture's changes list, slider tests
// collect values in a local list, and calls wired by handler name go through WidgetProbe into this
// static list. The list is shared by the tests, so SetUp empties it. Where a result depends on a
// group settling, a tween or a slider noticing a direct field write, the test has to let frames or
// time pass first.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class WidgetProbe : public Component {
 public:
  void Flag(bool b) { Calls().push_back(std::string("Flag ") + (b ? "on" : "off")); }
  void Level(float v) { Calls().push_back("Level " + std::to_string(v)); }
  // The strings are the handler names that onValueChanged entries use.
  static void Fields(FieldTable<WidgetProbe>& t) {
    t.Message("Flag", &WidgetProbe::Flag);
    t.Message("Level", &WidgetProbe::Level);
  }
};

class UiWidgetsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Registry::Get().Register<WidgetProbe>("WidgetProbe");
    Calls().clear();
    GameObject* go = GameObject::Create("Canvas", nullptr, true);
    canvas = go->AddComponent<Canvas>();
  }
  static RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }
  // A null parent means the canvas. The centre is measured from the parent's lower-left corner,
  // since both anchors sit there.
  GameObject* MakeRect(const std::string& name, Transform* parent, glm::vec2 centre, glm::vec2 size) {
    GameObject* go = GameObject::Create(name, parent ? parent : canvas->transform(), true);
    RectTransform* r = Rect(go);
    r->anchorMin = r->anchorMax = {0, 0};
    r->anchoredPosition = centre;
    r->sizeDelta = size;
    return go;
  }
  // A toggle that records its changes as "name:on" / "name:off".
  Toggle* MakeToggle(const std::string& name, glm::vec2 centre, ToggleGroup* group = nullptr, bool on = false) {
    GameObject* go = MakeRect(name, nullptr, centre, {120, 120});
    go->AddComponent<Image>();
    auto* t = go->AddComponent<Toggle>();
    // The starting state is written into the field before the listener is attached, so it never
    // counts as a recorded change.
    t->isOn = on;
    t->group = group;
    t->AddListener([this, name](bool v) { changes.push_back(name + (v ? ":on" : ":off")); });
    return t;
  }
  static glm::vec2 Screen(glm::vec2 c) { return test::CanvasToScreen1080(c); }
  void Press(glm::vec2 c) { test::PressAt(c); }
  void Move(glm::vec2 c) { test::MoveTo(c); }
  void Release(glm::vec2 c) { test::ReleaseAt(c); }
  void Tap(glm::vec2 c) { test::TapAt(c); }

  Canvas* canvas = nullptr;
  std::vector<std::string> changes;
};

using Changes = std::vector<std::string>;

TEST_F(UiWidgetsTest, ToggleNotifiesOnlyOnAChange) {
  Toggle* t = MakeToggle("Sound", {200, 200});
  t->SetIsOn(false);
  EXPECT_TRUE(changes.empty());
  t->SetIsOn(true);
  t->SetIsOn(true);
  EXPECT_EQ(changes, Changes{"Sound:on"});
  // Switches the toggle off silently. The first tap below therefore turns it on again, which
  // explains two "Sound:on" entries in a row.
  t->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(t->isOn);
  EXPECT_EQ(changes, Changes{"Sound:on"});
  Tap({200, 200});
  Tap({200, 200});
  EXPECT_EQ(changes, (Changes{"Sound:on", "Sound:on", "Sound:off"}));
  t->interactable = false;
  Tap({200, 200});
  EXPECT_FALSE(t->isOn);
  EXPECT_EQ(changes.size(), 3u);
}

TEST_F(UiWidgetsTest, ContentCallsGetTheNewValueUnlessTheyCarryOne) {
  GameObject* target = GameObject::Create("Settings");
  auto* probe = target->AddComponent<WidgetProbe>();
  Toggle* t = MakeToggle("Music", {200, 200});
  // Carries no argument and so receives the new state. The next entry brings its own true and
  // reports "on" even when the toggle goes off.
  t->onValueChanged.emplace_back(probe, "Flag");
  t->onValueChanged.emplace_back(probe, "Flag", MessageArg(true));
  t->SetIsOn(true);
  t->SetIsOn(false);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Flag on", "Flag on", "Flag off", "Flag on"}));
}

TEST_F(UiWidgetsTest, AGroupKeepsExactlyOneOn) {
  GameObject* ggo = MakeRect("Skins", nullptr, {540, 960}, {1080, 400});
  auto* group = ggo->AddComponent<ToggleGroup>();
  Toggle* a = MakeToggle("A", {200, 960}, group, true);
  Toggle* b = MakeToggle("B", {500, 960}, group);
  Toggle* c = MakeToggle("C", {800, 960}, group);
  // The group has a frame to settle. One member is already on, so nothing needs changing and no
  // listener is called.
  Frames(1);
  EXPECT_TRUE(changes.empty());

  Tap({500, 960});
  EXPECT_EQ(changes, (Changes{"A:off", "B:on"}));  // the old one lets go first
  EXPECT_FALSE(a->isOn);
  EXPECT_TRUE(b->isOn);

  Tap({500, 960});  // the one that is on cannot switch itself off
  EXPECT_TRUE(b->isOn);
  // The rule holds for code as well as for taps: switching off the last member is refused without
  // a notification.
  b->SetIsOn(false);
  EXPECT_TRUE(b->isOn);
  EXPECT_EQ(changes.size(), 2u);

  c->SetIsOn(true);
  EXPECT_EQ(changes, (Changes{"A:off", "B:on", "B:off", "C:on"}));
  EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{c});

  // Letting the group be empty.
  group->allowSwitchOff = true;
  Tap({800, 960});
  EXPECT_FALSE(c->isOn);
  EXPECT_FALSE(group->AnyTogglesOn());
  // The group is already empty, so this notifies nobody. The count below is the earlier four
  // changes plus the one "C:off".
  group->SetAllTogglesOff();
  EXPECT_EQ(changes.back(), "C:off");
  EXPECT_EQ(changes.size(), 5u);
}

TEST_F(UiWidgetsTest, AGroupStartsValidAndIgnoresInactiveMembers) {
  GameObject* ggo = MakeRect("Tabs", nullptr, {540, 960}, {100, 100});
  auto* group = ggo->AddComponent<ToggleGroup>();
  Toggle* a = MakeToggle("A", {200, 500}, group);
  Toggle* b = MakeToggle("B", {500, 500}, group);
  Frames(1);  // nobody was on: the first one is
  EXPECT_TRUE(a->isOn);
  EXPECT_FALSE(b->isOn);

  // An inactive member is outside the group's rules.
  b->gameObject()->SetActive(false);
  // While b is inactive the group doesn't enforce its rule, so both toggles are on for a moment.
  // Reactivating b settles it in favour of the newcomer.
  b->SetIsOn(true);
  EXPECT_TRUE(a->isOn);
  // Coming back on takes over from the one that was on.
  b->gameObject()->SetActive(true);
  EXPECT_FALSE(a->isOn);
  EXPECT_TRUE(b->isOn);

  // Two on at the start: the first keeps it.
  GameObject* g2o = MakeRect("Tabs2", nullptr, {540, 960}, {100, 100});
  auto* g2 = g2o->AddComponent<ToggleGroup>();
  // The toggles are children of the canvas, not of this object, so just the group is off while
  // both are set up as on. It then meets two active members at once and has to choose.
  g2o->SetActive(false);
  Toggle* c = MakeToggle("C", {200, 1500}, g2, true);
  Toggle* d = MakeToggle("D", {500, 1500}, g2, true);
  g2o->SetActive(true);
  Frames(1);
  EXPECT_TRUE(c->isOn);
  EXPECT_FALSE(d->isOn);
}

struct ClampCase {
  float min, max;
  bool whole;
  float set, expected;
};

// One slider runs through the whole table, so each case sets its range before its value.
// Whole-number sliders round to the nearest step, 2.5 going up to 3, and results stay in range: 11
// in 0..10 gives 10, and infinity gives the maximum.
TEST_F(UiWidgetsTest, SliderClampsAndRounds) {
  const ClampCase cases[] = {
      {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.5f, 1},    {0, 1, false, -2, 0},
      {0, 10, true, 3.4f, 3},      {0, 10, true, 3.6f, 4},    {0, 10, true, 11, 10},
      {-5, 5, false, -7, -5},      {2, 4, true, 2.5f, 3},     {0, 1, false, INFINITY, 1},
  };
  GameObject* go = MakeRect("Volume", nullptr, {540, 960}, {600, 60});
  auto* s = go->AddComponent<Slider>();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << (c.whole ? " whole " : " ") << c.set);
    s->minValue = c.min;
    s->maxValue = c.max;
    s->wholeNumbers = c.whole;
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value, c.expected);
  }
  // NaN is ignored. The last case left the value at 1 in the range 0..1, and it stays there.
  s->SetValue(NAN);
  EXPECT_FLOAT_EQ(s->value, 1);
}

TEST_F(UiWidgetsTest, SliderNotifiesOnlyOnAChange) {
  GameObject* go = MakeRect("Volume", nullptr, {540, 960}, {600, 60});
  auto* s = go->AddComponent<Slider>();
  std::vector<float> seen;
  s->AddListener([&](float v) { seen.push_back(v); });
  s->SetValue(1);
  s->SetValue(5);  // clamps to the same 1
  // Moves the value without telling the listener. The SetValue after it finds the same 0.5 and
  // stays quiet too, so the first change is the only one seen.
  s->SetValueWithoutNotify(0.5f);
  s->SetValue(0.5f);
  EXPECT_EQ(seen, std::vector<float>{1});
}

TEST_F(UiWidgetsTest, PressingAndDraggingSetTheValueAlongTheFillArea) {
  // Slider 600 wide centred at x 540; its fill area is inset 50 on each side.
  GameObject* go = MakeRect("Volume", nullptr, {540, 960}, {600, 60});
  go->AddComponent<Image>();
  auto* s = go->AddComponent<Slider>();
  GameObject* area = GameObject::Create("Fill Area", go->transform(), true);
  Rect(area)->anchorMin = {0, 0};
  Rect(area)->anchorMax = {1, 1};
  // With stretched anchors this takes 50 off each side: the slider covers 240..840, the area
  // 290..790.
  Rect(area)->sizeDelta = {-100, 0};
  GameObject* fill = GameObject::Create("Fill", area->transform(), true);
  Rect(fill)->anchorMin = {0, 0};
  // Starts with zero width at the left edge. The slider shows its value by moving anchorMax.x, so
  // a quarter-full slider ends at 0.25 of the area.
  Rect(fill)->anchorMax = {0, 1};
  Rect(fill)->sizeDelta = {0, 0};
  GameObject* handle = GameObject::Create("Handle", area->transform(), true);
  s->fillRect = Rect(fill);
  s->handleRect = Rect(handle);
  std::vector<float> seen;
  s->AddListener([&](float v) { seen.push_back(v); });

  // The area runs from x 290 to 790.
  Press({415, 960});
  EXPECT_NEAR(s->value, 0.25f, 1e-4f);
  EXPECT_NEAR(Rect(fill)->anchorMax.x, 0.25f, 1e-4f);
  EXPECT_NEAR(Rect(handle)->anchorMin.x, 0.25f, 1e-4f);
  Move({665, 1400});  // drags keep working off the slider
  EXPECT_NEAR(s->value, 0.75f, 1e-4f);
  Move({1000, 960});
  EXPECT_FLOAT_EQ(s->value, 1);
  Release({1000, 960});
  Move({290, 960});  // no longer held
  EXPECT_FLOAT_EQ(s->value, 1);
  // One notification each for the press and the two drags. The move after the release adds none.
  ASSERT_EQ(seen.size(), 3u);

  s->wholeNumbers = true;
  s->maxValue = 4;
  Tap({600, 960});  // 0.62 of the way: 2.48 of 4
  EXPECT_FLOAT_EQ(s->value, 2);

  s->interactable = false;
  // The right end of the area would mean 4, so an unchanged 2 shows the tap was ignored.
  Tap({790, 960});
  EXPECT_FLOAT_EQ(s->value, 2);

  // Written straight into the field (as content and code may), the visuals catch up.
  s->value = 3;
  // A direct field write runs no setter, so the fill is brought up to date during the frame: 3 of
  // 4 puts its edge at 0.75.
  Frames(1);
  EXPECT_NEAR(Rect(fill)->anchorMax.x, 0.75f, 1e-4f);
}

TEST_F(UiWidgetsTest, AFilledImageSliderDrivesTheFillAmount) {
  GameObject* go = MakeRect("Progress", nullptr, {540, 960}, {600, 60});
  auto* s = go->AddComponent<Slider>();
  GameObject* fill = GameObject::Create("Fill", go->transform(), true);
  auto* img = fill->AddComponent<Image>();
  // With a fill method set, the slider writes its value to fillAmount, here without a frame in
  // between.
  img->fillMethod = FillMethod::Horizontal;
  s->fillRect = Rect(fill);
  s->SetValue(0.4f);
  EXPECT_NEAR(img->fillAmount, 0.4f, 1e-5f);
}

TEST_F(UiWidgetsTest, FadesAndFillsReachTheirEndAndStopWithTheirWidget) {
  GameObject* go = MakeRect("Panel", nullptr, {540, 960}, {100, 100});
  auto* img = go->AddComponent<Image>();
  auto* group = go->AddComponent<CanvasGroup>();
  // Three tweens run side by side, two of them on the same image. Fading and filling change
  // different properties, so neither replaces the other.
  DoFade(img, 0.0f, 0.2f);
  DoFade(group, 0.5f, 0.2f);
  DoFillAmount(img, 0.25f, 0.2f);
  Seconds(0.1);
  EXPECT_GT(img->alpha(), 0.0f);
  EXPECT_LT(img->alpha(), 1.0f);
  // Brings the total to 0.25 seconds, past the 0.2 second duration, so the end values must be
  // reached exactly.
  Seconds(0.15);
  EXPECT_FLOAT_EQ(img->alpha(), 0);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  EXPECT_FLOAT_EQ(img->fillAmount, 0.25f);

  DoFade(img, 1.0f, 0.2f);
  Seconds(0.1);
  float mid = img->alpha();
  // Returns how many tweens were stopped. The earlier two on this image have finished, so just the
  // new fade counts.
  EXPECT_EQ(KillTweens(img), 1);
  Seconds(0.2);
  // Killing leaves the alpha where it was instead of jumping to the end value.
  EXPECT_FLOAT_EQ(img->alpha(), mid);
}

TEST_F(UiWidgetsTest, SliderTweensSnapToWholeNumbers) {
  GameObject* go = MakeRect("Counter", nullptr, {540, 960}, {600, 60});
  auto* s = go->AddComponent<Slider>();
  s->maxValue = 10;
  std::vector<float> seen;
  s->AddListener([&](float v) { seen.push_back(v); });
  // The slider's own wholeNumbers is left alone, so the whole steps come from the last argument.
  DoValue(s, 10, 0.5f, true).SetEase(Ease::Linear);
  Seconds(0.6);
  EXPECT_FLOAT_EQ(s->value, 10);
  // The loops below would pass on an empty list, so there must be at least one report.
  ASSERT_FALSE(seen.empty());
  for (float v : seen) EXPECT_EQ(v, std::round(v));
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);  // only changes are reported
}

}  // namespace
}  // namespace trawl
