/*
 * Checks that a window's size, place and fullscreen flag survive a save to a JSON file and a load,
 * in a scratch folder made new for each test. A load answers Loaded, Missing or Damaged, and after
 * the last two the size the caller passed in still stands. Damaged also means that whatever stood
 * at the path was renamed beside it, which frees the path for the next save; CorruptCopies finds
 * these copies. Damaged texts come from a table, odd kinds of entry from a loop.
 */
#include "backend/window_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace trawl::backend {
namespace {

namespace fs = std::filesystem;

class WindowStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart, the test's name keeps tests apart. A parameterized
    // test's name holds a slash before its case, so the folder can be nested and needs
    // create_directories.
    dir = fs::temp_directory_path() / ("trawl_window_state_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Copies left by an earlier run with the same id would upset the counts taken from
    // CorruptCopies.
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "window.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // The stream is a temporary, so the file is flushed and closed by the end of the statement,
  // before a load reads it.
  void Write(const std::string& text) { std::ofstream(file) << text; }
  std::vector<fs::path> CorruptCopies() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      // rfind from position 0 can match only at the start, so this tests for a prefix.
      if (e.path().filename().string().rfind("window.json.corrupt-", 0) == 0) out.push_back(e.path());
    }
    return out;
  }
  fs::path dir;
  // Only the path: SetUp makes no file, and the test of a missing one relies on that.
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
  // Having no file yet is an ordinary state, so unlike damage it gives no warning.
  EXPECT_TRUE(warning.empty());
}

struct Damage {
  const char* name;
  const char* text;
  const char* problem;
};

void PrintTo(const Damage& c, std::ostream* os) { *os << c.name << ": " << c.problem; }

class DamagedWindowState : public WindowStateTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedWindowState, WarnsKeepsDefaultsAndMovesTheFileAside) {
  Write(GetParam().text);
  WindowState s{540, 960, false};
  std::string warning;
  EXPECT_EQ(LoadWindowState(file, &s, &warning), StateLoad::Damaged);
  // Holds even where the text has a good width, as with HeightTooSmall: its 800 is not taken over,
  // since a file that fails changes nothing.
  EXPECT_EQ(s.width, 540);
  EXPECT_EQ(s.height, 960);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_NE(warning.find(file), std::string::npos) << warning;
  EXPECT_NE(warning.find(GetParam().problem), std::string::npos) << warning;
  auto copies = CorruptCopies();
  ASSERT_EQ(copies.size(), 1u) << "the damaged file is kept, not deleted";
  std::ifstream in(copies[0]);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), GetParam().text);
  EXPECT_FALSE(fs::exists(file));
  // Named like the prefs store's copies: window.json.corrupt-YYYYmmddTHHMMSSZ.
  const std::string stamp = copies[0].filename().string().substr(std::string("window.json.corrupt-").size());
  // 8 digits of date, T, 6 digits of time and Z make 16, with T at index 8 and Z at 15.
  ASSERT_EQ(stamp.size(), 16u) << stamp;
  EXPECT_EQ(stamp[8], 'T');
  EXPECT_EQ(stamp[15], 'Z');
}

// Before: a FIFO here blocked the game's start for ever, and /dev/zero grew
// its memory without bound.
TEST_F(WindowStateTest, EntriesThatAreNoFileAreSetAsideAtOnce) {
  struct Odd {
    const char* name;
    std::function<void()> make;
    const char* problem;
  };
  const Odd cases[] = {
      {"fifo", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "a FIFO, not a regular file"},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "a device, not a regular file"},
      {"directory", [&] { fs::create_directory(file); }, "cannot be read"},
  };
  for (const Odd& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty folder per case keeps the count of copies at 1. remove_all takes away a link itself
    // and does not follow it.
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make();
    WindowState s{540, 960, false};
    std::string warning;
    EXPECT_EQ(LoadWindowState(file, &s, &warning), StateLoad::Damaged);
    EXPECT_EQ(s.width, 540);
    EXPECT_NE(warning.find(c.problem), std::string::npos) << warning;
    EXPECT_EQ(CorruptCopies().size(), 1u);
    std::string error;
    // Saving again shows that the entry really left the path: a directory still standing there
    // could not be replaced by a file.
    EXPECT_TRUE(SaveWindowState(file, WindowState{700, 800, false}, &error)) << error;
    WindowState back;
    EXPECT_EQ(LoadWindowState(file, &back, nullptr), StateLoad::Loaded);
    EXPECT_EQ(back.width, 700);
  }
}

TEST_F(WindowStateTest, SavingNeverWritesThroughALinkAtItsTemporaryName) {
  const fs::path outside = dir / "outside.txt";
  std::ofstream(outside) << "keep";
  // Links at two names a save might pick for its temporary, both leading to the file that must
  // stay as it is.
  for (const std::string& temp : {file + ".tmp", file + "." + std::to_string(getpid()) + ".tmp"})
    fs::create_symlink(outside, temp);
  std::string error;
  ASSERT_TRUE(SaveWindowState(file, WindowState{800, 700, false}, &error)) << error;
  std::ifstream in(outside);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), "keep");
  // symlink_status looks at the entry itself; status would follow a link and report its target as
  // a regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
  WindowState back;
  EXPECT_EQ(LoadWindowState(file, &back, nullptr), StateLoad::Loaded);
  EXPECT_EQ(back.width, 800);
}

// The place may be left out, but x and y come as a pair: both present, both whole and both in
// range.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedWindowState,
                         ::testing::Values(Damage{"Truncated", "{\"width\": 800, \"height\"", "not valid JSON"},
                                           Damage{"AnArray", "[1,2]", "expected a JSON object"},
                                           Damage{"NoWidth", "{\"height\": 700}", "/width is missing"},
                                           Damage{"WidthNotANumber", "{\"width\": \"wide\", \"height\": 700}", "/width must be a whole number"},
                                           Damage{"HeightTooSmall", "{\"width\": 800, \"height\": 5}", "/height = 5 is outside"},
                                           Damage{"FullscreenNotABool", "{\"width\": 800, \"height\": 700, \"fullscreen\": 1}", "/fullscreen"},
                                           Damage{"XWithoutY", "{\"width\": 800, \"height\": 700, \"x\": 5}", "/y is missing"},
                                           Damage{"FractionalY", "{\"width\": 800, \"height\": 700, \"x\": 5, \"y\": 1.5}", "/x and /y must be whole"},
                                           Damage{"YOutOfRange", "{\"width\": 800, \"height\": 700, \"x\": 5, \"y\": 99999}", "/x and /y must lie"},
                                           Damage{"EmptyFile", "", "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowStateTest, KeepsThePlaceAndReadsFilesWrittenWithoutOne) {
  WindowState placed;
  placed.width = 700;
  placed.height = 900;
  placed.x = -1200;  // a monitor left of the main one
  placed.y = 40;
  // Negative places are real, so this flag, and not some special x or y, says whether there is a
  // place.
  placed.hasPosition = true;
  std::string error;
  ASSERT_TRUE(SaveWindowState(file, placed, &error)) << error;
  WindowState back;
  ASSERT_EQ(LoadWindowState(file, &back, nullptr), StateLoad::Loaded);
  EXPECT_TRUE(back.hasPosition);
  EXPECT_EQ(back.x, -1200);
  EXPECT_EQ(back.y, 40);

  // Replaces the file just saved with one that has no place, which has to load and not count as
  // damage.
  Write("{\"width\": 600, \"height\": 800, \"fullscreen\": true}");
  WindowState old;
  ASSERT_EQ(LoadWindowState(file, &old, nullptr), StateLoad::Loaded);
  EXPECT_FALSE(old.hasPosition);
  EXPECT_EQ(old.width, 600);
  EXPECT_TRUE(old.fullscreen);
}

}  // namespace
}  // namespace trawl::backend
