#pragma once
// The few file operations that durable saving needs, behind an interface so
// tests can make any one of them fail (disk full, I/O error, a crash) and check
// that nothing on disk is lost. Every call reports failure as an error code
// holding the OS errno; none of them throws.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace trawl {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Creates or truncates `path` for writing (mode 0600); `fd` receives the handle.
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
  // Reads a whole regular file; ENOENT when it does not exist.
  virtual std::error_code ReadFile(const std::filesystem::path& path, std::string& out) = 0;
  // Whether anything exists under that name (lstat); errors other than ENOENT are reported.
  virtual std::error_code Exists(const std::filesystem::path& path, bool& exists) = 0;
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
  std::error_code CreateDirs(const std::filesystem::path& dir, unsigned mode) override;
  std::error_code Remove(const std::filesystem::path& path) override;
};

// The process-wide POSIX file system (stateless, safe to share).
FileSystem& RealFileSystem();

}  // namespace trawl
