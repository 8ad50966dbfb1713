/*
 * Wraps a real file system and makes chosen calls fail, so code that saves files can be run
 * against a bad disk. Each operation first goes through one gate, which numbers and logs the call,
 * then lets it pass, hands back an error or throws a simulated crash. Calls that pass are
 * forwarded unchanged to the real file system. The call counter runs for the object's whole life,
 * and armed faults are positions on it.
 */
#include "support/faulty_file_system.h"

#include <cerrno>
#include <utility>

namespace trawl {

FaultyFileSystem::FaultyFileSystem(FileSystem& real) : real_(real) {}

// Goes straight to the real file system, because the gate could throw after a crash and an
// exception leaving a destructor ends the program.
FaultyFileSystem::~FaultyFileSystem() {
  for (int fd : open_) real_.Close(fd);
}

void FaultyFileSystem::FailAt(std::size_t n, Fault fault, Mode mode) {
  // Turns the relative n into an absolute index: after 5 calls, FailAt(2) arms index 7, the third
  // call from now.
  failAt_ = count_ + n;
  fault_ = fault;
  mode_ = mode;
  fired_ = false;
  dead_ = false;
}

void FaultyFileSystem::FailEvery(Op op, int err, std::filesystem::path path) {
  rules_.push_back({op, err, std::move(path)});
}

// The counter, the call log, the fired flag and the open descriptors survive, so a test can still
// ask afterwards whether the fault fired.
void FaultyFileSystem::Heal() {
  failAt_.reset();
  dead_ = false;
  rules_.clear();
}

const char* FaultyFileSystem::OpName(Op op) {
  switch (op) {
    case Op::OpenForWrite: return "OpenForWrite";
    case Op::WriteAll: return "WriteAll";
    case Op::Sync: return "Sync";
    case Op::Close: return "Close";
    case Op::Rename: return "Rename";
    case Op::Link: return "Link";
    case Op::SyncDir: return "SyncDir";
    case Op::ReadFile: return "ReadFile";
    case Op::Exists: return "Exists";
    case Op::IsRegular: return "IsRegular";
    case Op::CreateDirs: return "CreateDirs";
    case Op::Remove: return "Remove";
  }
  return "?";
}

const char* FaultyFileSystem::FaultName(Fault fault) {
  switch (fault) {
    case Fault::DiskFull: return "DiskFull";
    case Fault::IoError: return "IoError";
    case Fault::Crash: return "Crash";
  }
  return "?";
}

std::optional<std::error_code> FaultyFileSystem::Enter(Op op, const std::filesystem::path& path, std::string text,
                                                       bool* crash) {
  std::size_t index = count_++;
  // Logged before the dead check, so calls attempted after a crash show up too. Ops with empty
  // text, such as Sync, keep a trailing space.
  calls_.push_back({op, OpName(op) + (" " + text)});
  if (dead_) throw SimulatedCrash{};
  // With index 7 armed, Once hits 7 alone, while FromThenOn also hits 8, 9 and so on. An armed hit
  // takes precedence over the standing rules, which never set the fired flag.
  bool hit = failAt_ && (index == *failAt_ || (mode_ == Mode::FromThenOn && index > *failAt_));
  if (!hit) {
    for (const Rule& r : rules_)
      if (r.op == op && (r.path.empty() || r.path == path)) return std::error_code(r.err, std::generic_category());
    return std::nullopt;
  }
  fired_ = true;
  switch (fault_) {
    case Fault::DiskFull: return std::error_code(ENOSPC, std::generic_category());
    case Fault::IoError: return std::error_code(EIO, std::generic_category());
    case Fault::Crash:
      // With Once the crash is thrown a single time and later calls go through again.
      if (mode_ == Mode::FromThenOn) dead_ = true;
      if (crash) {
        *crash = true;
        return std::nullopt;
      }
      throw SimulatedCrash{};
  }
  return std::nullopt;
}

namespace {
std::string Name(const std::filesystem::path& p) { return p.filename().string(); }
}  // namespace

std::error_code FaultyFileSystem::OpenForWrite(const std::filesystem::path& path, int& fd) {
  if (auto ec = Enter(Op::OpenForWrite, path, Name(path))) return *ec;
  std::error_code ec = real_.OpenForWrite(path, fd);
  if (!ec) open_.insert(fd);
  return ec;
}

std::error_code FaultyFileSystem::WriteAll(int fd, std::string_view data) {
  bool crash = false;
  auto fault = Enter(Op::WriteAll, {}, std::to_string(data.size()) + " bytes", &crash);
  // A standing rule's error also lands here, so it too leaves the first half behind: 9 bytes of
  // data put 4 on disk.
  if (fault || crash) {
    // Both a full disk and a crash typically leave part of the data written.
    real_.WriteAll(fd, data.substr(0, data.size() / 2));
    if (crash) throw SimulatedCrash{};
    return *fault;
  }
  return real_.WriteAll(fd, data);
}

std::error_code FaultyFileSystem::Sync(int fd) {
  if (auto ec = Enter(Op::Sync, {}, "")) return *ec;
  return real_.Sync(fd);
}

std::error_code FaultyFileSystem::Close(int fd) {
  // A crash throws here, before the erase, so the descriptor stays listed for the destructor to
  // close.
  auto fault = Enter(Op::Close, {}, "");
  // A failing close still releases the descriptor, as on Linux.
  open_.erase(fd);
  std::error_code ec = real_.Close(fd);
  return fault ? *fault : ec;
}

std::error_code FaultyFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Only the source path is matched against a rule's path; the target is just logged.
  if (auto ec = Enter(Op::Rename, from, Name(from) + " -> " + Name(to))) return *ec;
  return real_.Rename(from, to);
}

std::error_code FaultyFileSystem::Link(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (auto ec = Enter(Op::Link, from, Name(from) + " -> " + Name(to))) return *ec;
  return real_.Link(from, to);
}

std::error_code FaultyFileSystem::SyncDir(const std::filesystem::path& dir) {
  if (auto ec = Enter(Op::SyncDir, dir, Name(dir))) return *ec;
  return real_.SyncDir(dir);
}

std::error_code FaultyFileSystem::ReadFile(const std::filesystem::path& path, std::string& out) {
  // Cleared before the gate, so a failed or crashed read never leaves the caller's old contents in
  // place.
  out.clear();
  if (auto ec = Enter(Op::ReadFile, path, Name(path))) return *ec;
  return real_.ReadFile(path, out);
}

std::error_code FaultyFileSystem::Exists(const std::filesystem::path& path, bool& exists) {
  exists = false;
  if (auto ec = Enter(Op::Exists, path, Name(path))) return *ec;
  return real_.Exists(path, exists);
}

std::error_code FaultyFileSystem::IsRegular(const std::filesystem::path& path, bool& regular) {
  regular = false;
  if (auto ec = Enter(Op::IsRegular, path, Name(path))) return *ec;
  return real_.IsRegular(path, regular);
}

std::error_code FaultyFileSystem::CreateDirs(const std::filesystem::path& dir, unsigned mode) {
  if (auto ec = Enter(Op::CreateDirs, dir, Name(dir))) return *ec;
  return real_.CreateDirs(dir, mode);
}

std::error_code FaultyFileSystem::Remove(const std::filesystem::path& path) {
  if (auto ec = Enter(Op::Remove, path, Name(path))) return *ec;
  return real_.Remove(path);
}

}  // namespace trawl
