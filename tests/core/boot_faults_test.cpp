// A boot that cannot finish says why, naming the file and the place, so the
// program can stop instead of leaving the loading screen up for good.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/ui_manager.h"
#include "platform/registry.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

namespace fs = std::filesystem;

// Stands for any fault the boot did not see coming.
class Thrower : public Component {
 public:
  void OnCreate() override { throw std::runtime_error("thrown on creation"); }
  static void Fields(FieldTable<Thrower>&) {}
};

// Each derived fixture sets put in its constructor to the damage it wants. SetUp then boots the
// damaged content, so the test bodies only read the outcome.
class BootFaults : public test::EngineTest {
 protected:
  // The fault goes into a private copy of the content, so the source tree stays whole for the
  // other tests.
  BootFaults() {
    root = test::MakeTempDir("trawl-boot");
    options.contentDir = root / "content";
    fs::copy(TRAWL_SOURCE_CONTENT, options.contentDir, fs::copy_options::recursive);
  }
  ~BootFaults() override { fs::remove_all(root); }
  void SetUp() override {
    // Runs ahead of StartGame so the boot meets the damage. An empty put would throw
    // std::bad_function_call here.
    put();
    EngineTest::SetUp();
    RegisterGameComponents();
    Registry::Get().Register<Thrower>("Thrower");
    std::string error;
    // StartGame itself must succeed; these faults are looked for in the frames that follow.
    ASSERT_TRUE(StartGame(&error)) << error;
    // Ends at the first of a boot error, the menu or 600 frames, so a boot that does neither
    // cannot hang the test.
    for (int i = 0; i < 600 && BootError().empty() && !UIManager::Instance()->menuReached; ++i) Frames(1);
  }
  fs::path File(const std::string& rel) { return options.contentDir / rel; }
  // Changes only the first match. The whole text is read before the ofstream truncates the same
  // file. A failed ASSERT_NE leaves only this helper, with the file untouched, and SetUp carries
  // on.
  void Replace(const std::string& rel, const std::string& from, const std::string& to) {
    std::ifstream in(File(rel));
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    std::ofstream(File(rel)) << text.replace(at, from.size(), to);
  }

  fs::path root;
  std::function<void()> put;
};

class BrokenSettings : public BootFaults {
 protected:
  BrokenSettings() {
    // 1e400 is well-formed JSON but beyond a double's range (about 1.8e308), so the fault is the
    // number's size, not the syntax.
    put = [this] { Replace("Prefabs/UI/Settings.json", "[0, ", "[1e400, "); };
  }
};

TEST_F(BrokenSettings, TheBootErrorNamesTheFileAndThePointer) {
  EXPECT_FALSE(UIManager::Instance()->menuReached);
  const std::string want = "screen template \"Prefabs/UI/Settings\" is missing or broken: " +
                           File("Prefabs/UI/Settings.json").string() + ": /";
  // rfind from position 0 is a starts-with check; the rest of the pointer after the slash is left
  // open.
  EXPECT_EQ(BootError().rfind(want, 0), 0u) << BootError();
  EXPECT_NE(BootError().find("number overflow parsing '1e400'"), std::string::npos) << BootError();
}

class DeletedScreen : public BootFaults {
 protected:
  DeletedScreen() {
    put = [this] { fs::remove(File("Prefabs/UI/Win.json")); };
  }
};

TEST_F(DeletedScreen, TheBootErrorNamesTheMissingFile) {
  EXPECT_EQ(BootError(), "screen template \"Prefabs/UI/Win\" is missing or broken: there is no file " +
                             File("Prefabs/UI/Win.json").string());
}

class ThrowingScreen : public BootFaults {
 protected:
  ThrowingScreen() {
    put = [this] {
      // Valid JSON replaces the whole template, so the fault comes from creating the component,
      // not from parsing.
      std::ofstream(File("Prefabs/UI/Tutorial.json")) << R"({"name":"Tutorial","components":[{"type":"Thrower"}]})";
    };
  }
};

TEST_F(ThrowingScreen, ABootThatDiesOfAnErrorSaysSo) {
  EXPECT_FALSE(UIManager::Instance()->menuReached);
  EXPECT_NE(BootError().find("the boot stopped on an unexpected error"), std::string::npos) << BootError();
}

}  // namespace
}  // namespace trawl
