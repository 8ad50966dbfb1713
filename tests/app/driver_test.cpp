// The automation driver: script parsing, value matching, paths into a small
// scene, and what each command does to the engine and the exit code.
#include <sstream>

#include <gtest/gtest.h>

#include "app/driver.h"
#include "app/scene_path.h"
#include "app/script.h"
#include "app/value_match.h"
#include "platform/audio/audio_system.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "support/engine_fixture.h"

namespace trawl {

enum class ProbeMood { Calm, Busy };
template <>
struct EnumNames<ProbeMood> {
  static constexpr const char* names[] = {"Calm", "Busy"};
};
namespace {
enum class FakeState { MENU, LEAVE };
}
template <>
struct EnumNames<FakeState> {
  static constexpr const char* names[] = {"MENU", "LEAVE"};
};

namespace {

using Json = nlohmann::ordered_json;

struct ProbeEntry {
  int count = 0;
  std::string label;
  Ref<GameObject> target;
  static void Fields(FieldTable<ProbeEntry>& t) {
    t.Add("count", &ProbeEntry::count);
    t.Add("label", &ProbeEntry::label);
    t.Add("target", &ProbeEntry::target);
  }
};

// A component with one field of every kind a path can walk through, and a
// record of the input it saw.
class Probe : public Component {
 public:
  int number = 7;
  float ratio = 0.3f;
  bool flag = true;
  std::string text = "LEVEL 1";
  ProbeMood mood = ProbeMood::Busy;
  glm::vec3 offset{1, 2.5f, -3};
  std::vector<int> list{4, 5, 6};
  std::vector<ProbeEntry> entries;
  Ref<GameObject> panel;
  Ref<Probe> other;
  bool counting = false;

  int backPresses = 0, downs = 0, ups = 0;
  glm::vec2 lastDown{-1}, lastUp{-1};

  ProbeEntry Summary() const { return {number * 2, "sum", panel}; }

  void Tick() override {
    if (counting) ++number;
    if (Input::GetKeyDown(Key::Back)) ++backPresses;
    if (Input::GetPointerDown()) {
      ++downs;
      lastDown = Input::PointerPosition();
    }
    if (Input::GetPointerUp()) {
      ++ups;
      lastUp = Input::PointerPosition();
    }
  }

  static void Fields(FieldTable<Probe>& t) {
    t.Add("number", &Probe::number);
    t.Add("ratio", &Probe::ratio);
    t.Add("flag", &Probe::flag);
    t.Add("text", &Probe::text);
    t.Add("mood", &Probe::mood);
    t.Add("offset", &Probe::offset);
    t.Add("list", &Probe::list);
    t.Add("entries", &Probe::entries);
    t.Add("panel", &Probe::panel);
    t.Add("other", &Probe::other);
    t.Add("counting", &Probe::counting);
    t.Property("Summary", &Probe::Summary);
  }
};

// Stand-ins for the game's screen manager and game manager, with the names
// the dump looks for.
class FakeScreens : public Component {
 public:
  FakeState currState = FakeState::MENU;
  Ref<GameObject> mainMenu, leave, cta;
  Ref<Probe> controller;  // not a screen: left out of the dump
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
  static void Fields(FieldTable<FakeGame>& t) {
    t.Property("Money", [](FakeGame& g) { return g.money; });
    t.Property("IsGameplay", [](FakeGame&) { return false; });
  }
};

// ---------------------------------------------------------------- parsing

Script MustParse(const std::string& text) {
  Script s;
  std::vector<std::string> errors;
  EXPECT_TRUE(ParseScript(text, "test.trawl", &s, &errors)) << (errors.empty() ? "" : errors[0]);
  return s;
}

TEST(ScriptParse, EveryCommandReadsItsArguments) {
  Script s = MustParse(
      "# a comment line\n"
      "\n"
      "wait 1.5\n"
      "frames 3   # trailing comment\n"
      "until UIManager.currState MENU 10\n"
      "tap UIMenu.play\n"
      "press 540 1500\n"
      "move 800.5 1500\n"
      "release\n"
      "key Escape\n"
      "get GameManager.TempMoney\n"
      "expect UIMenu.level.text \"LEVEL 1\"\n"
      "dump\n"
      "screenshot out.png\n"
      "\texpect UISettings.toggleData[0].toggle.isOn [1, \"a # b\", true]\r\n");
  ASSERT_EQ(s.commands.size(), 13u);
  const auto& c = s.commands;
  EXPECT_EQ(c[0].kind, CommandKind::Wait);
  EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].kind, CommandKind::Frames);
  EXPECT_EQ(c[1].count, 3);
  EXPECT_EQ(c[2].kind, CommandKind::Until);
  EXPECT_EQ(c[2].path, "UIManager.currState");
  EXPECT_EQ(c[2].value, Json("MENU"));
  EXPECT_DOUBLE_EQ(c[2].seconds, 10);
  EXPECT_EQ(c[3].kind, CommandKind::Tap);
  EXPECT_EQ(c[3].path, "UIMenu.play");
  EXPECT_EQ(c[4].point, glm::vec2(540, 1500));
  EXPECT_EQ(c[5].kind, CommandKind::Move);
  EXPECT_EQ(c[5].point, glm::vec2(800.5f, 1500));
  EXPECT_EQ(c[6].kind, CommandKind::Release);
  EXPECT_EQ(c[7].key, Key::Back);
  EXPECT_EQ(c[8].kind, CommandKind::Get);
  EXPECT_EQ(c[9].value, Json("LEVEL 1"));
  EXPECT_EQ(c[10].kind, CommandKind::Dump);
  EXPECT_EQ(c[11].file, "out.png");
  EXPECT_EQ(c[12].value, Json::parse(R"([1, "a # b", true])"));
  EXPECT_EQ(c[12].line, 15);
}

struct BadLine {
  const char* line;
  const char* message;  // part of what the error says
};

class ScriptBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptBadLine, IsReportedWithItsLineNumber) {
  // The bad line comes third, after good ones, so the number must be counted.
  std::string text = "frames 1\n# fine\n" + std::string(GetParam().line) + "\nframes 2\n";
  Script s;
  std::vector<std::string> errors;
  EXPECT_FALSE(ParseScript(text, "boot.trawl", &s, &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("boot.trawl:3: ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().message), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptBadLine,
    ::testing::Values(BadLine{"jump 3", "unknown command \"jump\""},
                      BadLine{"wait", "expected wait SECONDS"},
                      BadLine{"wait 1 2", "found 2 arguments"},
                      BadLine{"wait soon", "expected a number of seconds"},
                      BadLine{"wait -1", "0 or more"},
                      BadLine{"wait 99999", "at most 3600"},
                      BadLine{"frames 2.5", "whole number"},
                      BadLine{"frames -3", "whole number"},
                      BadLine{"until UIManager.currState MENU", "expected until PATH VALUE TIMEOUT"},
                      BadLine{"until UIManager.currState MENU 0", "above 0"},
                      BadLine{"until UIManager.currState MENU ten", "time-out"},
                      BadLine{"expect A.b \"open", "unterminated string"},
                      BadLine{"expect A.b [1, 2", "unclosed bracket"},
                      BadLine{"expect A.b [1, 2}", "unbalanced"},
                      BadLine{"expect A.b 1.2.3", "not valid JSON"},
                      BadLine{"expect A.b \"x\"y", "missing space"},
                      BadLine{"get A..b", "bad path"},
                      BadLine{"get A.b.", "ends with '.'"},
                      BadLine{"get A.list[x]", "index must be a whole number"},
                      BadLine{"get A.list[1", "'[' without ']'"},
                      BadLine{"get [0]", "must start with a name"},
                      BadLine{"tap", "expected tap PATH"},
                      BadLine{"press 10", "expected press X Y"},
                      BadLine{"press ten 10", "screen pixels"},
                      BadLine{"release now", "expected release"},
                      BadLine{"key Hyper", "unknown key \"Hyper\""},
                      BadLine{"dump all", "expected dump"},
                      BadLine{"screenshot \"\"", "file name is empty"}));

TEST(ScriptParse, EveryBadLineIsReportedAndNothingIsKept) {
  Script s;
  std::vector<std::string> errors;
  EXPECT_FALSE(ParseScript("frames 1\nfly\nframes 1\nwait x\n", "s.trawl", &s, &errors));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind("s.trawl:2: ", 0), 0u);
  EXPECT_EQ(errors[1].rfind("s.trawl:4: ", 0), 0u);
}

TEST(ScriptParse, EmptyAndCommentOnlyScriptsAreFine) {
  EXPECT_TRUE(MustParse("").commands.empty());
  EXPECT_TRUE(MustParse("# nothing\n   \n\t# still nothing").commands.empty());
}

TEST(ScriptValue, TokensReadAsJsonOrBareWords) {
  struct Case {
    const char* token;
    Json want;
  };
  const Case cases[] = {
      {"12", 12},          {"-0.5", -0.5},     {"true", true},   {"null", nullptr},
      {"MENU", "MENU"},    {"\"a b\"", "a b"}, {"[1,\"x\"]", Json::parse("[1,\"x\"]")},
      {"Canvas/Play", "Canvas/Play"},          {"{\"k\":1}", Json::parse("{\"k\":1}")},
  };
  for (const Case& c : cases) {
    Json v;
    std::string error;
    ASSERT_TRUE(ParseValueToken(c.token, &v, &error)) << c.token << ": " << error;
    EXPECT_EQ(v, c.want) << c.token;
  }
  // Something that starts like a number must be one: ".5" as a string would never match.
  for (const char* bad : {".5", "+3", "1e999", "12abc"}) {
    Json v;
    std::string error;
    EXPECT_FALSE(ParseValueToken(bad, &v, &error)) << bad;
  }
}

// ---------------------------------------------------------------- matching

TEST(ValueMatch, NumbersWithinTheToleranceStringsExactly) {
  struct Case {
    const char* actual;
    const char* expected;
    bool match;
  };
  const Case cases[] = {
      {"1", "1.0", true},
      {"0.30000001192092896", "0.3", true},
      {"2.00009", "2", true},
      {"2.0002", "2", false},
      {"-5", "5", false},
      {"[1.00001, 2]", "[1, 2]", true},
      {"[1, 2]", "[1, 2, 3]", false},
      {"[[0.5, 1]]", "[[0.50001, 1]]", true},
      {"{\"a\":1,\"b\":\"x\"}", "{\"b\":\"x\",\"a\":1.00001}", true},
      {"{\"a\":1}", "{\"a\":1,\"b\":2}", false},
      {"\"MENU\"", "\"MENU\"", true},
      {"\"MENU\"", "\"menu\"", false},
      {"\"1\"", "1", false},
      {"true", "1", false},
      {"null", "null", true},
      {"null", "false", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ValuesMatch(Json::parse(c.actual), Json::parse(c.expected)), c.match) << c.actual << " vs " << c.expected;
}

TEST(ValueMatch, SinglePrecisionFloatsPrintShort) {
  EXPECT_EQ(TidyFloats(Json(static_cast<double>(0.3f))).dump(), "0.3");
  EXPECT_EQ(TidyFloats(Json::parse("[0.30000001192092896, {\"x\": 0.10000000149011612}]")).dump(),
            "[0.3,{\"x\":0.1}]");
  // A double that is not a float keeps every digit.
  EXPECT_EQ(TidyFloats(Json(0.1)).dump(), "0.1");
  EXPECT_EQ(TidyFloats(Json(1.0 / 3.0)).get<double>(), 1.0 / 3.0);
}

// ---------------------------------------------------------------- the scene

class DriverTest : public test::EngineTest {
 protected:
  void SetUp() override {
    test::EngineTest::SetUp();
    Registry::Get().Register<Probe>("Probe");
    GameObject* root = GameObject::Create("Root");
    GameObject* panel = GameObject::Create("Panel", root->transform());
    GameObject* child = GameObject::Create("Child", panel->transform());
    child->transform()->localPosition = {0, 4, 0};
    probe = root->AddComponent<Probe>();
    probe->panel = panel;
    probe->entries = {{1, "first", child}, {2, "second", nullptr}};
  }

  PathValue Get(const std::string& path) { return ResolvePath(path); }
  Json Value(const std::string& path) {
    PathValue v = ResolvePath(path);
    EXPECT_TRUE(v.ok) << path << ": " << v.error;
    return v.value;
  }

  // Runs a script text; stdout and stderr land in out/err.
  int Run(const std::string& text) {
    Script s;
    std::vector<std::string> errors;
    if (!ParseScript(text, "test.trawl", &s, &errors)) {
      ADD_FAILURE() << errors[0];
      return -1;
    }
    out.str("");
    err.str("");
    Driver d(out, err);
    if (screenshotHook) d.screenshot = screenshotHook;
    return d.Run(s);
  }

  Probe* probe = nullptr;
  std::ostringstream out, err;
  std::function<bool(const std::string&, std::string*)> screenshotHook;
};

TEST_F(DriverTest, FieldsPrintAsJson) {
  EXPECT_EQ(Value("Probe.number"), Json(7));
  EXPECT_EQ(Value("Probe.ratio").dump(), "0.3");
  EXPECT_EQ(Value("Probe.flag"), Json(true));
  EXPECT_EQ(Value("Probe.text"), Json("LEVEL 1"));
  EXPECT_EQ(Value("Probe.mood"), Json("Busy"));  // enums by member name
  EXPECT_EQ(Value("Probe.offset"), Json::parse("[1, 2.5, -3]"));
  EXPECT_EQ(Value("Probe.list"), Json::parse("[4, 5, 6]"));
  EXPECT_EQ(Value("Probe.other"), Json(nullptr));  // an empty reference
  EXPECT_EQ(Value("Probe.panel"), Json("Root/Panel"));
  EXPECT_EQ(Value("Probe.entries[0]"), Json::parse(R"({"count":1,"label":"first","target":"Root/Panel/Child"})"));
  EXPECT_EQ(Value("Probe"), Json("Root:Probe"));
}

TEST_F(DriverTest, PathsWalkListsStructsReferencesAndProperties) {
  EXPECT_EQ(Value("Probe.list[2]"), Json(6));
  EXPECT_EQ(Value("Probe.entries[1].label"), Json("second"));
  EXPECT_EQ(Value("Probe.entries[0].target.name"), Json("Child"));
  EXPECT_EQ(Value("Probe.entries[0].target.localPosition"), Json::parse("[0, 4, 0]"));
  EXPECT_EQ(Value("Probe.entries[0].target.position.y"), Json(4));
  EXPECT_EQ(Value("Probe.offset.z"), Json(-3));
  EXPECT_EQ(Value("Probe.Summary.count"), Json(14));  // a struct computed by a property
  EXPECT_EQ(Value("Probe.Summary.target.name"), Json("Panel"));
  EXPECT_EQ(Value("Probe.panel.Child.name"), Json("Child"));  // children by name
  EXPECT_EQ(Value("Probe.gameObject.name"), Json("Root"));
  EXPECT_EQ(Value("Probe.gameObject.number"), Json(7));  // an object reads its components' fields
  EXPECT_EQ(Value("Probe.enabled"), Json(true));
  EXPECT_EQ(Value("Probe.panel.activeSelf"), Json(true));
}

TEST_F(DriverTest, ComponentsOnInactiveObjectsAreFound) {
  probe->gameObject()->SetActive(false);
  EXPECT_EQ(Value("Probe.number"), Json(7));
  EXPECT_EQ(Value("Probe.active"), Json(false));
}

TEST_F(DriverTest, UnresolvablePathsSayWhereTheyStopped) {
  struct Case {
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"Nothing.x", "path Nothing.x: no component of type Nothing in the scene"},
      {"Probe.nope", "no member \"nope\" of Probe"},
      {"Probe.entries[0].nope", "no member \"nope\" of Probe.entries[0]"},
      {"Probe.list[3]", "index 3 is out of range: Probe.list holds 3"},
      {"Probe.entries[1].target.name", "Probe.entries[1].target is null"},
      {"Probe.number[0]", "Probe.number is not a list"},
      {"Probe.panel[0]", "is a reference, not a list"},
      {"Probe.offset.q", "no member \"q\" of Probe.offset"},
      {"Time.nope", "no member \"nope\" of Time"},
  };
  for (const Case& c : cases) {
    PathValue v = Get(c.path);
    EXPECT_FALSE(v.ok) << c.path;
    EXPECT_NE(v.error.find(c.message), std::string::npos) << c.path << ": " << v.error;
  }
}

TEST_F(DriverTest, RootsReportTimeDeviceAndAudio) {
  Frames(3);
  EXPECT_EQ(Value("Time.frameCount"), Json(3));
  EXPECT_TRUE(ValuesMatch(Value("Time.unscaledTime"), Json(0.05)));
  Time::SetTimeScale(0.5f);
  EXPECT_EQ(Value("Time.timeScale"), Json(0.5));

  Device& device = engine->Service<Device>();
  device.Vibrate(25);
  device.vibrationEnabled = false;
  device.Vibrate(40);  // suppressed: not listed
  EXPECT_EQ(Value("Device.vibrations"), Json::parse("[25]"));

  AudioClipData clip;
  clip.path = "Audio/SFX/Coin";
  AudioSystem::StartRequest r;
  r.clip = &clip;
  r.record.clip = clip.path;
  r.record.source = "Root";
  r.record.muted = true;
  engine->Service<AudioSystem>().Start(r);
  EXPECT_EQ(Value("Audio.played[0].clip"), Json("Audio/SFX/Coin"));
  EXPECT_EQ(Value("Audio.played[0].muted"), Json(true));
  EXPECT_EQ(Value("Audio.played").size(), 1u);
}

// ---------------------------------------------------------------- running

TEST_F(DriverTest, FramesAndWaitRunTheClock) {
  EXPECT_EQ(Run("frames 4\nwait 0.5\n"), kExitOk);
  EXPECT_EQ(engine->frameCount(), 4 + 30);
}

TEST_F(DriverTest, GetPrintsOneJsonLine) {
  EXPECT_EQ(Run("get Probe.text\nget Probe.list\n"), kExitOk);
  EXPECT_EQ(out.str(), "{\"path\":\"Probe.text\",\"value\":\"LEVEL 1\"}\n"
                       "{\"path\":\"Probe.list\",\"value\":[4,5,6]}\n");
}

TEST_F(DriverTest, ExpectPassesOrFailsWithExitOne) {
  EXPECT_EQ(Run("expect Probe.text \"LEVEL 1\"\nexpect Probe.mood Busy\nexpect Probe.ratio 0.3\n"
                "expect Probe.offset [1, 2.50001, -3]\nexpect Probe.other null\n"),
            kExitOk);
  EXPECT_EQ(Run("frames 1\nexpect Probe.number 8\nframes 1\n"), kExitFailed);
  EXPECT_EQ(err.str(), "test.trawl:2: expect Probe.number: got 7, wanted 8\n");
  EXPECT_EQ(engine->frameCount(), 1);  // the run stopped at the failure
}

TEST_F(DriverTest, AnUnresolvablePathFailsTheRun) {
  EXPECT_EQ(Run("get Probe.missing\n"), kExitFailed);
  EXPECT_NE(err.str().find("test.trawl:1: get: path Probe.missing: no member \"missing\" of Probe"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(Run("expect Nobody.x 1\n"), kExitFailed);
}

TEST_F(DriverTest, UntilRunsFramesUntilTheValueMatches) {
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
  EXPECT_EQ(engine->frameCount(), 30);
  EXPECT_NE(err.str().find(
                "test.trawl:1: until Probe.mood \"Calm\": timed out after 0.5 s; the value is still \"Busy\""),
            std::string::npos)
      << err.str();
}

TEST_F(DriverTest, UntilWaitsForAPathThatAppearsLater) {
  EXPECT_EQ(Run("until Probe.panel.Late.name Late 0.25\n"), kExitTimeout);
  EXPECT_NE(err.str().find("the path never resolved (path Probe.panel.Late.name: no member \"Late\""),
            std::string::npos)
      << err.str();
  GameObject::Create("Late", probe->panel->transform());
  EXPECT_EQ(Run("until Probe.panel.Late.name Late 0.25\n"), kExitOk);
}

TEST_F(DriverTest, KeysAndPointerCommandsReachInputOneFrameEach) {
  EXPECT_EQ(Run("key Escape\npress 100 200\nmove 150 250\nrelease\n"), kExitOk);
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
  DriverTapTest() { options.screen = {540, 960}; }
  void SetUp() override {
    DriverTest::SetUp();
    GameObject* canvasGo = GameObject::Create("Canvas", nullptr, true);
    canvas = canvasGo->AddComponent<Canvas>();
    GameObject* play = GameObject::Create("Play", canvasGo->transform(), true);
    auto* rt = static_cast<RectTransform*>(play->transform());
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    rt->anchoredPosition = {100, 300};  // centre at canvas (640, 300)
    rt->sizeDelta = {200, 100};
    play->AddComponent<Image>();
    button = play->AddComponent<Button>();
    button->AddListener([this] { ++clicks; });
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
  EXPECT_EQ(engine->frameCount(), 3);
}

TEST_F(DriverTapTest, ACoveredWidgetLetsTheCoverTakeTheTap) {
  GameObject* blocker = GameObject::Create("Blocker", canvas->transform(), true);
  auto* rt = static_cast<RectTransform*>(blocker->transform());
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  blocker->AddComponent<Image>();
  Frames(1);
  EXPECT_EQ(Run("tap Button\n"), kExitOk);
  EXPECT_EQ(clicks, 0);
  blocker->SetActive(false);
  EXPECT_EQ(Run("tap Button\n"), kExitOk);
  EXPECT_EQ(clicks, 1);
}

TEST_F(DriverTapTest, TapNeedsAWidgetOnACanvas) {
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
  EXPECT_EQ(out.str(), "{\"timeScale\":1.0,\"time\":0.033333335,\"unscaledTime\":0.033333335,\"frame\":2}\n");

  Registry::Get().Register<FakeScreens>("UIManager");
  Registry::Get().Register<FakeGame>("GameManager");
  ASSERT_EQ(Registry::Get().Find("UIManager")->type, std::type_index(typeid(FakeScreens)))
      << "the game's own UIManager is registered in this test process";
  GameObject* managers = GameObject::Create("Managers");
  auto* screens = managers->AddComponent<FakeScreens>();
  managers->AddComponent<FakeGame>();
  screens->currState = FakeState::LEAVE;
  screens->mainMenu = GameObject::Create("MainMenu");
  screens->leave = GameObject::Create("Leave");
  screens->leave->SetActive(false);
  EXPECT_EQ(Run("dump\n"), kExitOk);
  Json d = Json::parse(out.str());
  EXPECT_EQ(d["state"], Json("LEAVE"));
  EXPECT_EQ(d["screens"], Json::parse(R"({"mainMenu":true,"leave":false,"cta":null})"));
  EXPECT_EQ(d["money"], Json(100));
  EXPECT_EQ(d["isGameplay"], Json(false));
  EXPECT_FALSE(d.contains("level"));
  EXPECT_EQ(d["frame"], Json(2));
}

}  // namespace
}  // namespace trawl
