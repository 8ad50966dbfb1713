// --check-content on a copy of the game's content with one fault put in:
// each fault is reported, naming the file (and the JSON pointer where the
// fault sits in a template), and the good content has no problems.
#include "app/content_check.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

namespace fs = std::filesystem;

// Reads in binary so the text comes back byte for byte and an edit changes nothing else. A file
// that cannot be opened gives an empty string rather than an error, which the find in Replace then
// turns into a failed assertion.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// Makes the parent folder when it is absent, so a case can add a template in a new folder, and
// overwrites a file that is already there. The stream is a temporary that closes at the end of the
// statement, so the text is written out before any check reads it.
void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}
// Replaces the first `from` in the file; the case is wrong if it is not there.
void Replace(const fs::path& p, const std::string& from, const std::string& to) {
  std::string s = ReadText(p);
  auto at = s.find(from);
  // A fatal assertion only returns from this helper: the file stays as it was, the test is marked
  // failed, and the caller still goes on to run the check.
  ASSERT_NE(at, std::string::npos) << from << " in " << p;
  WriteText(p, s.replace(at, from.size(), to));
}

// Each test works in its own temporary folder, with the content copy and the engine's data folder
// side by side under root. Faults are put into the copy, so the source content is only ever read.
class ContentCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test::MakeTempDir("trawl-check");
    content = root / "content";
    fs::copy(TRAWL_SOURCE_CONTENT, content, fs::copy_options::recursive);
    // These settings are static on Log and would outlast the test, so TearDown sets them again.
    Log::SetEchoLevel(LogLevel::Error);
    Log::SetEcho(false);
  }
  void TearDown() override {
    Log::SetEcho(true);
    Log::SetEchoLevel(LogLevel::Message);
    // remove_all deletes a symbolic link itself and does not follow it, so clearing a content
    // folder made of links leaves the source files they point at alone.
    fs::remove_all(root);
  }
  // Builds a new headless engine for every call and lets it go on return, so nothing held in the
  // engine object carries over from one faulty content to the next.
  std::vector<std::string> Check() {
    EngineOptions eo;
    eo.contentDir = content;
    eo.dataDir = root / "data";
    eo.headless = true;
    Engine engine(eo);
    // The component types are registered after the engine is made and before the content is
    // checked, since the templates refer to components by type name.
    RegisterGameComponents();
    return ContentProblems(content, "Scenes/Main");
  }
  // The check over a fresh copy of the game's content with `put` applied.
  std::vector<std::string> CheckWith(const std::function<void(const fs::path& content)>& put) {
    // The old copy has to go first: fs::copy without an overwrite option fails on files that
    // already exist, and the previous case's fault would otherwise still be in place.
    fs::remove_all(content);
    fs::copy(TRAWL_SOURCE_CONTENT, content, fs::copy_options::recursive);
    put(content);
    return Check();
  }
  // Puts one problem on each line, so that a failed expectation prints the whole report.
  static std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& p : v) s += p + "\n";
    return s;
  }

  fs::path root, content;
};

// This is the baseline for the other tests: a problem in the unchanged content would also turn up
// in every faulty copy and upset their counts.
TEST_F(ContentCheck, TheGamesContentHasNoProblems) {
  auto problems = Check();
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

// A copy made of links (cp -rs), with a link that loops and a folder link
// back up beside it: the same content, read where the links sit.
TEST_F(ContentCheck, AContentMadeOfLinksHasNoProblems) {
  // SetUp has already filled the folder with real files, and create_symlink fails where a file
  // exists, so the copy is cleared before the links are made.
  fs::remove_all(content);
  // A relative link target is resolved from the link's own folder, not from the working directory,
  // so the source path is made absolute before it is linked to.
  const fs::path source = fs::absolute(TRAWL_SOURCE_CONTENT);
  // The iterator visits a folder before what is inside it, so the folder for each link is there by
  // the time the link is made. Folders are real and only files are links, as cp -rs does it.
  for (const auto& e : fs::recursive_directory_iterator(source)) {
    const fs::path to = content / e.path().lexically_relative(source);
    if (e.is_directory()) fs::create_directories(to);
    else fs::create_symlink(e.path(), to);
  }
  // Makes sure the content really consists of links, as otherwise the test would pass without
  // trying them.
  ASSERT_TRUE(fs::is_symlink(content / "Scenes/Main.json"));
  // The target is resolved from Prefabs, so Up leads back to the content folder itself. A walk
  // that followed it would go through Prefabs/Up/Prefabs/Up without end.
  fs::create_directory_symlink("..", content / "Prefabs/Up");
  // Notes points at itself, so resolving it fails with an error. It must neither throw nor count
  // as a problem here, unlike the looping Loop.json template among the faults below.
  fs::create_symlink("Notes", content / "Notes");
  std::vector<std::string> problems;
  ASSERT_NO_THROW(problems = Check());
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

// Rewrites the LevelController fields of a stage template.
void EditStage(const fs::path& file, const std::function<void(nlohmann::ordered_json& fields)>& edit) {
  // The ordered JSON type keeps the keys in the order of the file, so the rewritten template
  // differs in the edited fields and in layout, not in key order.
  auto j = nlohmann::ordered_json::parse(ReadText(file));
  // Relies on the LevelController being the first component of the stage's root. The non-const
  // operator[] creates what it does not find, so a template laid out otherwise would get new
  // fields instead of an error.
  edit(j["components"][0]["fields"]);
  WriteText(file, j.dump(2));
}

// A WAV header (16-bit mono PCM) whose data chunk claims `claimed` bytes,
// followed by `held` bytes of silence.
std::string WavText(uint32_t claimed, size_t held) {
  std::string s;
  // WAV numbers are little-endian whatever the machine, so the bytes are pushed lowest first:
  // 88200, which is 0x00015888, goes out as 88 58 01 00.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
  };
  s += "RIFF";
  // The RIFF size is the true one: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the data chunk's
  // header, then the samples. With 200 held bytes it is 236, and the 8 bytes before it make a file
  // of 244, the figure the fault's message quotes.
  u32(static_cast<uint32_t>(36 + held));
  s += "WAVEfmt ";
  u32(16);
  // Format 1 is plain PCM, and the 1 after it is the channel count.
  u16(1);
  u16(1);
  u32(44100);
  // Bytes per second must agree with the other fields: 44100 frames of one 2-byte sample make
  // 88200.
  u32(88200);
  u16(2);
  u16(16);
  s += "data";
  // The only number that may be untrue. Passing 0xFFFFFFF0 claims 4294967280 bytes while the rest
  // of the header stays consistent, so this claim alone is at fault.
  u32(claimed);
  s.append(held, '\0');
  return s;
}

// One row of the fault table: an edit to the content copy, and the problem line that must come of
// it. An empty where accepts any message for the file, as for the broken atlas.png, whose wording
// is left open.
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
         // Both halves go, so the atlas is absent rather than broken. The problem then belongs to
         // a template that names a sprite, and as any of them may come first, the row names no
         // file.
         fs::remove(c / "Sprites/atlas.json");
         fs::remove(c / "Sprites/atlas.png");
       },
       "", "named, but there is no sprite atlas"},
      {"missing WAV", [](const fs::path& c) { fs::remove(c / "Audio/SFX/Coin.wav"); }, "Audio/SFX/Coin.wav",
       "missing: the game loads it as its sound \"Audio/SFX/Coin\""},
      {"WAV that is a folder",
       [](const fs::path& c) {
         // The file has to be removed first, because a folder cannot be made under a name that a
         // file already holds.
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
         // The template has two bad references, and the row asks only for the clip's. The next row
         // covers a missing model by itself.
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
      {"WAV claiming more data than the file holds",
       [](const fs::path& c) { WriteText(c / "Audio/SFX/Coin.wav", WavText(0xFFFFFFF0u, 200)); }, "Audio/SFX/Coin.wav",
       "the data chunk claims 4294967280 bytes, more than the file holds (244 bytes in all)"},
      {"WAV cut in half",
       [](const fs::path& c) { fs::resize_file(c / "Audio/SFX/Coin.wav", fs::file_size(c / "Audio/SFX/Coin.wav") / 2); },
       "Audio/SFX/Coin.wav", "it was cut short"},
      {"key given twice",
       [](const fs::path& c) {
         // Both copies of the key hold the same value, so the parsed object would look just like
         // the good one; only the repetition in the text gives the fault away.
         Replace(c / "Prefabs/UI/MainMenu.json", "{\"type\": \"Image\", ", "{\"type\": \"Image\", \"type\": \"Image\", ");
       },
       "Prefabs/UI/MainMenu.json", "/type: the key \"type\" is given twice in this object"},
      {"9-slice border wider than its sprite",
       [](const fs::path& c) { Replace(c / "Sprites/atlas.json", "\"border\":[40,40,40,48]", "\"border\":[100000,40,40,48]"); },
       "Sprites/atlas.json", "/sprites/button/border: the corners (100000 + 40 across, 40 + 48 down) do not fit"},
      {"broken far twin of a model",
       [](const fs::path& c) { WriteText(c / "Models/Hazards/Barrel.far.obj", "v 0 0 0\nf 1 2 3\n"); },
       "Prefabs/Hazards/Obstacle.json", "model \"Models/Hazards/Barrel\" has a far twin that does not load: "},
      {"model vertex without a colour among coloured ones",
       [](const fs::path& c) { Replace(c / "Models/Boats/Boat1.obj", "\nv 0.5 0.36 -0.92 0.9098 0.2902 0.2353\n", "\nv 0.5 0.36 -0.92\n"); },
       "", "Boat1.obj:4: vertex 2 has colour, but vertex 1 (line 3) has none"},
      {"template that is a link to itself",
       [](const fs::path& c) { fs::create_symlink("Loop.json", c / "Prefabs/Props/Loop.json"); },
       "Prefabs/Props/Loop.json", "cannot be read: Too many levels of symbolic links"},
      {"template that is a link to nothing",
       [](const fs::path& c) { fs::create_symlink("Gone.json", c / "Prefabs/Props/Link.json"); },
       "Prefabs/Props/Link.json", "is a link to nothing"},
      {"key with a slash in a pointer",
       [](const fs::path& c) {
         // A JSON pointer writes ~ as ~0 and / as ~1, so the key ma/ss~ must appear as ma~1ss~0 in
         // the path, while the message after it quotes the key as it stands.
         WriteText(c / "Prefabs/Props/Extra.json",
                   R"({"name":"Extra","components":[{"type":"MeshRenderer","fields":{"ma/ss~":1}}]})");
       },
       "Prefabs/Props/Extra.json", "/components/0/fields/ma~1ss~0: unknown field \"ma/ss~\""},
      {"stage with fish but no kinds of fish",
       [](const fs::path& c) { EditStage(c / "Prefabs/Stages/Stage3.json", [](auto& f) { f["fishType"] = nlohmann::ordered_json::array(); }); },
       "Prefabs/Stages/Stage3.json", "/components/0/fields/fishType: fishTotal is"},
      {"stage without its list of fish",
       [](const fs::path& c) { EditStage(c / "Prefabs/Stages/Stage3.json", [](auto& f) { f.erase("fishType"); }); },
       "Prefabs/Stages/Stage3.json", "/components/0/fields/fishType: fishTotal is"},
      {"stage with fewer than no fish",
       [](const fs::path& c) { EditStage(c / "Prefabs/Stages/Stage2.json", [](auto& f) { f["fishTotal"] = -5; }); },
       "Prefabs/Stages/Stage2.json", "/components/0/fields/fishTotal: a stage spawns 0 to 1000 fish, found -5"},
      {"stage with too many fish",
       [](const fs::path& c) { EditStage(c / "Prefabs/Stages/Stage2.json", [](auto& f) { f["fishTotal"] = 100000; }); },
       "Prefabs/Stages/Stage2.json", "/components/0/fields/fishTotal: a stage spawns 0 to 1000 fish, found 100000"},
      {"stage spawning something that is no fish",
       [](const fs::path& c) {
         // The first entry becomes a template that exists but is not a fish, so the report must
         // come from what the template contains and carry the entry's index, 0.
         EditStage(c / "Prefabs/Stages/Stage4.json",
                   [](auto& f) { f["fishType"][0] = nlohmann::ordered_json{{"template", "Prefabs/Player/Player"}}; });
       },
       "Prefabs/Stages/Stage4.json", "/components/0/fields/fishType/0: the template \"Prefabs/Player/Player\" has no FishMovement"},
      {"stage without a LevelController",
       [](const fs::path& c) { WriteText(c / "Prefabs/Stages/Stage5.json", R"({"name":"Stage5","children":[{"name":"Finish"}]})"); },
       "Prefabs/Stages/Stage5.json", "/components: a stage needs a LevelController on its root"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    std::vector<std::string> problems;
    // This also catches a throw from the edit itself, such as a file operation that fails. Being
    // fatal, it ends the test, and the faults after it are not tried.
    ASSERT_NO_THROW(problems = CheckWith(f.put));
    // With no file named, the prefix stops after the content folder's slash, so a problem in any
    // file under it can match.
    const std::string want = f.file.empty() ? content.string() + "/" : (content / f.file).string() + ": ";
    bool found = false;
    // Calling rfind with position 0 tests for a prefix. The search for where starts after that
    // prefix, so the file's own path cannot satisfy it, and it may match anywhere in the rest:
    // "/fields/sprite: ..." is found however deep the component sits.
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
  // Unlike in Fault, an empty file here means that the content must pass, so the table can also
  // hold the arrangements that are allowed.
  struct Case {
    const char* name;
    std::function<void(const fs::path& content)> put;
    std::string file;   // relative to content/; empty: no problem wanted
    std::string where;  // what follows "<file>: "
  };
  // Wraps a comma-separated list of component objects in a minimal template, so the first of them
  // sits at /components/0.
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
         // The text must match the scene file's spacing exactly. The copy goes in right after the
         // original, so the one reported is at index 3 and the one that counts stays at index 2.
         Replace(c / "Scenes/Main.json", R"({ "type": "AudioManager" },)",
                 R"({ "type": "AudioManager" }, { "type": "AudioManager" },)");
       },
       "Scenes/Main.json", "/children/0/components/3: a second AudioManager"},
      {"another scene with its own managers",
       [](const fs::path& c) {
         // Each scene is counted by itself, so this GameManager does not clash with the one in
         // Main.
         WriteText(c / "Scenes/Other.json", R"({"name":"Other","components":[{"type":"GameManager"},)"
                                            R"({"type":"ParticleManager"}]})");
       },
       "", ""},
      {"the same kind of component twice that is not a manager",
       [&](const fs::path& c) {
         // Two AudioSources on one object show that only the single-instance managers are counted,
         // not every repeated component type.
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
    // Exactly one problem: the extra manager is reported and the scene's own is not. The assertion
    // also guards the reads of problems[0] below.
    ASSERT_EQ(problems.size(), 1u) << all;
    // Stricter than the fault table: where must follow the file name directly, so the pointer is
    // checked from its first character.
    EXPECT_EQ(problems[0].rfind((content / k.file).string() + ": " + k.where, 0), 0u) << all;
    // The report says where the one that counts is.
    EXPECT_NE(problems[0].find((content / "Scenes/Main.json").string()), std::string::npos) << all;
  }
}

}  // namespace
}  // namespace trawl
