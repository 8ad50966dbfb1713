#pragma once
// A FileSystem over the real one that fails a chosen call the way a real disk
// would: out of space, an I/O error, or a crash that stops everything at that
// point (a write cut half-way, later calls never happening). Tests run the
// code under it on a temp dir, then look at the disk with the real one.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace trawl {

// Thrown at a simulated crash. Deliberately not a std::exception, so no
// handler in the code under test catches it and carries on.
struct SimulatedCrash {};

class FaultyFileSystem : public FileSystem {
 public:
  enum class Op { OpenForWrite, WriteAll, Sync, Close, Rename, Link, SyncDir, ReadFile, Exists, IsRegular, CreateDirs, Remove };
  enum class Fault { DiskFull, IoError, Crash };
  enum class Mode { Once, FromThenOn };
  struct Call {
    Op op;
    std::string text;  // "Rename prefs.json.tmp -> prefs.json" (file names only)
  };

  explicit FaultyFileSystem(FileSystem& real = RealFileSystem());
  ~FaultyFileSystem() override;  // closes what a crashed caller left open
  FaultyFileSystem(const FaultyFileSystem&) = delete;
  FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

  // Fails the call `n` calls from now (0: the next one), and with FromThenOn
  // every call after it too.
  void FailAt(std::size_t n, Fault fault, Mode mode);
  // Every call of `op` (on `path` only, when given) fails with `err`: an
  // unreadable file (ReadFile, EACCES), a file system without hard links
  // (Link, EPERM)... The files themselves stay as they are.
  void FailEvery(Op op, int err, std::filesystem::path path = {});
  // Back to a healthy disk (also after a crash: the machine came back up).
  void Heal();

  const std::vector<Call>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // Whether the last armed fault has fired.
  bool Fired() const { return fired_; }

  static const char* OpName(Op op);
  static const char* FaultName(Fault fault);

  std::error_code OpenForWrite(const std::filesystem::path& path, int& fd) override;
  std::error_code WriteAll(int fd, std::string_view data) override;
  std::error_code Sync(int fd) override;
  std::error_code Close(int fd) override;
  std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  std::error_code Link(const std::filesystem::path& from, const std::filesystem::path& to) override;
  std::error_code SyncDir(const std::filesystem::path& dir) override;
  std::error_code ReadFile(const std::filesystem::path& path, std::string& out) override;
  std::error_code Exists(const std::filesystem::path& path, bool& exists) override;
  std::error_code IsRegular(const std::filesystem::path& path, bool& regular) override;
  std::error_code CreateDirs(const std::filesystem::path& dir, unsigned mode) override;
  std::error_code Remove(const std::filesystem::path& path) override;

 private:
  // Records the call; returns the error to report, or nothing to go ahead.
  // Throws SimulatedCrash, unless the op gets to do part of its work first
  // (then `crash` is set and the op throws after it).
  std::optional<std::error_code> Enter(Op op, const std::filesystem::path& path, std::string text,
                                       bool* crash = nullptr);
  struct Rule {
    Op op;
    int err;
    std::filesystem::path path;
  };

  FileSystem& real_;
  std::vector<Call> calls_;
  std::size_t count_ = 0;
  std::optional<std::size_t> failAt_;
  Fault fault_ = Fault::IoError;
  Mode mode_ = Mode::Once;
  bool fired_ = false;
  bool dead_ = false;  // crashed, from then on
  std::vector<Rule> rules_;
  std::set<int> open_;
};

// So parameterised tests print "DiskFull", not the enum's bytes.
inline void PrintTo(FaultyFileSystem::Fault f, std::ostream* os) { *os << FaultyFileSystem::FaultName(f); }
inline void PrintTo(FaultyFileSystem::Mode m, std::ostream* os) {
  *os << (m == FaultyFileSystem::Mode::Once ? "Once" : "FromThenOn");
}

}  // namespace trawl
