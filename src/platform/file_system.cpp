/*
 * Carries out file reading, creation, flushing, renaming and save-folder locking with direct POSIX
 * calls, handing failures back as error codes. The free functions hold the rules for opening and
 * reading, and PosixFileSystem forwards to them or to a single system call. Opens, reads, writes,
 * flushes and the lock attempt are repeated when a signal interrupts them. For a replaced file to
 * survive a power cut, a caller has to write, Sync and Close the new file, then Rename it and
 * SyncDir its folder, in that order.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace trawl {
namespace {

// Reads errno, so it must run before any other call that could change it, a close included.
std::error_code LastError() { return {errno, std::generic_category()}; }

class FileCategoryImpl final : public std::error_category {
 public:
  const char* name() const noexcept override { return "trawl.file"; }
  std::string message(int e) const override {
    switch (static_cast<FileErrc>(e)) {
      case FileErrc::fifo: return "it is a FIFO, not a regular file";
      case FileErrc::device: return "it is a device, not a regular file";
      case FileErrc::socket: return "it is a socket, not a regular file";
      case FileErrc::too_large: return "it is larger than a file of its kind can be";
    }
    // Reached by a value outside the enum; leaving out a default case lets the compiler warn when
    // a new member has no text.
    return "not a regular file";
  }
};

}  // namespace

// Error categories are compared by address, so everyone must share this one object.
const std::error_category& FileCategory() {
  static const FileCategoryImpl category;
  return category;
}

// Found by std::error_code when a FileErrc is assigned to it, which is what makes lines such as
// `ec = FileErrc::fifo` work.
std::error_code make_error_code(FileErrc e) { return {static_cast<int>(e), FileCategory()}; }

// The type and size checks use the open descriptor, not the path, so they describe the very file
// that is read even if the name is replaced meanwhile. On return `out` holds the whole file or,
// after an error, nothing.
std::error_code ReadRegularFile(const std::filesystem::path& path, std::string& out, std::size_t maxBytes,
                                bool followLinks) {
  out.clear();
  int fd;
  do {
    // Non-blocking, so a FIFO opens at once (and is refused below) instead of
    // waiting for a writer that never comes.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return LastError();
  std::error_code ec;
  struct stat st {};
  if (::fstat(fd, &st) < 0) {
    ec = LastError();
  } else if (S_ISDIR(st.st_mode)) {
    // Opening a directory read-only succeeds, so it has to be refused here.
    ec = {EISDIR, std::generic_category()};
  } else if (S_ISFIFO(st.st_mode)) {
    ec = FileErrc::fifo;
  } else if (S_ISSOCK(st.st_mode)) {
    ec = FileErrc::socket;
  } else if (!S_ISREG(st.st_mode)) {
    ec = FileErrc::device;
  } else if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    // Refuses by the reported size before reading anything; a file of exactly maxBytes passes. A
    // reported size of 0 proves little, as with files under /proc, so those go on to the loop and
    // its own limit.
    ec = FileErrc::too_large;
  } else {
    if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        ec = LastError();
        break;
      }
      if (n == 0) break;
      // A file still growing while it is read is held to the same limit.
      if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
        ec = FileErrc::too_large;
        break;
      }
      out.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  // Drops what was read before a failure, so a caller can't take part of a file for all of it.
  if (ec) out.clear();
  return ec;
}

// On success the caller owns `fd` and must close it; on failure it is negative. The process umask
// can take bits away from the mode.
std::error_code CreateNewFile(const std::filesystem::path& path, int& fd) {
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? LastError() : std::error_code{};
}

// Yields 16 characters, such as 20240305T070809Z. Fractions of a second are dropped, so two files
// moved aside within one second share a stamp, which is why AsideName adds numbers.
std::string AsideStamp(std::chrono::system_clock::time_point t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Tries the bare name, then "-1" up to "-9999". The name is only checked, not reserved, and is
// usable only when `ec` is clear.
std::filesystem::path AsideName(const std::filesystem::path& file, std::chrono::system_clock::time_point t,
                                const std::function<std::error_code(const std::filesystem::path&, bool&)>& exists,
                                std::error_code& ec) {
  const std::string base = file.string() + ".corrupt-" + AsideStamp(t);
  std::filesystem::path target = base;
  for (int n = 1;; ++n) {
    bool taken = false;
    // A failed check ends the search as well, since it can't tell whether the name is free.
    if ((ec = exists(target, taken)) || !taken) break;
    if (n > 9999) {
      ec = std::make_error_code(std::errc::file_exists);
      break;
    }
    target = base + "-" + std::to_string(n);
  }
  return target;
}

std::error_code PosixFileSystem::OpenForWrite(const std::filesystem::path& path, int& fd) {
  return CreateNewFile(path, fd);
}

std::error_code PosixFileSystem::WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    // A zero-byte write of a non-empty buffer would loop forever; the kernel
    // only does that when the device is out of room.
    if (n == 0) return {ENOSPC, std::generic_category()};
    // Moves past what the kernel took: if 4096 of 10000 bytes were written, the next round offers
    // the other 5904. Empty data succeeds without a write.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::error_code PosixFileSystem::Sync(int fd) {
  int r;
  do {
    r = ::fsync(fd);
  } while (r < 0 && errno == EINTR);
  return r < 0 ? LastError() : std::error_code{};
}

std::error_code PosixFileSystem::Close(int fd) {
  // Linux releases the descriptor even when close reports EINTR, so it is
  // never retried (a retry could close a descriptor another thread just got).
  return ::close(fd) < 0 ? LastError() : std::error_code{};
}

// Both names must be on the same file system, otherwise this fails with EXDEV; the same goes for
// Link.
std::error_code PosixFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) < 0 ? LastError() : std::error_code{};
}

std::error_code PosixFileSystem::Link(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::link(from.c_str(), to.c_str()) < 0 ? LastError() : std::error_code{};
}

// Syncing a file does not make its name durable; the folder holding the entry needs its own fsync.
// O_DIRECTORY makes anything but a folder fail at the open.
std::error_code PosixFileSystem::SyncDir(const std::filesystem::path& dir) {
  int fd;
  do {
    fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return LastError();
  std::error_code ec = Sync(fd);
  ::close(fd);
  return ec;
}

std::error_code PosixFileSystem::ReadFile(const std::filesystem::path& path, std::string& out) {
  return ReadRegularFile(path, out, kMaxReadBytes, false);
}

// Because lstat looks at the link itself, a link whose target is gone still counts as existing.
std::error_code PosixFileSystem::Exists(const std::filesystem::path& path, bool& exists) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    exists = true;
    return {};
  }
  // Also false when the lookup failed for another reason, such as EACCES, so test the returned
  // error before trusting the answer.
  exists = false;
  return errno == ENOENT ? std::error_code{} : LastError();
}

std::error_code PosixFileSystem::IsRegular(const std::filesystem::path& path, bool& regular) {
  struct stat st {};
  regular = false;
  if (::lstat(path.c_str(), &st) == 0) {
    regular = S_ISREG(st.st_mode);
    return {};
  }
  return errno == ENOENT ? std::error_code{} : LastError();
}

// Builds the path one part at a time: "/a/b" tries "/a", then "/a/b". Folders already there keep
// their mode, and those made before a failure stay.
std::error_code PosixFileSystem::CreateDirs(const std::filesystem::path& dir, unsigned mode) {
  std::filesystem::path partial;
  for (const auto& part : dir) {
    partial /= part;
    // Skips the root and the empty part that a trailing slash produces.
    if (part == partial.root_path() || part.empty()) continue;
    if (::mkdir(partial.c_str(), static_cast<mode_t>(mode)) == 0) continue;
    if (errno != EEXIST) return LastError();
    struct stat st {};
    // stat follows links, so a link to a folder is accepted as a folder.
    if (::stat(partial.c_str(), &st) < 0) return LastError();
    if (!S_ISDIR(st.st_mode)) return {ENOTDIR, std::generic_category()};
  }
  return {};
}

std::error_code PosixFileSystem::Remove(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
  return LastError();
}

// Closing the descriptor releases the lock; the lock file itself stays on disk for the next run.
DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

// Opens or creates the lock file, checks that it is regular, then asks for the lock. `fd_` is set
// only for Held; the other results close what was opened and explain themselves in `why_`.
// Acquiring the same folder again while holding it gives InUse, since flock treats each open as a
// separate holder.
DataDirLock::State DataDirLock::Acquire(const std::filesystem::path& dir) {
  const std::filesystem::path path = dir / kFileName;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int err = errno;
    // ELOOP means a symbolic link, stopped by O_NOFOLLOW; EISDIR means a folder, which can't be
    // opened for writing.
    if (err == ELOOP || err == EISDIR) {
      why_ = path.string() + " is not a regular file; remove it to let the game lock its save";
      return State::Refused;
    }
    why_ = path.string() + ": " + std::generic_category().message(err);
    return State::NoLock;
  }
  struct stat st {};
  if (::fstat(fd, &st) < 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why_ = path.string() + " is not a regular file; remove it to let the game lock its save";
    return State::Refused;
  }
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      std::string holder;
      char buf[32] = {};
      ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
      if (n > 0) holder = std::string(buf, static_cast<std::size_t>(n));
      while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
      // The text is quoted only if it is all digits; the file may still be empty when the holder
      // has just taken the lock.
      const bool digits = !holder.empty() && holder.find_first_not_of("0123456789") == std::string::npos;
      why_ = "the save in " + dir.string() + " is in use by another trawl" +
             (digits ? " (process " + holder + ")" : std::string());
      ::close(fd);
      return State::InUse;
    }
    // A file system without locks: nothing to take, and nothing to wait for.
    ::close(fd);
    why_ = path.string() + ": " + std::generic_category().message(err);
    return State::NoLock;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Runs only once the lock is held, so the id is the holder's. Without the truncation, "99"
  // written over "12345" would leave "45" on a second line. A failure is ignored because the lock
  // works without the id.
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  fd_ = fd;
  return State::Held;
}

FileSystem& RealFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace trawl
