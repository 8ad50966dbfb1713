// --check-content on a copy of the game's content with one fault put in:
// each fault is reported, naming the file (and the JSON pointer where the
// fault sits in a template), and the good content has no problems.
#include "app/content_check.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}
// Replaces the first `from` in the file; the case is wrong if it is not there.
void Replace(const fs::path& p, const std::string& from, const std::string& to) {
  std::string s = ReadText(p);
  auto at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << p;
  WriteText(p, s.replace(at, from.size(), to));
}

class ContentCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test::MakeTempDir("trawl-check");
    content = root / "content";
    fs::copy(TRAWL_SOURCE_CONTENT, content, fs::copy_options::recursive);
    Log::SetEchoLevel(LogLevel::Error);
    Log::SetEcho(false);
  }
  void TearDown() override {
    Log::SetEcho(true);
    Log::SetEchoLevel(LogLevel::Message);
    fs::remove_all(root);
  }
  std::vector<std::string> Check() {
    EngineOptions eo;
    eo.contentDir = content;
    eo.dataDir = root / "data";
    eo.headless = true;
    Engine engine(eo);
    RegisterGameComponents();
    return ContentProblems(content, "Scenes/Main");
  }
  // The check over a fresh copy of the game's content with `put` applied.
  std::vector<std::string> CheckWith(const std::function<void(const fs::path& content)>& put) {
    fs::remove_all(content);
    fs::copy(TRAWL_SOURCE_CONTENT, content, fs::copy_options::recursive);
    put(content);
    return Check();
  }
  static std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& p : v) s += p + "\n";
    return s;
  }

  fs::path root, content;
};

TEST_F(ContentCheck, TheGamesContentHasNoProblems) {
  auto problems = Check();
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

struct Fault {
  const char* name;
  std::function<void(const fs::path& content)> put;
  std::string file;   // relative to content/; empty: whichever file comes first
  std::string where;  // what follows "<file>: "
};

TEST_F(ContentCheck, EachFaultIsReportedWithItsFile) {
  const std::vector<Fault> faults = {
      {"deleted screen template", [](const fs::path& c) { fs::remove(c / "Prefabs/UI/Shop.json"); },
       "Prefabs/UI/Shop.json", "missing: the game loads it as its screen template \"Prefabs/UI/Shop\""},
      {"deleted main scene", [](const fs::path& c) { fs::remove(c / "Scenes/Main.json"); }, "Scenes/Main.json",
       "missing: the game loads it as its scene \"Scenes/Main\""},
      {"deleted stage", [](const fs::path& c) { fs::remove(c / "Prefabs/Stages/Stage30.json"); },
       "Prefabs/Stages/Stage30.json", "missing: the game loads it as its stage template"},
      {"broken animation set", [](const fs::path& c) { Replace(c / "Animations/UI/Dialog.json", "[0,", "[1e400,"); },
       "Animations/UI/Dialog.json", "/states/"},
      {"missing controller", [](const fs::path& c) { fs::remove(c / "Animations/UI/Dialog.json"); },
       "Prefabs/UI/Settings.json", "/fields/controller: the animation set \"Animations/UI/Dialog\" is not there"},
      {"unknown sprite name",
       [](const fs::path& c) { Replace(c / "Prefabs/UI/MainMenu.json", "\"sprite\": \"gear\"", "\"sprite\": \"geer\""); },
       "Prefabs/UI/MainMenu.json", "/fields/sprite: no sprite \"geer\" in"},
      {"unknown sprite in a list",
       [](const fs::path& c) { Replace(c / "Prefabs/UI/Shop.json", "\"card_locked\"", "\"card_lockd\""); },
       "Prefabs/UI/Shop.json", "/fields/skinSpr/2: no sprite \"card_lockd\""},
      {"broken atlas.json", [](const fs::path& c) { WriteText(c / "Sprites/atlas.json", "{\"width\": 1e400}"); },
       "Sprites/atlas.json", "/width: not valid JSON: number overflow"},
      {"broken atlas.png", [](const fs::path& c) { WriteText(c / "Sprites/atlas.png", "not a png"); },
       "Sprites/atlas.png", ""},
      {"no atlas at all",
       [](const fs::path& c) {
         fs::remove(c / "Sprites/atlas.json");
         fs::remove(c / "Sprites/atlas.png");
       },
       "", "named, but there is no sprite atlas"},
      {"missing WAV", [](const fs::path& c) { fs::remove(c / "Audio/SFX/Coin.wav"); }, "Audio/SFX/Coin.wav",
       "missing: the game loads it as its sound \"Audio/SFX/Coin\""},
      {"WAV that is a folder",
       [](const fs::path& c) {
         fs::remove(c / "Audio/SFX/WaterStream_Loop.wav");
         fs::create_directories(c / "Audio/SFX/WaterStream_Loop.wav");
       },
       "Audio/SFX/WaterStream_Loop.wav", "is a folder"},
      {"number too big in a template",
       [](const fs::path& c) { Replace(c / "Prefabs/Stages/Stage1.json", "[0, ", "[1e400, "); },
       "Prefabs/Stages/Stage1.json", "not valid JSON: number overflow parsing '1e400'"},
      {"\"add\": \"yes\"",
       [](const fs::path& c) { Replace(c / "Prefabs/UI/MainMenu.json", "{\"type\": \"Image\", ", "{\"type\": \"Image\", \"add\": \"yes\", "); },
       "Prefabs/UI/MainMenu.json", "/add: expected a boolean"},
      {"missing clip and model in a new template",
       [](const fs::path& c) {
         WriteText(c / "Prefabs/Props/Extra.json",
                   R"({"name":"Extra","components":[{"type":"AudioSource","fields":{"clip":"Audio/SFX/Nope"}},)"
                   R"({"type":"MeshRenderer","fields":{"mesh":"Models/Props/Nope"}}]})");
       },
       "Prefabs/Props/Extra.json", "/components/0/fields/clip: the clip \"Audio/SFX/Nope\" does not load"},
      {"missing model",
       [](const fs::path& c) {
         WriteText(c / "Prefabs/Props/Extra.json",
                   R"({"name":"Extra","components":[{"type":"MeshRenderer","fields":{"mesh":"Models/Props/Nope"}}]})");
       },
       "Prefabs/Props/Extra.json", "/components/0/fields/mesh: model \"Models/Props/Nope\" does not load"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    std::vector<std::string> problems;
    ASSERT_NO_THROW(problems = CheckWith(f.put));
    const std::string want = f.file.empty() ? content.string() + "/" : (content / f.file).string() + ": ";
    bool found = false;
    for (auto& p : problems) found = found || (p.rfind(want, 0) == 0 && p.find(f.where, want.size()) != std::string::npos);
    EXPECT_TRUE(found) << "want " << want << "..." << f.where << "\n" << Join(problems);
    // One fault, a few lines: a broken atlas is not repeated for every sprite that names it.
    EXPECT_LE(problems.size(), 10u) << Join(problems);
  }
}

// A manager reached through Instance() belongs in the content once: a second
// one rides in with whatever template is cloned and shadows or replaces the
// scene's. Scenes are runs of their own, so another scene may hold its own set.
TEST_F(ContentCheck, ASecondSingleInstanceManagerIsReportedWhereverItSits) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& content)> put;
    std::string file;   // relative to content/; empty: no problem wanted
    std::string where;  // what follows "<file>: "
  };
  const auto effect = [](const std::string& components) {
    return R"({"name":"Extra","components":[)" + components + "]}";
  };
  const std::vector<Case> cases = {
      {"a GameManager on an effect",
       [&](const fs::path& c) { WriteText(c / "Prefabs/VFX/Extra.json", effect(R"({"type":"GameManager"})")); },
       "Prefabs/VFX/Extra.json",
       "/components/0: a second GameManager (there is one per run; the first is in "},
      {"a UIManager deep in a template",
       [](const fs::path& c) {
         WriteText(c / "Prefabs/Props/Extra.json",
                   R"({"name":"Extra","children":[{"name":"A"},{"name":"B","components":[{"type":"UIManager"}]}]})");
       },
       "Prefabs/Props/Extra.json", "/children/1/components/0: a second UIManager"},
      {"two AudioManagers in the scene",
       [](const fs::path& c) {
         Replace(c / "Scenes/Main.json", R"({ "type": "AudioManager" },)",
                 R"({ "type": "AudioManager" }, { "type": "AudioManager" },)");
       },
       "Scenes/Main.json", "/children/0/components/3: a second AudioManager"},
      {"another scene with its own managers",
       [](const fs::path& c) {
         WriteText(c / "Scenes/Other.json", R"({"name":"Other","components":[{"type":"GameManager"},)"
                                            R"({"type":"ParticleManager"}]})");
       },
       "", ""},
      {"the same kind of component twice that is not a manager",
       [&](const fs::path& c) {
         WriteText(c / "Prefabs/VFX/Extra.json", effect(R"({"type":"AudioSource"},{"type":"AudioSource"})"));
       },
       "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<std::string> problems = CheckWith(k.put);
    const std::string all = Join(problems);
    if (k.file.empty()) {
      EXPECT_TRUE(problems.empty()) << all;
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << all;
    EXPECT_EQ(problems[0].rfind((content / k.file).string() + ": " + k.where, 0), 0u) << all;
    // The report says where the one that counts is.
    EXPECT_NE(problems[0].find((content / "Scenes/Main.json").string()), std::string::npos) << all;
  }
}

}  // namespace
}  // namespace trawl
