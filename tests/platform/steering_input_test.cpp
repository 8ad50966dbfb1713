// Keyboard and gamepad steering on the headless engine: what a component that
// steers from the raw pointer sees (a press at a point, a sideways drag while
// held, a release when let go), and that none of it reaches the UI.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "support/canvas_pointer.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

// Reads the raw pointer the way a drag-to-steer control does, once a frame.
struct PointerLog {
  std::vector<std::string> events;  // "down x", "drag x", "up x"
  bool held = false;
};
PointerLog& Log() {
  static PointerLog log;
  return log;
}

class PointerSteerProbe : public Component {
 public:
  void Tick() override {
    PointerLog& l = Log();
    const int x = static_cast<int>(Input::PointerPosition().x + 0.5f);
    if (Input::GetPointerDown()) l.events.push_back("down " + std::to_string(x));
    else if (Input::GetPointer()) l.events.push_back("drag " + std::to_string(x));
    if (Input::GetPointerUp()) l.events.push_back("up " + std::to_string(x));
    l.held = Input::GetPointer();
  }
  static void Fields(FieldTable<PointerSteerProbe>&) {}
};

class SteeringInputTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Registry::Get().Register<PointerSteerProbe>("PointerSteerProbe");
    Log() = {};
    GameObject::Create("Boat", nullptr, true)->AddComponent<PointerSteerProbe>();
    // A button right under the screen centre, where the virtual drag starts.
    GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>();
    GameObject* go = GameObject::Create("Under", canvas->transform(), true);
    auto* r = static_cast<RectTransform*>(go->transform());
    r->anchorMin = r->anchorMax = {0.5f, 0.5f};
    r->sizeDelta = {1080, 600};
    go->AddComponent<Image>();
    go->AddComponent<Button>()->AddListener([this] { ++clicks; });
  }
  const std::vector<std::string>& events() const { return Log().events; }
  int clicks = 0;
};

using Events = std::vector<std::string>;

TEST_F(SteeringInputTest, AHeldKeyIsAPressAtTheCentreADragSidewaysAndAReleaseWhenLetGo) {
  Input::QueueKeyDown(Key::Right);
  Frames(1);
  // Half the width away at full tilt, reached over the 0.15 s ramp (9 frames).
  EXPECT_EQ(events(), (Events{"down 540"})) << "the press lands where the drag starts";
  Frames(12);
  EXPECT_EQ(events().back(), "drag 1080");
  EXPECT_TRUE(Log().held);
  Input::QueueKeyUp(Key::Right);
  Frames(1);
  EXPECT_EQ(events().back(), "up 1080");
  EXPECT_FALSE(Log().held);
  Frames(3);
  EXPECT_EQ(events().back(), "up 1080") << "nothing more once let go";
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(Input::UiPointerDown());
}

TEST_F(SteeringInputTest, EverySteeringKeyAndTheGamepadDragTheirWay) {
  struct Case {
    const char* name;
    Key key;          // Unknown: the gamepad instead
    bool padLeft;
    float stick;
    int expectX;      // after 0.5 s, 1080x1920 screen
  };
  const Case cases[] = {
      {"Left", Key::Left, false, 0, 0},     {"A", Key::A, false, 0, 0},
      {"Right", Key::Right, false, 0, 1080}, {"D", Key::D, false, 0, 1080},
      {"d-pad left", Key::Unknown, true, 0, 0},
      {"stick half right", Key::Unknown, false, 0.625f, 540 + 270},  // (0.625 - 0.25) / 0.75 = 0.5
      {"stick in the dead zone", Key::Unknown, false, -0.2f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log() = {};
    if (c.key != Key::Unknown) Input::QueueKeyDown(c.key);
    else Input::SetGamepad(c.padLeft, false, c.stick);
    Seconds(0.5);
    if (c.expectX < 0) {
      EXPECT_TRUE(events().empty());
    } else {
      ASSERT_FALSE(events().empty());
      EXPECT_EQ(events().front(), "down 540");
      EXPECT_EQ(events().back(), "drag " + std::to_string(c.expectX));
    }
    Input::QueueKeyUp(c.key);
    Input::SetGamepad(false, false, 0);
    Frames(1);
    EXPECT_FALSE(Log().held);
  }
  EXPECT_EQ(clicks, 0);
}

TEST_F(SteeringInputTest, ATappedKeyIsAOneFrameDrag) {
  Input::QueueKey(Key::Left);
  Frames(3);
  EXPECT_EQ(events(), (Events{"down 540", "up 540"}));
  // One 1/60 s step of the ramp: 540 / 0.15 s / 60 = 60 px.
  EXPECT_EQ(events().size(), 2u);
}

TEST_F(SteeringInputTest, AFingerTakesOverFromTheKeysAndTheKeysWaitForItToLift) {
  Input::QueueKeyDown(Key::Left);
  Frames(20);
  ASSERT_EQ(events().back(), "drag 0");
  test::PressAt({900, 960});  // over the button
  EXPECT_EQ(events().back(), "up 0") << "the drag lets go first, in a frame of its own";
  Frames(1);
  EXPECT_EQ(events().back(), "down 900") << "then the finger's press";
  Frames(5);
  EXPECT_EQ(events().back(), "drag 900") << "held keys do not pull the finger's pointer";
  test::ReleaseAt({900, 960});
  EXPECT_EQ(clicks, 1) << "the finger still works the UI";
  EXPECT_EQ(events().back(), "up 900");
  Frames(1);
  EXPECT_EQ(events().back(), "down 540") << "the keys steer again once the finger lifts";
  Input::ReleaseAll();
  Frames(1);
  EXPECT_EQ(events().back(), "up 540");
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace trawl
