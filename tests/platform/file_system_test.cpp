// Reading only regular files, and the data dir's one-game lock.
#include "platform/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace trawl {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh temporary directory in dir_, so the tests can all use plain names such
// as "file" or "link" without meeting each other's leftovers.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and dir_ may only be
    // taken from tmpl after the call.
    std::string tmpl = (fs::temp_directory_path() / "trawl-fs-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // Owner permissions go back on first: the last lock test leaves the directory without write
    // permission, and its entries could not be removed then.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

// Each kind of entry, read with and without following links. Before, a FIFO
// blocked in open() and /dev/zero was read until memory ran out.
TEST_F(FileSystemTest, OnlyRegularFilesAreReadAndNothingBlocks) {
  std::ofstream(dir_ / "file") << "hello";
  // Nobody ever writes to this FIFO, so a plain blocking open for reading would hang the test
  // rather than fail it.
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_symlink(dir_ / "file", dir_ / "link");
  fs::create_symlink("/dev/zero", dir_ / "zero");
  fs::create_symlink(dir_ / "fifo", dir_ / "fifo-link");
  fs::create_directory(dir_ / "folder");
  struct Case {
    const char* name;
    bool follow;
    std::error_code want;
  };
  // An empty code means success. Without following, a link is refused as a link whatever it points
  // to, so "zero" gives the link error with follow off and the device error with it on.
  const Case cases[] = {
      {"file", false, {}},
      {"link", true, {}},
      {"link", false, std::make_error_code(std::errc::too_many_symbolic_link_levels)},
      {"fifo", false, FileErrc::fifo},
      {"fifo-link", true, FileErrc::fifo},
      {"zero", true, FileErrc::device},
      {"zero", false, std::make_error_code(std::errc::too_many_symbolic_link_levels)},
      {"folder", true, std::make_error_code(std::errc::is_a_directory)},
      {"missing", true, std::make_error_code(std::errc::no_such_file_or_directory)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.follow ? " (following links)" : ""));
    // Starts non-empty so that a failed read which leaves the caller's old text in place is caught
    // below.
    std::string out = "stale";
    std::error_code ec = ReadRegularFile(dir_ / c.name, out, 1024, c.follow);
    EXPECT_EQ(ec, c.want) << ec.message();
    EXPECT_EQ(out, c.want ? "" : "hello");
  }
}

TEST_F(FileSystemTest, TheSizeLimitHoldsToTheByte) {
  std::ofstream(dir_ / "file") << std::string(100, 'x');
  std::string out;
  // An error_code converts to true when it holds an error, so EXPECT_FALSE means the read worked.
  // The limit is inclusive: 100 bytes pass at 100 and fail at 99, with no partial content left in
  // out.
  EXPECT_FALSE(ReadRegularFile(dir_ / "file", out, 100, false));
  EXPECT_EQ(out.size(), 100u);
  EXPECT_EQ(ReadRegularFile(dir_ / "file", out, 99, false), FileErrc::too_large);
  EXPECT_TRUE(out.empty());
  EXPECT_NE(std::error_code(FileErrc::too_large).message().find("larger"), std::string::npos);
}

TEST_F(FileSystemTest, NewFilesAreNeverMadeThroughAnythingInTheWay) {
  std::ofstream(dir_ / "outside") << "keep";
  fs::create_symlink(dir_ / "outside", dir_ / "link");
  // A create that follows links would succeed here by making "nowhere", so the target is checked
  // after the loop as well as the error.
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
  std::ofstream(dir_ / "old") << "old";
  for (const char* name : {"link", "dangling", "old"}) {
    SCOPED_TRACE(name);
    int fd = -1;
    EXPECT_EQ(CreateNewFile(dir_ / name, fd), std::errc::file_exists);
    // On failure the descriptor is left untouched, so the caller has nothing to close.
    EXPECT_EQ(fd, -1);
  }
  EXPECT_FALSE(fs::exists(dir_ / "nowhere")) << "a dangling link's target was created";
  std::ifstream in(dir_ / "outside");
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");
  int fd = -1;
  ASSERT_FALSE(CreateNewFile(dir_ / "fresh", fd));
  ::close(fd);
  EXPECT_EQ(fs::status(dir_ / "fresh").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileSystemTest, AsideNamesCarryTheUtcStampAndNeverTakeAName) {
  const auto t = std::chrono::system_clock::from_time_t(1700000000);  // 2023-11-14 22:13:20 UTC
  EXPECT_EQ(AsideStamp(t), "20231114T221320Z");
  int checks = 0;
  auto taken = [&](const fs::path& p, bool& exists) {
    ++checks;
    // Reports each name as taken but the one ending in -2. Two taken names and then the free one
    // make the three checks expected below.
    exists = p.filename() != "f.corrupt-20231114T221320Z-2";
    return std::error_code{};
  };
  std::error_code ec;
  EXPECT_EQ(AsideName(dir_ / "f", t, taken, ec), dir_ / "f.corrupt-20231114T221320Z-2");
  EXPECT_FALSE(ec);
  EXPECT_EQ(checks, 3);
}

// One game per data dir. flock locks belong to an open file, so two locks in
// one process contend exactly as two processes do.
TEST_F(FileSystemTest, DataDirLockIsHeldByOneAtATime) {
  // Held by pointer so that the lock can be destroyed halfway through the test, while `second` is
  // still alive.
  auto first = std::make_unique<DataDirLock>();
  ASSERT_EQ(first->Acquire(dir_), DataDirLock::State::Held) << first->Why();
  std::ifstream pid(dir_ / DataDirLock::kFileName);
  std::string written;
  pid >> written;
  // The holder writes its process id into the lock file, and a refused Acquire quotes an id in
  // Why(). Both locks live in this process, so the same id is expected in both places.
  EXPECT_EQ(written, std::to_string(::getpid()));

  DataDirLock second;
  EXPECT_EQ(second.Acquire(dir_), DataDirLock::State::InUse);
  EXPECT_EQ(second.Why(), "the save in " + dir_.string() + " is in use by another trawl (process " +
                              std::to_string(::getpid()) + ")");
  first.reset();
  DataDirLock third;
  EXPECT_EQ(third.Acquire(dir_), DataDirLock::State::Held) << "released with its holder";
}

TEST_F(FileSystemTest, DataDirLockRefusesOddEntriesAndRunsWhereNoFileCanBeMade) {
  const fs::path lock = dir_ / DataDirLock::kFileName;
  std::ofstream(dir_ / "outside") << "keep";
  // The makers return void because ASSERT_EQ leaves its function with a bare return.
  const std::function<void()> odd[] = {
      [&] { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); },
      [&] { fs::create_symlink(dir_ / "outside", lock); },
      [&] { fs::create_directory(lock); },
  };
  for (const auto& make : odd) {
    // Clears the entry of the pass before. For a symlink this removes the link and not its target,
    // so "outside" survives to be checked after the loop.
    fs::remove_all(lock);
    make();
    DataDirLock l;
    EXPECT_EQ(l.Acquire(dir_), DataDirLock::State::Refused) << l.Why();
    EXPECT_EQ(l.Why(), lock.string() + " is not a regular file; remove it to let the game lock its save");
  }
  std::ifstream in(dir_ / "outside");
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep") << "the lock wrote through a link";

  fs::remove_all(lock);
  if (::geteuid() != 0) {  // root writes anywhere
    // With no entry left in the way and no write permission, the lock file cannot be created. That
    // is reported as NoLock, apart from the Refused given for an odd entry.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    DataDirLock l;
    EXPECT_EQ(l.Acquire(dir_), DataDirLock::State::NoLock) << l.Why();
  }
}

}  // namespace
}  // namespace trawl
