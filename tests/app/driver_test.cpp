// What each driver command does to the engine and the exit code, run on a
// small scene.
#include "app/driver.h"

#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "app/probe_scene.h"
#include "app/script.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace trawl {
namespace test {
namespace {
// The unnamed namespace is closed right after this enum because EnumNames has to be specialised in
// its own namespace, trawl, and before the field table below uses the type.
enum class FakeState { MENU, LEAVE };
}
}  // namespace test
template <>
struct EnumNames<test::FakeState> {
  // Keep the names in the order of the enumerators. The dump test sets LEAVE and expects the text
  // "LEAVE" back.
  static constexpr const char* names[] = {"MENU", "LEAVE"};
};

namespace test {
namespace {

// Stand-ins for the game's screen manager and game manager, with the names
// the dump looks for.
class FakeScreens : public Component {
 public:
  FakeState currState = FakeState::MENU;
  Ref<GameObject> mainMenu, leave, cta;
  Ref<Probe> controller;  // not a screen: left out of the dump
  // The dump test finds the screens under the names given here, so these strings matter as much as
  // the members do.
  static void Fields(FieldTable<FakeScreens>& t) {
    t.Add("currState", &FakeScreens::currState);
    t.Add("mainMenu", &FakeScreens::mainMenu);
    t.Add("leave", &FakeScreens::leave);
    t.Add("cta", &FakeScreens::cta);
    t.Add("controller", &FakeScreens::controller);
  }
};
class FakeGame : public Component {
 public:
  int money = 100;
  // Both entries are computed by a getter instead of pointing at a member. There is deliberately
  // no level entry, and the dump test checks that the key is then left out.
  static void Fields(FieldTable<FakeGame>& t) {
    t.Property("Money", [](FakeGame& g) { return g.money; });
    t.Property("IsGameplay", [](FakeGame&) { return false; });
  }
};

// Runs scripts against the probe scene. The engine lives as long as the test, so frame counts and
// scene changes carry over between calls of Run, while the driver and the captured output are new
// for each call.
class DriverTest : public ProbeSceneTest {
 protected:
  // Runs a script text; stdout and stderr land in out/err.
  int Run(const std::string& text) {
    Script s;
    std::vector<std::string> errors;
    // ASSERT macros need a function returning void, so a script that does not parse records a
    // failure by hand and returns -1 without running anything.
    if (!ParseScript(text, "test.trawl", &s, &errors)) {
      ADD_FAILURE() << errors[0];
      return -1;
    }
    // Emptied before each run, so a test that runs several scripts sees only the output of the
    // last one.
    out.str("");
    err.str("");
    Driver d(out, err);
    if (screenshotHook) d.screenshot = screenshotHook;
    return d.Run(s);
  }

  std::ostringstream out, err;
  std::function<bool(const std::string&, std::string*)> screenshotHook;
};

TEST_F(DriverTest, FramesAndWaitRunTheClock) {
  EXPECT_EQ(Run("frames 4\nwait 0.5\n"), kExitOk);
  // The driver advances 1/60 s per frame, so 0.5 s adds 30 frames to the 4 asked for.
  EXPECT_EQ(engine->frameCount(), 4 + 30);
}

TEST_F(DriverTest, GetPrintsOneJsonLine) {
  EXPECT_EQ(Run("get Probe.text\nget Probe.list\n"), kExitOk);
  EXPECT_EQ(out.str(), "{\"path\":\"Probe.text\",\"value\":\"LEVEL 1\"}\n"
                       "{\"path\":\"Probe.list\",\"value\":[4,5,6]}\n");
}

TEST_F(DriverTest, ExpectPassesOrFailsWithExitOne) {
  // The wanted value may be quoted text, a bare word for an enum, a number, an array or null.
  // These expects take no frames: the count checked at the end of the test comes from the second
  // script alone.
  EXPECT_EQ(Run("expect Probe.text \"LEVEL 1\"\nexpect Probe.mood Busy\nexpect Probe.ratio 0.3\n"
                "expect Probe.offset [1, 2.50001, -3]\nexpect Probe.other null\n"),
            kExitOk);
  EXPECT_EQ(Run("frames 1\nexpect Probe.number 8\nframes 1\n"), kExitFailed);
  EXPECT_EQ(err.str(), "test.trawl:2: expect Probe.number: got 7, wanted 8\n");
  EXPECT_EQ(engine->frameCount(), 1);  // the run stopped at the failure
}

TEST_F(DriverTest, AnUnresolvablePathFailsTheRun) {
  EXPECT_EQ(Run("get Probe.missing\n"), kExitFailed);
  // The message carries script name, line, command and the path member that failed. An unknown
  // component in expect ends with the same exit code.
  EXPECT_NE(err.str().find("test.trawl:1: get: path Probe.missing: no member \"missing\" of Probe"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(Run("expect Nobody.x 1\n"), kExitFailed);
}

TEST_F(DriverTest, UntilRunsFramesUntilTheValueMatches) {
  // The probe's number starts at 7 and goes up by one each frame, so reaching 12 takes 5 frames,
  // well within the limit of 1 s, or 60 frames.
  probe->counting = true;
  EXPECT_EQ(Run("until Probe.number 12 1\n"), kExitOk);
  EXPECT_EQ(probe->number, 12);
  EXPECT_EQ(engine->frameCount(), 5);
  // Already true: no frame at all.
  EXPECT_EQ(Run("until Probe.flag true 1\n"), kExitOk);
  EXPECT_EQ(engine->frameCount(), 5);
}

TEST_F(DriverTest, UntilTimesOutWithExitThree) {
  EXPECT_EQ(Run("until Probe.mood Calm 0.5\n"), kExitTimeout);
  // 0.5 s at 60 frames a second: the wait gives up after exactly 30 frames and reports the value
  // it last saw.
  EXPECT_EQ(engine->frameCount(), 30);
  EXPECT_NE(err.str().find(
                "test.trawl:1: until Probe.mood \"Calm\": timed out after 0.5 s; the value is still \"Busy\""),
            std::string::npos)
      << err.str();
}

TEST_F(DriverTest, UntilWaitsForAPathThatAppearsLater) {
  // Unlike get and expect, until treats a path that does not resolve as not yet true and keeps
  // trying. Only the timeout message tells the two cases apart.
  EXPECT_EQ(Run("until Probe.panel.Late.name Late 0.25\n"), kExitTimeout);
  EXPECT_NE(err.str().find("the path never resolved (path Probe.panel.Late.name: no member \"Late\""),
            std::string::npos)
      << err.str();
  // Once a child with this name hangs under the panel, the same script resolves the path and
  // succeeds.
  GameObject::Create("Late", probe->panel->transform());
  EXPECT_EQ(Run("until Probe.panel.Late.name Late 0.25\n"), kExitOk);
}

TEST_F(DriverTest, KeysAndPointerCommandsReachInputOneFrameEach) {
  EXPECT_EQ(Run("key Escape\npress 100 200\nmove 150 250\nrelease\n"), kExitOk);
  // Four commands, four frames. Giving each its own frame keeps a press and its release from
  // falling into the same one.
  EXPECT_EQ(engine->frameCount(), 4);
  EXPECT_EQ(probe->backPresses, 1);
  EXPECT_EQ(probe->downs, 1);
  EXPECT_EQ(probe->lastDown, glm::vec2(100, 200));
  EXPECT_EQ(probe->ups, 1);
  EXPECT_EQ(probe->lastUp, glm::vec2(150, 250));  // released where the pointer last was
}

TEST_F(DriverTest, ScreenshotIsANoteWithoutARenderer) {
  EXPECT_EQ(Run("screenshot a.png\nframes 1\n"), kExitOk);
  EXPECT_NE(err.str().find("note: screenshot a.png skipped"), std::string::npos);
  std::string written;
  // With a hook set, returning false turns the skipped note into a failed run, and the text stored
  // through the second pointer ends up in the error line.
  screenshotHook = [&](const std::string& f, std::string* e) {
    written = f;
    *e = "disk full";
    return false;
  };
  EXPECT_EQ(Run("screenshot b.png\n"), kExitFailed);
  EXPECT_EQ(written, "b.png");
  EXPECT_NE(err.str().find("test.trawl:1: screenshot b.png: disk full"), std::string::npos);
}

// A canvas with a button, at a screen size unlike the reference so the tap
// point has to go through the canvas scale.
class DriverTapTest : public DriverTest {
 protected:
  // Set in the constructor so that the size is in place before any SetUp runs. The screen is half
  // of the 1080x1920 reference, which gives a canvas scale of 0.5.
  DriverTapTest() { options.screen = {540, 960}; }
  void SetUp() override {
    DriverTest::SetUp();
    GameObject* canvasGo = GameObject::Create("Canvas", nullptr, true);
    canvas = canvasGo->AddComponent<Canvas>();
    GameObject* play = GameObject::Create("Play", canvasGo->transform(), true);
    // The cast is unchecked and relies on the object created with true having a RectTransform.
    auto* rt = static_cast<RectTransform*>(play->transform());
    // Anchored to the middle of the bottom edge: x is 0.5 * 1080 + 100 = 640 and y is 0 + 300.
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    rt->anchoredPosition = {100, 300};  // centre at canvas (640, 300)
    rt->sizeDelta = {200, 100};
    play->AddComponent<Image>();
    button = play->AddComponent<Button>();
    button->AddListener([this] { ++clicks; });
    // Makes the same widget reachable as Probe.panel, so taps can be tested through a field as
    // well as through the component name.
    probe->panel = play;
  }
  Canvas* canvas = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(DriverTapTest, TapPressesAtTheWidgetsCentreOnScreen) {
  Frames(1);
  Driver d(out, err);
  glm::vec2 p;
  std::string error;
  ASSERT_TRUE(d.TapPoint("Button", &p, &error)) << error;
  // Half the reference size: canvas (640, 300) from the bottom is screen (320, 960 - 150).
  EXPECT_NEAR(p.x, 320, 1e-3);
  EXPECT_NEAR(p.y, 810, 1e-3);
  EXPECT_EQ(Run("tap Probe.panel\n"), kExitOk);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(probe->lastDown, p);
  EXPECT_EQ(probe->lastUp, p);
  // One frame from Frames(1) above and two from the tap, one for the press and one for the
  // release.
  EXPECT_EQ(engine->frameCount(), 3);
}

TEST_F(DriverTapTest, ACoveredWidgetLetsTheCoverTakeTheTap) {
  // Created after Play, so it lies above it among the canvas's children. Anchors from 0 to 1 with
  // no extra size make it cover the whole canvas, and its Image is enough to take the tap.
  GameObject* blocker = GameObject::Create("Blocker", canvas->transform(), true);
  auto* rt = static_cast<RectTransform*>(blocker->transform());
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  blocker->AddComponent<Image>();
  Frames(1);
  // The run still succeeds: a tap is sent to a place on the screen, and the driver does not check
  // who received it.
  EXPECT_EQ(Run("tap Button\n"), kExitOk);
  EXPECT_EQ(clicks, 0);
  blocker->SetActive(false);
  EXPECT_EQ(Run("tap Button\n"), kExitOk);
  EXPECT_EQ(clicks, 1);
}

TEST_F(DriverTapTest, TapNeedsAWidgetOnACanvas) {
  // The entry's target is still the plain object from the probe scene, even though SetUp pointed
  // panel at the button.
  EXPECT_EQ(Run("tap Probe.entries[0].target\n"), kExitFailed);
  EXPECT_NE(err.str().find("Root/Panel/Child is not a UI widget"), std::string::npos) << err.str();
  EXPECT_EQ(Run("tap Probe.other\n"), kExitFailed);
  EXPECT_NE(err.str().find("path Probe.other: is null"), std::string::npos) << err.str();
  EXPECT_EQ(Run("tap Probe.nothing\n"), kExitFailed);
}

TEST_F(DriverTapTest, TappingAHiddenWidgetIsNotedAndLandsOnWhateverIsThere) {
  button->gameObject()->SetActive(false);
  EXPECT_EQ(Run("tap Button\n"), kExitOk);
  EXPECT_NE(err.str().find("note: tap Button: the widget is not showing"), std::string::npos) << err.str();
  EXPECT_EQ(clicks, 0);
}

TEST_F(DriverTest, DumpReportsTheScreenStateAndKeyValues) {
  EXPECT_EQ(Run("frames 2\ndump\n"), kExitOk);
  // Without the managers the dump holds only the clock values. Two frames of 1/60 s give
  // 0.033333335 in single precision.
  EXPECT_EQ(out.str(), "{\"timeScale\":1.0,\"time\":0.033333335,\"unscaledTime\":0.033333335,\"frame\":2}\n");

  Registry::Get().Register<FakeScreens>("UIManager");
  Registry::Get().Register<FakeGame>("GameManager");
  // The registry is shared by the whole process. If another type already held this name, the dump
  // would not be reading the fake, so the test stops here.
  ASSERT_EQ(Registry::Get().Find("UIManager")->type, std::type_index(typeid(FakeScreens)))
      << "the game's own UIManager is registered in this test process";
  GameObject* managers = GameObject::Create("Managers");
  auto* screens = managers->AddComponent<FakeScreens>();
  managers->AddComponent<FakeGame>();
  screens->currState = FakeState::LEAVE;
  screens->mainMenu = GameObject::Create("MainMenu");
  screens->leave = GameObject::Create("Leave");
  // Hidden on purpose while the state is LEAVE: the dump has to report whether the object is
  // active, not derive it from the state. The cta field is never set and so appears as null.
  screens->leave->SetActive(false);
  EXPECT_EQ(Run("dump\n"), kExitOk);
  Json d = Json::parse(out.str());
  EXPECT_EQ(d["state"], Json("LEAVE"));
  EXPECT_EQ(d["screens"], Json::parse(R"({"mainMenu":true,"leave":false,"cta":null})"));
  EXPECT_EQ(d["money"], Json(100));
  EXPECT_EQ(d["isGameplay"], Json(false));
  EXPECT_FALSE(d.contains("level"));
  // Still 2 from the first script, since dump itself runs no frame.
  EXPECT_EQ(d["frame"], Json(2));
}

}  // namespace
}  // namespace test
}  // namespace trawl
