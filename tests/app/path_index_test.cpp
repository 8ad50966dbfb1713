// Paths that read gameplay: an index on a type root, a transform reference
// followed into its properties, and `set` / `teleport` for placing things.
// Engine components and small fixtures stand in for the game's own.
#include <sstream>

#include <gtest/gtest.h>

#include "app/driver.h"
#include "app/scene_path.h"
#include "app/script.h"
#include "platform/fields.h"
#include "platform/registry.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"
#include "support/game_fixture.h"

namespace trawl {
namespace {

using Json = nlohmann::ordered_json;

// A manager holding the boat as a transform reference, as the game's does.
class Harbour : public Component {
 public:
  Ref<Transform> Player;
  // Never assigned, so it stays null: reading it is fine, but a path going on past it is an error.
  Ref<Transform> Missing;
  // Reached under two names that differ only in case: boats is a plain field and can be set, while
  // Boats has a getter and no setter, so it follows the field but refuses a write.
  int boats = 1;
  static void Fields(FieldTable<Harbour>& t) {
    t.Add("Player", &Harbour::Player);
    t.Add("Missing", &Harbour::Missing);
    t.Add("boats", &Harbour::boats);
    t.Property("Boats", [](Harbour& h) { return h.boats; });
  }
};

// A body whose position the physics would own.
class FakeBody : public Component {
 public:
  glm::vec3 at{0};
  static void Fields(FieldTable<FakeBody>& t) {
    // With a getter and a setter this property can be written, unlike Harbour's Boats. The vector
    // at is not registered itself, so a write by path gets there through the setter.
    t.Property("position", [](FakeBody& b) { return b.at; }, [](FakeBody& b, glm::vec3 v) { b.at = v; });
  }
};

// Sets up four cameras, a boat with a body and a harbour that refers to the boat. Tests read paths
// through Value and Error, or run whole scripts through Run and look at the exit code and err.
class PathIndexTest : public test::EngineTest {
 protected:
  void SetUp() override {
    test::EngineTest::SetUp();
    Registry::Get().Register<Harbour>("Harbour");
    Registry::Get().Register<FakeBody>("FakeBody");
    // Four cameras in scene order; the second sits on an inactive object.
    for (int i = 0; i < 4; ++i) {
      // The field of view and the x position both carry the index, so a reading shows which camera
      // was picked: Camera[3] gives 43 and x 3.
      GameObject* go = GameObject::Create("Cam" + std::to_string(i));
      go->AddComponent<Camera>()->fieldOfView = 40.0f + static_cast<float>(i);
      go->transform()->localPosition = {static_cast<float>(i), 0, 0};
      // If inactive objects were skipped, Camera[1] would land on Cam2 and read 42 instead of 41.
      if (i == 1) go->SetActive(false);
    }
    GameObject* boat = GameObject::Create("Boat");
    boat->transform()->localPosition = {1, 2, 3};
    // The body sits on the same object as the transform Player refers to, which lets the teleport
    // test check both.
    body = boat->AddComponent<FakeBody>();
    harbour = GameObject::Create("Managers")->AddComponent<Harbour>();
    harbour->Player = boat->transform();
  }

  // A failed lookup is recorded with its path and the test goes on, so one run can show several
  // wrong paths.
  Json Value(const std::string& path) {
    PathValue v = ResolvePath(path);
    EXPECT_TRUE(v.ok) << path << ": " << v.error;
    return v.value;
  }
  // The reverse of Value: a path that resolves is the failure, and its value is printed to show
  // what it reached.
  std::string Error(const std::string& path) {
    PathValue v = ResolvePath(path);
    EXPECT_FALSE(v.ok) << path << " resolved to " << v.value.dump();
    return v.error;
  }
  // Each call builds a new Driver but writes to the fixture's out and err, so text from earlier
  // calls stays there until a test clears it.
  int Run(const std::string& text) {
    Script s;
    std::vector<std::string> errors;
    if (!ParseScript(text, "test.trawl", &s, &errors)) {
      ADD_FAILURE() << errors[0];
      return kExitBadLine;
    }
    Driver d(out, err);
    // Names the reference that teleport moves; its error message quotes this path.
    d.playerPath = "Harbour.Player";
    return d.Run(s);
  }

  Harbour* harbour = nullptr;
  FakeBody* body = nullptr;
  std::ostringstream out, err;
};

TEST_F(PathIndexTest, AnIndexOnATypeRootCountsInSceneOrderInactiveIncluded) {
  // Without an index the first component is taken, the same as [0].
  EXPECT_EQ(Value("Camera.fieldOfView"), Json(40));
  EXPECT_EQ(Value("Camera[0].fieldOfView"), Json(40));
  EXPECT_EQ(Value("Camera[1].fieldOfView"), Json(41)) << "the inactive one counts";
  EXPECT_EQ(Value("Camera[3].fieldOfView"), Json(43));
  EXPECT_EQ(Value("Camera[3].transform.position.x"), Json(3));
  // A path that ends on a component reads as the object's name and the type, not as its fields.
  EXPECT_EQ(Value("Camera[2]"), Json("Cam2:Camera"));
  EXPECT_EQ(Value("Camera[1].gameObject.activeSelf"), Json(false));
}

TEST_F(PathIndexTest, BadRootIndexesSayWhatTheSceneHolds) {
  struct Case {
    const char* path;
    const char* message;
  };
  // A type with no instance here, such as Rigidbody, is an index error with a count of 0, while
  // Nothing gets a message about the type itself. The second index in Camera[0][1] fails because
  // the first one already led to a single object.
  const Case cases[] = {
      {"Camera[4].fieldOfView", "path Camera[4].fieldOfView: index 4 is out of range: the scene holds 4 Camera "
                                "components (inactive ones included)"},
      {"Harbour[1]", "index 1 is out of range: the scene holds 1 Harbour (inactive"},
      {"Rigidbody[0].position", "index 0 is out of range: the scene holds 0 Rigidbody components"},
      {"Nothing[0]", "no component of type Nothing in the scene"},
      {"Camera[0][1]", "Camera[0] is an object, not a list"},
  };
  for (const Case& c : cases) EXPECT_NE(Error(c.path).find(c.message), std::string::npos) << Error(c.path);
  std::vector<PathSegment> segs;
  std::string error;
  // A negative index is refused while the path is split, before any scene is looked at.
  EXPECT_FALSE(SplitPath("Camera[-1].fieldOfView", &segs, &error));
  EXPECT_NE(error.find("an index must be a whole number"), std::string::npos) << error;
}

TEST_F(PathIndexTest, ATransformReferenceLeadsIntoItsProperties) {
  EXPECT_EQ(Value("Harbour.Player"), Json("Boat:Transform"));
  EXPECT_EQ(Value("Harbour.Player.position"), Json::parse("[1, 2, 3]"));
  EXPECT_EQ(Value("Harbour.Player.position.z"), Json(3));
  EXPECT_EQ(Value("Harbour.Player.gameObject.name"), Json("Boat"));
  EXPECT_EQ(Value("Harbour.Missing"), Json(nullptr));
  EXPECT_NE(Error("Harbour.Missing.position").find("Harbour.Missing is null, so it has no member \"position\""),
            std::string::npos);
  // Player is not reassigned here. It has to read as null by itself once a frame has run after the
  // Destroy.
  Destroy(harbour->Player.get()->gameObject());
  Frames(1);
  EXPECT_EQ(Value("Harbour.Player"), Json(nullptr)) << "a destroyed boat reads as empty";
}

TEST_F(PathIndexTest, SetWritesFieldsAndSettablePropertiesAtOnce) {
  // No frames command stands between a set and its expect, so the new value must be readable
  // straight away. Setting the field boats to 3 also shows through the computed Boats.
  EXPECT_EQ(Run("set Harbour.Player.position [5, 6, 7]\n"
                "expect Harbour.Player.position [5, 6, 7]\n"
                "set Camera[2].fieldOfView 75.5\n"
                "set Harbour.boats 3\n"
                "expect Harbour.Boats 3\n"
                "set Camera[3].gameObject.transform.localScale [2, 2, 2]\n"),
            kExitOk)
      << err.str();
  EXPECT_EQ(harbour->Player->position(), glm::vec3(5, 6, 7));
  // Passing true includes inactive objects, so element 2 is the same camera as Camera[2] in the
  // path.
  EXPECT_FLOAT_EQ(Engine::Get().scene().FindObjectsOfType<Camera>(true)[2]->fieldOfView, 75.5f);
  EXPECT_EQ(Value("Camera[3].transform.localScale"), Json::parse("[2, 2, 2]"));
}

TEST_F(PathIndexTest, SetRefusesWhatCannotBeSetAndChangesNothing) {
  struct Case {
    const char* line;
    const char* message;
  };
  // The lines fail for different reasons: computed values, parts of a value such as position.x,
  // references, whole objects, values of the wrong type or length, and an index past the end.
  const Case cases[] = {
      {"set Harbour.Boats 4", "path Harbour.Boats: Harbour.Boats is computed and cannot be set"},
      {"set Harbour.Player.position.x 4", "is a part of a value; only fields and properties can be set"},
      {"set Harbour.Player.lossyScale [1, 1, 1]", "is computed and cannot be set"},
      {"set Harbour.Player [1, 2, 3]", "Harbour.Player is a reference; references cannot be set"},
      {"set Harbour 1", "Harbour is an object; only fields and properties can be set"},
      {"set Harbour.boats \"many\"", "cannot set it to \"many\": expected"},
      {"set Harbour.Player.position [1, 2]", "cannot set it to [1,2]"},
      {"set Camera[9].fieldOfView 1", "index 9 is out of range"},
  };
  for (const Case& c : cases) {
    // Run appends to err, so without this the prefix check below would see the first case's text
    // each time.
    err.str("");
    EXPECT_EQ(Run(std::string(c.line) + "\n"), kExitFailed) << c.line;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << c.line << " -> " << err.str();
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix.
    EXPECT_EQ(err.str().rfind("test.trawl:1: set: ", 0), 0u) << err.str();
  }
  // Several of the refused lines aimed at these two values, so they must still be as SetUp left
  // them.
  EXPECT_EQ(harbour->boats, 1);
  EXPECT_EQ(harbour->Player->position(), glm::vec3(1, 2, 3));
}

TEST_F(PathIndexTest, TeleportMovesTheBoatAndItsBodyKeepingTheHeight) {
  // The two numbers are x and z. The boat began at (1, 2, 3), so y stays 2 and the result is
  // (-4.5, 2, 120).
  EXPECT_EQ(Run("teleport -4.5 120\nexpect Harbour.Player.position [-4.5, 2, 120]\n"), kExitOk) << err.str();
  EXPECT_EQ(body->at, glm::vec3(-4.5f, 2, 120)) << "the body goes along, or the physics would pull the boat back";

  harbour->Player = nullptr;
  EXPECT_EQ(Run("teleport 0 0\n"), kExitFailed);
  EXPECT_NE(err.str().find("test.trawl:1: teleport: Harbour.Player is null; nothing to move"), std::string::npos)
      << err.str();
}

TEST(ScriptParse, SetAndTeleportReadTheirArguments) {
  Script s;
  std::vector<std::string> errors;
  // Parsing alone needs no scene, so A.b may name nothing that exists. The JSON value may contain
  // spaces, as [1, 2] does.
  ASSERT_TRUE(ParseScript("set A.b [1, 2]\nteleport 3 -40.5\n", "t", &s, &errors)) << errors[0];
  EXPECT_EQ(s.commands[0].kind, CommandKind::Set);
  EXPECT_EQ(s.commands[0].path, "A.b");
  EXPECT_EQ(s.commands[0].value, Json::parse("[1, 2]"));
  EXPECT_EQ(s.commands[1].kind, CommandKind::Teleport);
  EXPECT_EQ(s.commands[1].point, glm::vec2(3, -40.5f));
  // The point is stored as floats, whose largest value is about 3.4e38. So 1e39 and -1e308 are
  // refused although a double holds them, and 1e400 is too large even for a double.
  for (const char* bad : {"teleport 3", "teleport x 4", "set A.b", "set .b 1", "set A.b [1", "teleport 1e39 0",
                          "teleport 0 -1e308", "teleport 1e400 0"}) {
    errors.clear();
    EXPECT_FALSE(ParseScript(bad, "t", &s, &errors)) << bad;
  }
  errors.clear();
  EXPECT_FALSE(ParseScript("teleport 1e39 0", "t", &s, &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("teleport: 1e39 is out of range"), std::string::npos) << errors[0];
}

// The saved values a script can set are held to the range the loader holds a
// stored record to: refused outside it, naming the range, and left alone.
class GameSet : public test::GameTest {};

TEST_F(GameSet, SavedValuesOutsideTheGamesRangeAreRefused) {
  GameManager* gm = GameManager::Instance();
  // Loads a record first, so the refused writes have a known state to be compared with.
  gm->userData = UserData::Load();
  struct Case {
    const char* path;
    Json value;
    const char* message;  // "" when the value is taken
  };
  // Refused values come first. The accepted ones really are written and stay, so the checks after
  // the loop read the last of them: 10 for the range, and for the money 2147483647, the largest
  // 32-bit int, which replaced the 0.
  const Case cases[] = {
      {"GameManager.UpgradeRange", 1000000, "cannot set it to 1000000: outside 1 to 10"},
      {"GameManager.UpgradeRange", 0, "outside 1 to 10"},
      {"GameManager.UpgradeIncome", 11, "outside 1 to 10"},
      {"GameManager.Money", -5, "cannot set it to -5: outside 0 and up"},
      {"GameManager.Level", 0, "outside 1 and up"},
      {"GameManager.SkinUsed", 6, "outside 0 to 5"},
      {"GameManager.WinLevel", -1, "outside 0 and up"},
      {"GameManager.UpgradeRange", 10, ""},
      {"GameManager.Money", 0, ""},
      {"GameManager.Money", 2147483647, ""},
  };
  for (const Case& c : cases) {
    const UserData before = gm->userData;
    std::string error;
    const bool ok = SetPath(c.path, c.value, &error);
    // An empty message starts with the terminating zero, so the right side is true just for the
    // cases that should be accepted.
    EXPECT_EQ(ok, *c.message == 0) << c.path << " " << c.value << ": " << error;
    if (ok) continue;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.rfind(std::string("path ") + c.path + ": ", 0), 0u) << error;
    // Compares the whole record, so a refused write that touched some other saved value would show
    // as well.
    EXPECT_EQ(gm->userData.ToJson(), before.ToJson()) << c.path << " " << c.value << " was written";
  }
  EXPECT_EQ(gm->UpgradeRange(), 10);
  EXPECT_EQ(gm->Money(), 2147483647);
}

}  // namespace
}  // namespace trawl
