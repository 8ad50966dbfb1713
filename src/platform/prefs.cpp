#include "platform/prefs.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <set>
#include <utility>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/crc32.h"

namespace trawl {
namespace {

using nlohmann::json;

// Messages may quote bytes from a damaged file; keep them printable.
std::string Printable(std::string_view text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string Quoted(const std::string& key) {
  return json(key).dump(-1, ' ', true, json::error_handler_t::replace);
}

// Reads the one shape this store writes, a flat object of integers and
// strings, one key at a time: a value of another kind (a boolean, a float, a
// nested array...) is left out with a note and the other keys still load, so
// one hand-edited value never costs the rest. Only what makes the whole text
// unknowable (not JSON, a duplicate key, a top level that is no object)
// rejects it. The library's reader is iterative, so skipping a nested value
// of any depth never grows the stack.
class StoreReader final : public nlohmann::json_sax<json> {
 public:
  Prefs::Entries entries;
  std::map<std::string, std::string> originals;  // clamped key -> its number as written
  std::string error;
  std::vector<std::string> notes;
  bool lossy = false;  // a value was clamped or left out

  bool null() override { return Scalar("null"); }
  bool boolean(bool b) override { return Scalar(b ? "the boolean true" : "the boolean false"); }
  bool number_integer(number_integer_t v) override { return Int(std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Int(std::to_string(v)); }
  bool number_float(number_float_t, const string_t& literal) override {
    // The lexer hands integers too long for 64 bits over as floats.
    if (literal.find_first_of(".eE") == std::string::npos) return Int(literal);
    return Scalar("the non-integer number " + Printable(literal));
  }
  bool string(string_t& s) override {
    if (depth_ == 0) return Wrong("a string");
    if (depth_ == 1) entries.emplace(std::move(key_), std::move(s));
    return true;
  }
  bool binary(binary_t&) override { return Scalar("binary data"); }
  bool start_object(std::size_t) override { return Open("an object"); }
  bool key(string_t& k) override {
    if (depth_ != 1) return true;
    if (entries.count(k) || seen_.count(k)) {
      error = "the key " + Quoted(k) + " appears twice";
      return false;
    }
    key_ = std::move(k);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open("an array"); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    std::string what = ex.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
      what.erase(0, close + 2);
    error = "not valid JSON: " + Printable(what);
    return false;
  }

 private:
  bool Wrong(const std::string& what) {
    error = "the top level is " + what + ", expected an object";
    return false;
  }
  // A value the store cannot hold: noted and left out.
  bool LeaveOut(const std::string& what) {
    notes.push_back("the value of " + Quoted(key_) + " is " + what + ", expected an integer or a string; left out");
    seen_.insert(std::move(key_));
    lossy = true;
    return true;
  }
  bool Scalar(const std::string& what) {
    if (depth_ == 0) return Wrong(what);
    return depth_ == 1 ? LeaveOut(what) : true;
  }
  bool Open(const std::string& what) {
    if (depth_ == 0 && what == "an object") {  // the store itself
      depth_ = 1;
      return true;
    }
    if (depth_ == 0) return Wrong(what);
    if (depth_ == 1) LeaveOut(what);
    ++depth_;
    return true;
  }
  bool Close() {
    --depth_;
    return true;
  }
  // Any integer, however long, is clamped to the int range: a number too big
  // for its slot is that key's problem only. The text as written is kept in
  // `originals`.
  bool Int(const std::string& literal) {
    if (depth_ == 0) return Wrong("a number");
    if (depth_ > 1) return true;
    constexpr long long lo = std::numeric_limits<int>::min();
    constexpr long long hi = std::numeric_limits<int>::max();
    // Eleven characters hold every int ("-2147483648") and never overflow a long long.
    const bool fits = literal.size() <= 11;
    const long long v = fits ? std::stoll(literal) : 0;
    if (!fits || v < lo || v > hi) {
      int clamped = literal[0] == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
      notes.push_back("the value of " + Quoted(key_) + " (" + literal + ") is out of the int range; using " +
                      std::to_string(clamped));
      originals.emplace(key_, literal);
      lossy = true;
      entries.emplace(std::move(key_), clamped);
    } else {
      entries.emplace(std::move(key_), static_cast<int>(v));
    }
    return true;
  }

  int depth_ = 0;
  std::string key_;
  std::set<std::string> seen_;  // keys whose value was left out
};

// What ChecksumText makes; a string of this shape under another key means the
// checksum key's own name was damaged.
bool LooksLikeChecksum(const std::string& text) {
  if (text.size() != 14 || text.rfind("crc32:", 0) != 0) return false;
  return text.find_first_not_of("0123456789abcdef", 6) == std::string::npos;
}

json AsJson(const Prefs::Entries& entries) {
  json doc = json::object();
  for (const auto& [key, value] : entries) {
    if (const int* i = std::get_if<int>(&value))
      doc[key] = *i;
    else
      doc[key] = std::get<std::string>(value);
  }
  return doc;
}

bool LinkUnsupported(std::error_code ec) {
  int e = ec.value();
  return e == EPERM || e == EXDEV || e == ENOTSUP || e == EOPNOTSUPP || e == EMLINK || e == ENOSYS;
}

}  // namespace

Prefs::Prefs(std::filesystem::path dataDir, FileSystem& fs)
    : dir_(std::move(dataDir)),
      fs_(fs),
      logger_([](LogLevel level, const std::string& message) { Log::Write(level, "prefs: " + message); }),
      clock_([] { return std::chrono::system_clock::now(); }) {}

std::string Prefs::ChecksumText(const Entries& entries) {
  Entries rest = entries;
  rest.erase(kChecksumKey);
  const std::string text = AsJson(rest).dump(-1, ' ', false, json::error_handler_t::replace);
  return Crc32Text(Crc32(0, text));
}

std::filesystem::path Prefs::TempPath() const { return dir_ / ("prefs.json." + std::to_string(::getpid()) + ".tmp"); }
std::filesystem::path Prefs::BackupTempPath() const {
  return dir_ / ("prefs.json.bak." + std::to_string(::getpid()) + ".tmp");
}

std::optional<std::string> Prefs::OriginalText(const std::string& key) const {
  auto it = originals_.find(key);
  if (it == originals_.end()) return std::nullopt;
  return it->second;
}

void Prefs::SetLogger(LogSink logger) { logger_ = std::move(logger); }
void Prefs::SetClock(Clock clock) { clock_ = std::move(clock); }

void Prefs::Log(LogLevel level, const std::string& message) const {
  if (logger_) logger_(level, message);
}

void Prefs::Problem(std::string message) {
  Log(LogLevel::Warning, message);
  problems_.push_back(std::move(message));
}

// ---- the store ----

int Prefs::GetInt(const std::string& key, int def) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return def;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : def;
}

std::string Prefs::GetString(const std::string& key, const std::string& def) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return def;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

std::string Prefs::Utf8Checked(std::string text, const std::string& what) const {
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  if (ascii) return text;
  try {
    (void)json(text).dump();
    return text;
  } catch (const json::type_error&) {
  }
  std::string fixed =
      json::parse(json(text).dump(-1, ' ', false, json::error_handler_t::replace)).get<std::string>();
  Log(LogLevel::Warning, what + " " + Printable(text) + " is not valid UTF-8; stored as " + Printable(fixed));
  return fixed;
}

bool Prefs::Reserved(const std::string& key) const {
  if (key != kChecksumKey) return false;
  Log(LogLevel::Error, std::string("the key \"") + kChecksumKey + "\" is reserved for the file's checksum; not stored");
  return true;
}

void Prefs::SetInt(const std::string& key, int value) {
  std::string k = Utf8Checked(key, "the key");
  if (Reserved(k)) return;
  entries_.insert_or_assign(std::move(k), value);
  dirty_ = true;
}

void Prefs::SetString(const std::string& key, std::string value) {
  std::string k = Utf8Checked(key, "the key");
  if (Reserved(k)) return;
  std::string v = Utf8Checked(std::move(value), "the value of " + Printable(k));
  entries_.insert_or_assign(std::move(k), std::move(v));
  dirty_ = true;
}

bool Prefs::HasKey(const std::string& key) const { return entries_.count(key) != 0; }
void Prefs::DeleteKey(const std::string& key) {
  if (entries_.erase(key)) dirty_ = true;
}
void Prefs::DeleteAll() {
  if (!entries_.empty()) dirty_ = true;
  entries_.clear();
}

// ---- loading ----

Prefs::FileState Prefs::LoadFile(const std::filesystem::path& path, Entries& out, std::string& why) {
  std::string bytes;
  if (std::error_code ec = fs_.ReadFile(path, bytes)) {
    // A path through a plain file cannot hold a file either: nothing to keep.
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return FileState::Missing;
    if (ec == std::errc::too_many_symbolic_link_levels) {
      // Never followed: a save through it would write wherever it points.
      why = "is a symbolic link, which the store never makes";
      return FileState::Link;
    }
    if (ec.category() == FileCategory()) {
      // Nothing this store wrote, and reading on would hang or fill memory.
      why = ec.message();
      return FileState::Damaged;
    }
    why = "cannot be read (" + ec.message() + ")";
    return ec == std::errc::is_a_directory ? FileState::Directory : FileState::Unreadable;
  }
  if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) {
    why = bytes.empty() ? "the file is empty" : "the file holds only whitespace";
    return FileState::Damaged;
  }
  // The JSON reader would take a NUL as the end of the text; zeros are what a
  // crash on some file systems leaves in a file, so they mean damage.
  if (auto nul = bytes.find('\0'); nul != std::string::npos) {
    why = "a NUL byte at offset " + std::to_string(nul);
    return FileState::Damaged;
  }
  StoreReader reader;
  if (!json::sax_parse(bytes, &reader, json::input_format_t::json, true, false)) {
    why = reader.error.empty() ? "not valid JSON" : reader.error;
    return FileState::Damaged;
  }
  // The checksum catches what parses but is not what was written: a flipped
  // bit in a key name, a digit, or a string. It covers the values as read, so
  // a value of the store's own that was clamped or left out fails it, while a
  // key added by hand beside a checksum costs only itself.
  if (auto sum = reader.entries.find(kChecksumKey); sum != reader.entries.end()) {
    const std::string* stored = std::get_if<std::string>(&sum->second);
    if (!stored) {
      why = std::string("the checksum under \"") + kChecksumKey + "\" is not a string";
      return FileState::Damaged;
    }
    const std::string wanted = ChecksumText(reader.entries);
    if (*stored != wanted) {
      why = "the checksum " + Printable(*stored) + " does not match the content (" + wanted + ")";
      return FileState::Damaged;
    }
    reader.entries.erase(sum);
  } else {
    for (const auto& [key, value] : reader.entries) {
      const std::string* text = std::get_if<std::string>(&value);
      if (text && LooksLikeChecksum(*text)) {
        why = "the checksum is under the key " + Quoted(key) + " instead of \"" + kChecksumKey +
              "\", so the file's key names are damaged";
        return FileState::Damaged;
      }
    }
  }
  out = std::move(reader.entries);
  if (!reader.lossy) return FileState::Loaded;
  // Some values could not be taken as they are: the rest is used, and the
  // file as written is kept beside it, since the next save drops them.
  for (std::size_t i = 0; i < reader.notes.size(); ++i) why += (i ? "; " : "") + reader.notes[i];
  for (auto& [key, literal] : reader.originals) originals_.insert_or_assign(key, std::move(literal));
  std::error_code ec;
  std::filesystem::path copy = AsideName(path, ec);
  if (!ec && WriteDurably(copy, bytes, "a copy of the file as it was", false))
    why += "; the rest is used and the file as it was is kept as " + copy.string();
  else
    why += "; the rest is used, but the file as it was could not be kept aside";
  saveError_.clear();  // about the copy, not a save
  return FileState::Partial;
}

std::filesystem::path Prefs::AsideName(const std::filesystem::path& path, std::error_code& ec) {
  return trawl::AsideName(
      path, clock_(), [this](const std::filesystem::path& p, bool& taken) { return fs_.Exists(p, taken); }, ec);
}

bool Prefs::MoveAsideDuringSave(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path target = AsideName(path, ec);
  if (!ec) ec = fs_.Rename(path, target);
  if (ec) {
    Log(LogLevel::Error, path.string() + " is not a file this store made, so saving cannot use that name, and it could not be moved aside to " +
                             target.string() + " (" + ec.message() + ")");
    return false;
  }
  Log(LogLevel::Warning, path.string() + " is not a file this store made, so saving cannot use that name; moved aside to " + target.string());
  return true;
}

void Prefs::SweepTemporaries() {
  // Files being written are named "prefs.json.<pid>.tmp" and
  // "prefs.json.bak.<pid>.tmp" (older versions: without the pid). Any found at
  // load are a crashed run's leftovers: a file is dropped, anything else (a
  // folder, a link, a FIFO) is moved aside like other stray entries.
  std::error_code ec;
  std::vector<std::filesystem::path> found;
  for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name == "prefs.json.tmp" ||
        (name.size() > 15 && name.rfind("prefs.json.", 0) == 0 && name.compare(name.size() - 4, 4, ".tmp") == 0))
      found.push_back(it->path());
  }
  for (const auto& path : found) {
    bool regular = false;
    if (fs_.IsRegular(path, regular)) continue;
    // Not the store's data: one that cannot be moved is only in its own way,
    // so it costs a warning, never the right to save.
    if (regular)
      fs_.Remove(path);
    else
      MoveAsideDuringSave(path);
  }
}

void Prefs::MoveAside(const std::filesystem::path& path, const std::string& why) {
  std::error_code ec;
  std::filesystem::path target = AsideName(path, ec);
  if (!ec) ec = fs_.Rename(path, target);
  if (ec) {
    poison_ = path.string() + " is damaged and could not be moved aside";
    Problem(path.string() + ": " + why + "; could not move it aside to " + target.string() + " (" + ec.message() +
            "), so it is left in place and saving is disabled");
    return;
  }
  Problem(path.string() + ": " + why + "; moved aside to " + target.string());
}

bool Prefs::Load() {
  entries_.clear();
  problems_.clear();
  poison_.clear();
  saveError_.clear();
  loaded_ = true;
  dirty_ = false;

  originals_.clear();
  SweepTemporaries();

  const std::filesystem::path main = MainPath();
  const std::filesystem::path bak = BackupPath();
  Entries data;
  std::string why;
  FileState mainState = LoadFile(main, data, why);
  switch (mainState) {
    case FileState::Loaded:
      entries_ = std::move(data);
      return true;
    case FileState::Partial:
      entries_ = std::move(data);
      Problem(main.string() + ": " + why);
      // Written back soon, so the next start reads a clean file.
      dirty_ = true;
      return false;
    case FileState::Missing:
      break;
    case FileState::Damaged:
    case FileState::Link:
      MoveAside(main, why);
      break;
    case FileState::Unreadable:
    case FileState::Directory:
      // Its contents are unknown and may be newer than the backup: never
      // replace it, but let the game run on the backup meanwhile.
      poison_ = main.string() + " " + why;
      Problem(main.string() + ": " + why + "; it is left untouched and saving is disabled");
      break;
  }

  data.clear();
  why.clear();
  FileState bakState = LoadFile(bak, data, why);
  switch (bakState) {
    case FileState::Loaded:
    case FileState::Partial:
      entries_ = std::move(data);
      Problem(mainState == FileState::Missing
                  ? main.string() + " is missing; using its backup " + bak.string()
                  : "using the backup " + bak.string());
      if (bakState == FileState::Partial) {
        Problem(bak.string() + ": " + why);
        dirty_ = true;
      }
      break;
    case FileState::Missing:
      break;
    case FileState::Damaged:
    case FileState::Link:
      MoveAside(bak, why);
      break;
    case FileState::Directory:
      // Nothing a save wrote: a save only ever renames a file to this name.
      MoveAside(bak, "is a directory");
      break;
    case FileState::Unreadable:
      poison_ = bak.string() + " " + why;
      Problem(bak.string() + ": " + why + "; it is left untouched and saving is disabled");
      break;
  }
  return problems_.empty();
}

// ---- saving ----
//
// The order keeps a complete prefs.json under its name at every instant:
//   1. write prefs.json.tmp, fsync, close (a crash leaves at most a stray tmp)
//   2. hard-link the current prefs.json as prefs.json.bak.tmp and rename that
//      over prefs.json.bak (so a .bak exists throughout too; a copy stands in
//      where the file system has no hard links)
//   3. rename prefs.json.tmp over prefs.json (atomic: old or new, never half)
//   4. fsync the directory so the renames survive a power cut
// Any failure before step 3 leaves prefs.json untouched; after it, the new
// file is in place and the failure only means its durability is unconfirmed.

bool Prefs::Fail(const std::string& step, const std::filesystem::path& path, std::error_code ec) {
  saveError_ = ec.message();
  // "No such file or directory" about a data dir that exists, or "File
  // exists" about one that does not, hides the real cause; find it.
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::file_exists || ec == std::errc::not_a_directory ||
      ec == std::errc::too_many_symbolic_link_levels) {
    if (std::string why = DataDirProblem(dir_); !why.empty()) saveError_ = why;
  }
  Log(LogLevel::Error, "saving " + MainPath().string() + " failed: " + step + " " + path.string() + ": " + saveError_);
  return false;
}

bool Prefs::WriteDurably(const std::filesystem::path& path, std::string_view text, const std::string& what,
                         bool ownName) {
  int fd = -1;
  std::error_code opened = fs_.OpenForWrite(path, fd);
  if (opened == std::errc::file_exists && ownName) {
    // A temporary name this process uses: what is there was left by a crash
    // (a file to replace) or put there by something else (a folder, a link, a
    // FIFO: moved aside, never written through).
    bool regular = false;
    std::error_code ec = fs_.IsRegular(path, regular);
    if (!ec && (regular ? !fs_.Remove(path) : MoveAsideDuringSave(path))) opened = fs_.OpenForWrite(path, fd);
  }
  // Only a file this call made is removed: after EEXIST the name is someone else's.
  if (opened) return Fail("opening " + what, path, opened);
  std::error_code ec = fs_.WriteAll(fd, text);
  std::string step = "writing " + what;
  if (!ec) {
    ec = fs_.Sync(fd);
    step = "flushing " + what;
  }
  if (ec) {
    fs_.Close(fd);
    fs_.Remove(path);
    return Fail(step, path, ec);
  }
  if ((ec = fs_.Close(fd))) {
    fs_.Remove(path);
    return Fail("closing " + what, path, ec);
  }
  return true;
}

bool Prefs::Backup() {
  const std::filesystem::path main = MainPath();
  const std::filesystem::path bak = BackupPath();
  const std::filesystem::path bakTmp = BackupTempPath();
  bool exists = false;
  if (std::error_code ec = fs_.Exists(main, exists)) return Fail("checking", main, ec);
  if (!exists) return true;  // first save, or the old file was moved aside as damaged
  if (std::error_code ec = fs_.Remove(bakTmp)) {
    if (ec != std::errc::is_a_directory || !MoveAsideDuringSave(bakTmp)) return Fail("removing the stale", bakTmp, ec);
  }
  std::error_code ec = fs_.Link(main, bakTmp);
  if (ec && LinkUnsupported(ec)) {
    std::string bytes;
    if ((ec = fs_.ReadFile(main, bytes))) return Fail("reading for the backup", main, ec);
    if (!WriteDurably(bakTmp, bytes, "the backup copy")) return false;
  } else if (ec) {
    return Fail("linking the backup", bakTmp, ec);
  }
  // A link or FIFO there would be replaced without a trace: keep it aside
  // like any stray entry (a folder there makes the rename fail, below).
  bool regular = false, there = false;
  if ((ec = fs_.IsRegular(bak, regular)) || (!regular && (ec = fs_.Exists(bak, there)))) {
    fs_.Remove(bakTmp);
    return Fail("checking", bak, ec);
  }
  if (there && !regular && !MoveAsideDuringSave(bak)) {
    fs_.Remove(bakTmp);
    saveError_ = "the backup's name is taken by something that cannot be moved aside";
    return false;
  }
  ec = fs_.Rename(bakTmp, bak);
  if (ec == std::errc::is_a_directory && MoveAsideDuringSave(bak)) ec = fs_.Rename(bakTmp, bak);
  if (ec) {
    fs_.Remove(bakTmp);
    return Fail("renaming the backup over", bak, ec);
  }
  // When a save failed after this step last time, the backup already is the
  // current file, and renaming one link of a file over another leaves both.
  if ((ec = fs_.Remove(bakTmp))) return Fail("removing", bakTmp, ec);
  return true;
}

bool Prefs::Save() {
  const std::filesystem::path main = MainPath();
  if (!loaded_) {
    saveError_ = "the saved progress was never read";
    Log(LogLevel::Error, "refusing to save " + main.string() + ": Load() was never called, so what it would replace is unknown");
    return false;
  }
  if (!poison_.empty()) {
    // The player needs the file's name, not the folder it is in.
    saveError_ = poison_;
    for (std::string prefix = (dir_ / "").string(); saveError_.rfind(prefix, 0) == 0;) saveError_.erase(0, prefix.size());
    Log(LogLevel::Error, "refusing to save " + main.string() + ": " + poison_);
    return false;
  }

  json doc = AsJson(entries_);
  doc[kChecksumKey] = ChecksumText(entries_);
  // Keys come out sorted (std::map), so the same store always makes the same file.
  std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

  bool dirExists = false;
  if (std::error_code ec = fs_.Exists(dir_, dirExists)) return Fail("checking the data dir", dir_, ec);
  if (!dirExists) {
    if (std::error_code ec = fs_.CreateDirs(dir_, 0700)) return Fail("creating the data dir", dir_, ec);
    std::filesystem::path parent = dir_.parent_path();
    if (parent.empty()) parent = ".";
    if (std::error_code ec = fs_.SyncDir(parent)) return Fail("flushing the directory", parent, ec);
  }

  const std::filesystem::path tmp = TempPath();
  if (!WriteDurably(tmp, text, "the new file")) return false;
  if (!Backup()) {
    fs_.Remove(tmp);
    return false;
  }
  if (std::error_code ec = fs_.Rename(tmp, main)) {
    fs_.Remove(tmp);
    return Fail("renaming the new file over", main, ec);
  }
  // The new file is in place: what is in memory is on disk, even if the
  // directory flush below fails (that only leaves its durability unconfirmed).
  dirty_ = false;
  if (std::error_code ec = fs_.SyncDir(dir_)) return Fail("flushing the directory", dir_, ec);
  saveError_.clear();
  return true;
}

std::string DataDirProblem(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  fs::path partial;
  fs::path deepest;  // the deepest part that exists
  for (const auto& part : dir) {
    partial /= part;
    if (part.empty() || part == partial.root_path()) continue;
    std::error_code ec;
    fs::file_status st = fs::symlink_status(partial, ec);
    if (st.type() == fs::file_type::not_found) break;
    if (ec) return partial.string() + ": " + ec.message();
    if (st.type() == fs::file_type::symlink) {
      fs::path target = fs::read_symlink(partial, ec);
      fs::file_status to = fs::status(partial, ec);
      if (to.type() == fs::file_type::not_found)
        return partial.string() + " is a symbolic link to " + target.string() + ", which does not exist";
      if (ec) return partial.string() + " is a symbolic link to " + target.string() + " (" + ec.message() + ")";
      if (to.type() != fs::file_type::directory)
        return partial.string() + " is a symbolic link to " + target.string() + ", which is not a directory";
    } else if (st.type() != fs::file_type::directory) {
      return partial.string() + (st.type() == fs::file_type::regular ? " is a file" : " is not a directory") +
             ", so it cannot hold the data dir";
    }
    deepest = partial;
  }
  if (deepest.empty()) return {};
  // Writing needs write and search permission on the data dir itself, or on
  // the deepest existing folder above it when the rest is still to be made.
  if (::access(deepest.c_str(), W_OK | X_OK) != 0)
    return deepest.string() + " is not writable (" + std::generic_category().message(errno) + ")";
  return {};
}

}  // namespace trawl
