#pragma once
// The player's preferences and progress: ints and strings by key, kept in
// `<dataDir>/prefs.json` and saved so that a crash, a full disk or a damaged
// file never costs more than the changes since the last good save.
//
// Files in the data dir:
//   prefs.json                  one JSON object, keys sorted, ints as JSON
//                               integers, strings as JSON strings
//   prefs.json.bak              the previous good prefs.json
//   prefs.json.<pid>.tmp,       files being written, named for the process
//   prefs.json.bak.<pid>.tmp    writing them; left behind only by a crash, and
//                               removed by the next Load
//   <name>.corrupt-<UTC time>   a damaged prefs.json / prefs.json.bak moved aside
//                               (time as YYYYmmddTHHMMSSZ, "-N" added if taken);
//                               never deleted by the game
//
// Load takes each key of the file on its own:
//   - integers of any length are taken, clamped to the int range (the number
//     as written stays readable through OriginalText);
//   - a value of another kind (floats such as 1.5, 1.0 or 1e3, true/false,
//     null, arrays, nested objects of any depth) is left out;
// and when either happened the rest is used, the file as it was is copied
// aside as <name>.corrupt-<time>, the problem is reported, and the store is
// marked dirty so the next save writes a clean file. The whole file is
// damage when it is not one JSON object, holds a duplicate key (which value
// was meant is unknowable, and this store never writes one), comments,
// invalid UTF-8, text after the object other than whitespace, or is empty.
// A UTF-8 byte order mark before the object is skipped.
//
// Only regular files are read, never through a symbolic link, without
// blocking, and up to FileSystem::kMaxReadBytes: a FIFO, a device or a larger
// file where prefs.json or prefs.json.bak should be is damage, and a link
// there is a stray entry; both are moved aside (a link as the link itself,
// its target untouched). Files are written under names created anew with
// O_EXCL, so no link or file put in the way is ever written through.
//
// Every file this store writes carries a CRC-32 of its content under the
// reserved key "_checksum" (see ChecksumText), which HasKey, All() and the
// getters never show and the setters refuse. A file whose checksum does not
// match (over the values as read, so a value of the file's own that was
// clamped or left out fails it), or that lost the key but still holds its
// value under a damaged name, is damage. A file
// without one (written before checksums, or edited by hand with the key
// removed) loads as written.
// A rejected file is moved aside, reported in LoadProblems(), and the backup
// is tried the same way. A missing prefs.json with a backup present loads the
// backup (a crash can leave exactly that after recovering from damage).
//
// A file that exists but cannot be read (EACCES, EIO, a directory in its
// place...), or a damaged one that could not be moved aside, poisons the
// store: its contents are unknown, so Save refuses (logs, returns false)
// rather than replace or back it up over anything, until a later Load finds
// the files readable. The store still holds the best data found (the backup,
// if that was readable) so the game can run.
//
// A directory, link or other entry where prefs.json.bak or a file being
// written should be (left by a tool or a mistake) is moved aside like a
// damaged file, so it cannot make every save fail.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/file_system.h"
#include "platform/log.h"

namespace trawl {

class Prefs {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  using Value = std::variant<int, std::string>;
  using Entries = std::map<std::string, Value>;

  // The reserved key holding the file's checksum.
  static constexpr const char* kChecksumKey = "_checksum";
  // "crc32:" and 8 lowercase hex digits: the CRC-32 (zlib's) of the entries
  // other than the checksum as compact JSON, keys sorted, no spaces.
  static std::string ChecksumText(const Entries& entries);

  // Does no I/O; call Load() before use.
  explicit Prefs(std::filesystem::path dataDir, FileSystem& fs = RealFileSystem());

  // Replaces the store with what is on disk. Returns true when nothing was
  // wrong (both files missing counts as fine: a fresh store); false when
  // LoadProblems() has something to say. The store is usable either way.
  bool Load();

  // A key holding the other type reads as absent (the default is returned).
  int GetInt(const std::string& key, int def = 0) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  // Keys and strings must be UTF-8 (JSON can hold nothing else): invalid
  // sequences are replaced by U+FFFD, with a warning, so what the store
  // returns is always what a later Load will return.
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, std::string value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  const Entries& All() const { return entries_; }

  // Writes the store durably (see prefs.cpp for the order of steps). Returns
  // false, logging the failed step and the OS error, when anything failed or
  // when the store is poisoned or was never loaded; the old file stays intact
  // and the data stays in memory, so calling Save again retries in full.
  bool Save();
  // Why the last Save failed, short enough to show a player ("No space left
  // on device"); empty after a save that worked.
  const std::string& SaveError() const { return saveError_; }
  // Whether something was set or deleted since the last Load or good Save.
  bool Dirty() const { return dirty_; }

  // One message per damaged or unreadable file found by the last Load,
  // naming the file and what was wrong.
  const std::vector<std::string>& LoadProblems() const { return problems_; }
  // True when Save will refuse to write (see the top of this file).
  bool Poisoned() const { return !poison_.empty(); }

  // Default: the log (platform/log.h), as "prefs: <message>".
  void SetLogger(LogSink logger);
  // The time used to name files moved aside; the system clock by default.
  void SetClock(Clock clock);

  const std::filesystem::path& DataDir() const { return dir_; }
  std::filesystem::path MainPath() const { return dir_ / "prefs.json"; }
  std::filesystem::path BackupPath() const { return dir_ / "prefs.json.bak"; }
  // This process's names for the files being written, so two processes on
  // one data dir never write into each other's half-written file.
  std::filesystem::path TempPath() const;
  std::filesystem::path BackupTempPath() const;

  // The number as written in the file for a key whose value was clamped to
  // the int range at the last Load ("4294967296"), or nothing.
  std::optional<std::string> OriginalText(const std::string& key) const;

 private:
  // Partial: loaded, but some values were clamped or left out.
  enum class FileState { Loaded, Partial, Missing, Damaged, Unreadable, Directory, Link };
  FileState LoadFile(const std::filesystem::path& path, Entries& out, std::string& why);
  void MoveAside(const std::filesystem::path& path, const std::string& why);
  bool MoveAsideDuringSave(const std::filesystem::path& path);
  void SweepTemporaries();
  std::filesystem::path AsideName(const std::filesystem::path& path, std::error_code& ec);
  bool Reserved(const std::string& key) const;
  bool Backup();
  // `ownName`: a name only this process writes, so a file found there is a
  // crashed run's leftover to replace; otherwise anything there is kept.
  bool WriteDurably(const std::filesystem::path& path, std::string_view text, const std::string& what,
                    bool ownName = true);
  bool Fail(const std::string& step, const std::filesystem::path& path, std::error_code ec);
  void Problem(std::string message);
  void Log(LogLevel level, const std::string& message) const;
  std::string Utf8Checked(std::string text, const std::string& what) const;

  std::filesystem::path dir_;
  FileSystem& fs_;
  LogSink logger_;
  Clock clock_;
  Entries entries_;
  std::map<std::string, std::string> originals_;
  std::vector<std::string> problems_;
  std::string poison_;  // why Save must refuse; empty when it may write
  std::string saveError_;
  bool loaded_ = false;
  bool dirty_ = false;
};

// Why `dir` cannot hold the data dir, naming the path and the cause (a
// dangling symbolic link, a file in the way, a missing permission...), or an
// empty string when nothing in the way can be found. Read-only.
std::string DataDirProblem(const std::filesystem::path& dir);

}  // namespace trawl
