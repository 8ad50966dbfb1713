/*
 * Exercises SaveWindowState and LoadWindowState on real files in a folder that belongs to one
 * test. A load answers in three ways: the StateLoad value, the struct it fills and a warning text.
 * The failure tests pass in a struct with preset values, so they can tell whether the load left it
 * alone. Broken files go through one parameterised body, which also searches the folder for the
 * copy that was set aside.
 */
#include "backend/window_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace trawl::backend {
namespace {

namespace fs = std::filesystem;

class WindowStateTest : public ::testing::Test {
 protected:
  // The process id and test name keep test processes running side by side out of each other's
  // folders, and clearing first drops what an interrupted run left. A parameterised name ends in
  // "/0", "/1" and so on, which puts dir one level deeper, so create_directories has to build both
  // levels.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("trawl_window_state_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "window.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a load
  // reads it. Earlier content is replaced.
  void Write(const std::string& text) { std::ofstream(file) << text; }
  // rfind with position 0 can match only at the start of the name, which makes it a prefix test;
  // plain "window.json" does not count.
  std::vector<fs::path> CorruptCopies() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().filename().string().rfind("window.json.corrupt-", 0) == 0) out.push_back(e.path());
    }
    return out;
  }
  fs::path dir;
  std::string file;
};

TEST_F(WindowStateTest, SavesAndLoadsBack) {
  WindowState s{800, 700, true};
  std::string error;
  ASSERT_TRUE(SaveWindowState(file, s, &error)) << error;
  WindowState loaded;
  std::string warning;
  EXPECT_EQ(LoadWindowState(file, &loaded, &warning), StateLoad::Loaded);
  EXPECT_EQ(loaded.width, 800);
  EXPECT_EQ(loaded.height, 700);
  EXPECT_TRUE(loaded.fullscreen);
  EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST_F(WindowStateTest, SavingCreatesTheFolder) {
  std::string nested = (dir / "a" / "b" / "window.json").string();
  std::string error;
  EXPECT_TRUE(SaveWindowState(nested, WindowState{}, &error)) << error;
  EXPECT_TRUE(fs::exists(nested));
}

TEST_F(WindowStateTest, MissingFileKeepsTheDefaults) {
  WindowState s{540, 960, false};
  std::string warning;
  EXPECT_EQ(LoadWindowState(file, &s, &warning), StateLoad::Missing);
  EXPECT_EQ(s.width, 540);
  EXPECT_TRUE(warning.empty());
}

// text goes into the file byte for byte; problem is a fragment the warning must contain, so the
// wording around it may change freely.
struct Damage {
  const char* text;
  const char* problem;
};

class DamagedWindowState : public WindowStateTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedWindowState, WarnsKeepsDefaultsAndMovesTheFileAside) {
  Write(GetParam().text);
  WindowState s{540, 960, false};
  std::string warning;
  EXPECT_EQ(LoadWindowState(file, &s, &warning), StateLoad::Damaged);
  EXPECT_EQ(s.width, 540);
  EXPECT_EQ(s.height, 960);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_NE(warning.find(file), std::string::npos) << warning;
  EXPECT_NE(warning.find(GetParam().problem), std::string::npos) << warning;
  auto copies = CorruptCopies();
  // Has to be an ASSERT: copies[0] below would read past the end of an empty vector.
  ASSERT_EQ(copies.size(), 1u) << "the damaged file is kept, not deleted";
  std::ifstream in(copies[0]);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), GetParam().text);
  EXPECT_FALSE(fs::exists(file));
}

// A position is all or nothing: x without y is damage, while a file with neither loads normally.
// The last case is an existing but empty file, which counts as damaged, not as missing.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedWindowState,
                         ::testing::Values(Damage{"{\"width\": 800, \"height\"", "not valid JSON"},
                                           Damage{"[1,2]", "expected a JSON object"},
                                           Damage{"{\"height\": 700}", "/width is missing"},
                                           Damage{"{\"width\": \"wide\", \"height\": 700}", "/width must be a whole number"},
                                           Damage{"{\"width\": 800, \"height\": 5}", "/height = 5 is outside"},
                                           Damage{"{\"width\": 800, \"height\": 700, \"fullscreen\": 1}", "/fullscreen"},
                                           Damage{"{\"width\": 800, \"height\": 700, \"x\": 5}", "/y is missing"},
                                           Damage{"{\"width\": 800, \"height\": 700, \"x\": 5, \"y\": 1.5}", "/x and /y must be whole"},
                                           Damage{"{\"width\": 800, \"height\": 700, \"x\": 5, \"y\": 99999}", "/x and /y must lie"},
                                           Damage{"", "not valid JSON"}));

TEST_F(WindowStateTest, KeepsThePlaceAndReadsFilesWrittenWithoutOne) {
  WindowState placed;
  placed.width = 700;
  placed.height = 900;
  placed.x = -1200;  // a monitor left of the main one
  placed.y = 40;
  placed.hasPosition = true;
  std::string error;
  ASSERT_TRUE(SaveWindowState(file, placed, &error)) << error;
  WindowState back;
  // The warning pointer may be null when the caller does not want the text.
  ASSERT_EQ(LoadWindowState(file, &back, nullptr), StateLoad::Loaded);
  EXPECT_TRUE(back.hasPosition);
  EXPECT_EQ(back.x, -1200);
  EXPECT_EQ(back.y, 40);

  Write("{\"width\": 600, \"height\": 800, \"fullscreen\": true}");
  WindowState old;
  ASSERT_EQ(LoadWindowState(file, &old, nullptr), StateLoad::Loaded);
  EXPECT_FALSE(old.hasPosition);
  EXPECT_EQ(old.width, 600);
  EXPECT_TRUE(old.fullscreen);
}

}  // namespace
}  // namespace trawl::backend
