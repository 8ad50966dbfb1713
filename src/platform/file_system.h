#pragma once
// The few file operations that durable saving needs, behind an interface so
// tests can make any one of them fail (disk full, I/O error, a crash) and check
// that nothing on disk is lost. Every call reports failure as an error code
// holding the OS errno; none of them throws.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace trawl {

// Why a file that exists is still not one to read: a FIFO would block the
// open or the read for ever, a device such as /dev/zero never ends, and a
// file past its reader's limit is not one the game wrote.
enum class FileErrc { fifo = 1, device, socket, too_large };
const std::error_category& FileCategory();
std::error_code make_error_code(FileErrc e);

// Reads a whole regular file of at most `maxBytes`. Opening never blocks (a
// FIFO is refused, not waited on) and the read stops at the limit, so no
// entry at `path` can hang the caller or fill its memory. Errors: the
// open's errno (ENOENT, EACCES...), EISDIR for a directory, ELOOP for a
// symbolic link when `followLinks` is false, a FileErrc otherwise.
std::error_code ReadRegularFile(const std::filesystem::path& path, std::string& out, std::size_t maxBytes,
                                bool followLinks);

// Creates `path` for writing (mode 0600) only if nothing is there: an entry
// of any kind under that name, a symbolic link included, fails with EEXIST,
// so the new file can never be someone else's file reached through a link.
std::error_code CreateNewFile(const std::filesystem::path& path, int& fd);

// "YYYYmmddTHHMMSSZ": the UTC time in the name of a file moved aside.
std::string AsideStamp(std::chrono::system_clock::time_point t);
// `<file>.corrupt-<stamp>`, with "-1", "-2"... added while `exists` says the
// name is taken. `ec` reports a failed check, or EEXIST when 10,000 are taken.
std::filesystem::path AsideName(const std::filesystem::path& file, std::chrono::system_clock::time_point t,
                                const std::function<std::error_code(const std::filesystem::path&, bool&)>& exists,
                                std::error_code& ec);

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Creates `path` for writing (mode 0600) as CreateNewFile does: EEXIST
  // when anything is in the way, a link never followed. `fd` receives the handle.
  virtual std::error_code OpenForWrite(const std::filesystem::path& path, int& fd) = 0;
  // Writes all of `data`, retrying short writes; on error some prefix may be written.
  virtual std::error_code WriteAll(int fd, std::string_view data) = 0;
  // Flushes the file's data and metadata to the device (fsync).
  virtual std::error_code Sync(int fd) = 0;
  // Releases the handle; it is gone even when an error is returned.
  virtual std::error_code Close(int fd) = 0;
  // Atomically replaces `to` with `from`.
  virtual std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Adds a second name for an existing file; fails with EEXIST if `to` exists.
  virtual std::error_code Link(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Flushes a directory's entries (renames, creations) to the device.
  virtual std::error_code SyncDir(const std::filesystem::path& dir) = 0;
  // Reads a whole regular file of at most kMaxReadBytes, never following a
  // link (ELOOP) nor blocking on a FIFO (see ReadRegularFile for the errors).
  static constexpr std::size_t kMaxReadBytes = 64u << 20;
  virtual std::error_code ReadFile(const std::filesystem::path& path, std::string& out) = 0;
  // Whether anything exists under that name (lstat); errors other than ENOENT are reported.
  virtual std::error_code Exists(const std::filesystem::path& path, bool& exists) = 0;
  // Whether the name holds a regular file (lstat: a link to one is not).
  // False, with no error, when nothing is there.
  virtual std::error_code IsRegular(const std::filesystem::path& path, bool& regular) = 0;
  // mkdir -p; every directory it creates gets `mode`.
  virtual std::error_code CreateDirs(const std::filesystem::path& dir, unsigned mode) = 0;
  // Unlinks a file; a missing file is not an error.
  virtual std::error_code Remove(const std::filesystem::path& path) = 0;
};

// POSIX calls straight through, errno as std::generic_category codes.
class PosixFileSystem : public FileSystem {
 public:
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
};

// The process-wide POSIX file system (stateless, safe to share).
FileSystem& RealFileSystem();

// One game at a time on a data dir: an advisory lock (flock) on
// `<dir>/trawl.lock`, held while this object lives and released by the
// kernel when the process ends however it ends, so a crash never leaves the
// save locked. The file holds the holder's process id, for the message the
// next one gives. Advisory: only other trawl processes honour it.
class DataDirLock {
 public:
  enum class State {
    Held,     // this process holds the lock
    InUse,    // another process holds it; `Why()` names it
    NoLock,   // the lock file cannot be made (a read-only folder...): nothing
              // can be saved there either, so the game may run
    Refused,  // something that is no regular file sits at the lock's name
  };
  static constexpr const char* kFileName = "trawl.lock";

  DataDirLock() = default;
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  // Tries once, never waits.
  State Acquire(const std::filesystem::path& dir);
  const std::string& Why() const { return why_; }

 private:
  int fd_ = -1;
  std::string why_;
};

}  // namespace trawl

template <>
struct std::is_error_code_enum<trawl::FileErrc> : std::true_type {};
