// Pointer routing: who takes a press, when a button clicks, blockers, disabled
// widgets, canvas order, hover, and content-wired click calls.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/input.h"
#include "platform/internal/ui_input.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"
#include "support/canvas_pointer.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

// Drives the UI through simulated pointer events and compares what gets recorded with the expected
// routing. Tests build widgets under a canvas with the fixture's helpers, then tap, press, move or
// release at canvas points. Clicks seen by code listeners land in the fixture's `clicks`, which
// starts empty because each test gets its own fixture object. Calls wired as content go by method
// name to a probe component, which writes to this static list; it outlives a test, so SetUp has to
// empty it.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// A content-side handler for wired calls.
class RoutingProbe : public Component {
 public:
  void Hit() { Calls().push_back(gameObject()->name + ".Hit"); }
  void Take(float v) { Calls().push_back(gameObject()->name + ".Take " + std::to_string(static_cast<int>(v))); }
  void Named(std::string s) { Calls().push_back(gameObject()->name + ".Named " + s); }
  // The strings given here are the names that `onClick` entries use; a name outside this table,
  // such as "NoSuchHandler" further down, finds no handler.
  static void Fields(FieldTable<RoutingProbe>& t) {
    t.Message("Hit", &RoutingProbe::Hit);
    t.Message("Take", &RoutingProbe::Take);
    t.Message("Named", &RoutingProbe::Named);
  }
};

class UiRoutingTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Registry::Get().Register<RoutingProbe>("RoutingProbe");
    Calls().clear();
    canvas = MakeCanvas(0);
  }

  // The order becomes part of the name: the default canvas is "Canvas0", which the warning checks
  // rely on when they look for "Canvas0/Play".
  static Canvas* MakeCanvas(int order) {
    GameObject* go = GameObject::Create("Canvas" + std::to_string(order), nullptr, true);
    Canvas* c = go->AddComponent<Canvas>();
    c->sortingOrder = order;
    return c;
  }
  // A rect centred at `centre` of its parent's lower-left corner.
  static GameObject* MakeRect(const std::string& name, Transform* parent, glm::vec2 centre, glm::vec2 size) {
    GameObject* go = GameObject::Create(name, parent, true);
    auto* r = static_cast<RectTransform*>(go->transform());
    // With both anchors on the parent's lower-left corner nothing stretches, and sizeDelta is the
    // real size. A 200x150 rect at {540, 960} covers x 440 to 640 and y 885 to 1035.
    r->anchorMin = r->anchorMax = {0, 0};
    r->anchoredPosition = centre;
    r->sizeDelta = size;
    return go;
  }
  Button* MakeButton(const std::string& name, glm::vec2 centre, glm::vec2 size = {200, 150}, Transform* parent = nullptr) {
    GameObject* go = MakeRect(name, parent ? parent : canvas->transform(), centre, size);
    go->AddComponent<Image>();
    auto* b = go->AddComponent<Button>();
    // `name` is copied into the listener because the reference may be to a temporary made from a
    // literal. `this` is held as a plain pointer, so the fixture must outlive the clicks.
    b->AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  // Anchors spread over the whole parent plus a zero sizeDelta make it exactly as large as the
  // parent. Add it after the widgets it should cover, since later siblings lie on top.
  GameObject* MakeBlocker(Transform* parent) {
    GameObject* go = GameObject::Create("Blocker", parent, true);
    auto* r = static_cast<RectTransform*>(go->transform());
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    go->AddComponent<Image>()->color = Color{0, 0, 0, 0};  // invisible, still in the way
    return go;
  }

  // Canvas points (1080x1920 window, so canvas = screen flipped).
  static glm::vec2 Screen(glm::vec2 c) { return test::CanvasToScreen1080(c); }
  void Press(glm::vec2 c) { test::PressAt(c); }
  void Move(glm::vec2 c) { test::MoveTo(c); }
  void Release(glm::vec2 c) { test::ReleaseAt(c); }
  void Tap(glm::vec2 c) { test::TapAt(c); }
  UiInput& ui() { return engine->Service<UiInput>(); }

  Canvas* canvas = nullptr;
  std::vector<std::string> clicks;
};

using Clicks = std::vector<std::string>;

TEST_F(UiRoutingTest, TheTopmostTargetTakesThePress) {
  MakeButton("Under", {500, 500});
  MakeButton("Over", {560, 500});  // later sibling: drawn on top
  Tap({530, 500});                 // where both overlap
  EXPECT_EQ(clicks, Clicks{"Over"});
  Tap({420, 500});                 // only Under there
  EXPECT_EQ(clicks, (Clicks{"Over", "Under"}));
  Tap({100, 100});                 // nothing there
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(UiRoutingTest, AChildIsAboveItsParentAndPressesGoUpToTheButton) {
  Button* b = MakeButton("Play", {540, 960}, {400, 200});
  // Child positions count from the button's lower-left corner, {340, 860}. The icon's centre is
  // therefore at {390, 960}, and the label spans x 440 to 740, so {540, 960} lies on the label.
  GameObject* icon = MakeRect("Icon", b->transform(), {50, 100}, {80, 80});
  icon->AddComponent<Image>();
  GameObject* label = MakeRect("Label", b->transform(), {250, 100}, {300, 200});
  label->AddComponent<TextLabel>()->text = "PLAY";
  EXPECT_EQ(ui().Raycast(Screen({390, 960})), icon);  // the icon is a target
  EXPECT_EQ(ui().Raycast(Screen({540, 960})), b->gameObject());  // labels are not
  Tap({390, 960});
  Tap({540, 960});
  EXPECT_EQ(clicks, (Clicks{"Play", "Play"}));
}

TEST_F(UiRoutingTest, ACoveringBlockerSwallowsThePress) {
  MakeButton("Play", {540, 960});
  GameObject* blocker = MakeBlocker(canvas->transform());
  EXPECT_EQ(ui().Raycast(Screen({540, 960})), blocker);
  Tap({540, 960});
  EXPECT_TRUE(clicks.empty());

  // A group that lets rays through makes the blocker transparent to the pointer.
  auto* group = blocker->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Tap({540, 960});
  EXPECT_EQ(clicks, Clicks{"Play"});

  // Rays are blocked again first, so that the next tap can only get through because the blocker is
  // inactive.
  group->blocksRaycasts = true;
  blocker->SetActive(false);
  Tap({540, 960});
  EXPECT_EQ(clicks, (Clicks{"Play", "Play"}));
}

TEST_F(UiRoutingTest, AButtonClicksOnlyOnReleaseOverItself) {
  MakeButton("A", {300, 500});
  MakeButton("B", {800, 500});

  Press({300, 500});
  EXPECT_TRUE(clicks.empty()) << "no click on press";
  Release({300, 500});
  EXPECT_EQ(clicks, Clicks{"A"});

  Press({300, 500});
  Release({800, 500});  // pressed A, let go over B
  EXPECT_EQ(clicks, Clicks{"A"});

  Press({300, 500});
  Move({300, 1000});
  Move({310, 510});     // back over A before letting go
  Release({310, 510});
  EXPECT_EQ(clicks, (Clicks{"A", "A"}));

  Press({800, 1500});   // pressed on nothing, released over B
  Release({800, 500});
  EXPECT_EQ(clicks, (Clicks{"A", "A"}));
}

TEST_F(UiRoutingTest, DisabledButtonsNeverClickAndStillSwallowThePress) {
  // Under spans x 240 to 840 around Off's 440 to 640. A press that fell through the disabled Off
  // would thus show up as a click on Under.
  Button* under = MakeButton("Under", {540, 960}, {600, 600});
  Button* b = MakeButton("Off", {540, 960});
  b->interactable = false;
  Tap({540, 960});
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(b->currentState(), SelectionState::Disabled);

  b->interactable = true;
  // The group sits on the canvas object, so it locks both buttons although their own
  // `interactable` is true. The tap at x 300 misses Off and tests Under.
  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->interactable = false;  // a locked screen
  Tap({540, 960});
  Tap({300, 960});
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(under->currentState(), SelectionState::Disabled);

  group->interactable = true;
  Tap({540, 960});
  EXPECT_EQ(clicks, Clicks{"Off"});
}

TEST_F(UiRoutingTest, AButtonTurnedOffWhilePressedDoesNotClick) {
  Button* b = MakeButton("A", {540, 960});
  Press({540, 960});
  b->interactable = false;
  Release({540, 960});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UiRoutingTest, RotatedButtonsAreHitOnTheirShapeNotTheirBox) {
  Button* b = MakeButton("Diamond", {540, 960}, {200, 200});
  // Turned by 45 degrees, the square reaches 100 * sqrt(2), about 141, along each axis. A point is
  // inside when |dx| + |dy| is at most that: 90 + 90 = 180 is out, 130 + 0 is in, though the
  // upright box ends at 100.
  b->transform()->SetLocalEulerAngles({0, 0, 45});
  Tap({540 + 90, 960 + 90});  // inside the upright box, outside the diamond
  EXPECT_TRUE(clicks.empty());
  Tap({540 + 130, 960});      // outside the upright box, inside the diamond
  EXPECT_EQ(clicks, Clicks{"Diamond"});
}

TEST_F(UiRoutingTest, TheHigherCanvasTakesThePressAndScalingIsHonoured) {
  Canvas* top = MakeCanvas(10);
  MakeButton("Top", {540, 960}, {200, 150}, top->transform());
  MakeButton("Bottom", {540, 960}, {200, 150}, canvas->transform());  // created later, lower order
  Tap({540, 960});
  EXPECT_EQ(clicks, Clicks{"Top"});

  top->gameObject()->SetActive(false);
  Tap({540, 960});
  EXPECT_EQ(clicks, (Clicks{"Top", "Bottom"}));

  // A half-size window: screen pixels are halved, the canvas is not.
  engine->SetScreenSize({540, 960});
  // Queued directly because the fixture's helpers convert for a 1080x1920 window. Pixel {270, 480}
  // is the middle of the new window and so still canvas point {540, 960}; routing that skipped the
  // scale would miss Bottom, which starts at x 440.
  Input::QueuePointer({PointerEvent::Type::Press, {270, 480}});
  Input::QueuePointer({PointerEvent::Type::Release, {270, 480}});
  Frames(1);
  EXPECT_EQ(clicks, (Clicks{"Top", "Bottom", "Bottom"}));
}

TEST_F(UiRoutingTest, StateFollowsHoverAndPress) {
  Button* a = MakeButton("A", {300, 500});
  Button* b = MakeButton("B", {800, 500});
  EXPECT_EQ(a->currentState(), SelectionState::Normal);
  Move({300, 500});
  EXPECT_EQ(a->currentState(), SelectionState::Highlighted);
  EXPECT_EQ(b->currentState(), SelectionState::Normal);
  Press({300, 500});
  EXPECT_EQ(a->currentState(), SelectionState::Pressed);
  Move({800, 500});  // dragged off: no longer shown pressed, and B is not hovered meanwhile
  EXPECT_EQ(a->currentState(), SelectionState::Normal);
  EXPECT_EQ(b->currentState(), SelectionState::Normal);
  // Letting go ends A's hold on the pointer, so B, which lies under it, becomes highlighted. It
  // gets no click, because the press began on A.
  Release({800, 500});
  EXPECT_EQ(b->currentState(), SelectionState::Highlighted);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UiRoutingTest, ContentCallsRunBeforeCodeListenersInOrder) {
  GameObject* target = GameObject::Create("Menu");
  auto* probe = target->AddComponent<RoutingProbe>();
  Button* b = MakeButton("Play", {540, 960});
  b->onClick.push_back({probe, "Hit", {}});
  b->onClick.push_back({probe, "Take", MessageArg(3)});
  b->onClick.push_back({probe, "Named", MessageArg(std::string("shop"))});
  b->onClick.push_back({target->transform(), "Hit", {}});  // an object reference: sent to all its components
  b->AddListener([] { Calls().push_back("listener"); });
  Tap({540, 960});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Menu.Hit", "Menu.Take 3", "Menu.Named shop", "Menu.Hit", "listener"}));
  EXPECT_EQ(clicks, Clicks{"Play"});
}

TEST_F(UiRoutingTest, BrokenCallsWarnOnceAndTheRestStillRun) {
  GameObject* target = GameObject::Create("Menu");
  auto* probe = target->AddComponent<RoutingProbe>();
  Button* b = MakeButton("Play", {540, 960});
  b->onClick.push_back({nullptr, "OnPlay", {}});
  b->onClick.push_back({probe, "NoSuchHandler", {}});
  b->onClick.push_back({probe, "Hit", {}});
  Tap({540, 960});
  Tap({540, 960});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Menu.Hit", "Menu.Hit"}));
  EXPECT_EQ(clicks, (Clicks{"Play", "Play"}));
  int missing = 0, unknown = 0;
  for (auto& e : Log::entries()) {
    if (e.level != LogLevel::Warning) continue;
    // The button's path plus the quoted method name tells the two warnings apart. Two taps were
    // made, so a count of 1 shows that the second stayed silent.
    if (e.text.find("Canvas0/Play") != std::string::npos && e.text.find("\"OnPlay\"") != std::string::npos) ++missing;
    if (e.text.find("Canvas0/Play") != std::string::npos && e.text.find("\"NoSuchHandler\"") != std::string::npos) ++unknown;
  }
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(unknown, 1);

  // A target destroyed later is a missing one too.
  Button* c = MakeButton("Shop", {200, 200});
  c->onClick.push_back({probe, "Hit", {}});
  // The entry was wired while the probe still existed. The frame that follows lets the destruction
  // take effect before the tap; Calls() then stays at the two hits from before.
  Destroy(target);
  Frames(1);
  Tap({200, 200});
  EXPECT_EQ(Calls().size(), 2u);
  EXPECT_TRUE(Logged("Canvas0/Shop", LogLevel::Warning));
}

TEST_F(UiRoutingTest, ListenersMayClearThemselvesDuringAClick) {
  Button* b = MakeButton("Once", {540, 960});
  int runs = 0;
  // The list is emptied while it is being run. MakeButton's listener was added first, so it still
  // records the first tap, and the second tap finds no listener at all.
  b->AddListener([&] {
    ++runs;
    b->RemoveAllListeners();
  });
  Tap({540, 960});
  Tap({540, 960});
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(clicks, Clicks{"Once"});  // the earlier listener ran in that click too
}

TEST_F(UiRoutingTest, ContentWiresClicksThroughTheFieldTable) {
  GameObject* target = GameObject::Create("Menu");
  target->AddComponent<RoutingProbe>();
  Button* b = MakeButton("Play", {540, 960});
  const ComponentType* t = Registry::Get().Find("Button");
  ASSERT_TRUE(t && t->table);
  std::vector<std::string> errors;
  LoadContext ctx("Prefabs/UI/Test", &errors);
  ctx.root = target;
  Json j = Json::parse(R"({"interactable": true,
      "onClick": [{"target": {"ref": ".:RoutingProbe"}, "method": "Take", "arg": 7},
                  {"target": {"ref": ".:RoutingProbe"}, "method": "Named", "arg": [1]}]})");
  LoadTable(*t->table, b, j, ctx, "/components/1/fields", "Button");
  for (auto& fix : ctx.fixups) fix();
  // The array [1] is not a valid argument, and the error names it by its index 1 in `onClick`. The
  // first entry must load in spite of it.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/components/1/fields/onClick/1/arg"), std::string::npos) << errors[0];
  Tap({540, 960});
  EXPECT_EQ(Calls().front(), "Menu.Take 7");
}

}  // namespace
}  // namespace trawl
