// The prefs file reader: any bytes as prefs.json. Whatever it accepts must
// save and read back as the very same store (checksum included), and nothing
// it is given may crash it, hang it or grow its stack.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/prefs.h"

namespace {

using namespace trawl;

// Files in memory; handles are indexes into `open`.
class MemoryFileSystem final : public FileSystem {
 public:
  std::map<std::filesystem::path, std::string> files;
  std::map<int, std::filesystem::path> open;
  int next = 3;

  static std::error_code Err(int e) { return {e, std::generic_category()}; }
  // Creates only: a path already present gives EEXIST and leaves both its bytes and fd untouched,
  // so no open ever truncates a file.
  std::error_code OpenForWrite(const std::filesystem::path& path, int& fd) override {
    if (files.count(path)) return Err(EEXIST);
    fd = next++;
    open[fd] = path;
    files[path].clear();
    return {};
  }
  std::error_code WriteAll(int fd, std::string_view data) override {
    // A handle stands for a path, not for the bytes, so a file renamed away while open would be
    // created anew under its old name by the next write. at() throws on a handle that was closed
    // or never opened.
    files[open.at(fd)].append(data);
    return {};
  }
  std::error_code Sync(int) override { return {}; }
  std::error_code Close(int fd) override {
    open.erase(fd);
    return {};
  }
  // Replaces an existing target. The bytes are moved out before the erase, which ends the
  // iterator's life.
  std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    auto it = files.find(from);
    if (it == files.end()) return Err(ENOENT);
    std::string bytes = std::move(it->second);
    files.erase(it);
    files[to] = std::move(bytes);
    return {};
  }
  // Unlike Rename, this refuses an existing target. The new name gets its own copy of the bytes,
  // so later writes to one name do not show in the other.
  std::error_code Link(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (!files.count(from)) return Err(ENOENT);
    if (files.count(to)) return Err(EEXIST);
    files[to] = files[from];
    return {};
  }
  std::error_code SyncDir(const std::filesystem::path&) override { return {}; }
  std::error_code ReadFile(const std::filesystem::path& path, std::string& out) override {
    auto it = files.find(path);
    if (it == files.end()) return Err(ENOENT);
    out = it->second;
    return {};
  }
  std::error_code Exists(const std::filesystem::path& path, bool& exists) override {
    // No directories are stored, so the one that Quiet passes to Prefs is answered for by name.
    exists = files.count(path) != 0 || path == "/fuzz";
    return {};
  }
  std::error_code IsRegular(const std::filesystem::path& path, bool& regular) override {
    regular = files.count(path) != 0;
    return {};
  }
  std::error_code CreateDirs(const std::filesystem::path&, unsigned) override { return {}; }
  std::error_code Remove(const std::filesystem::path& path) override {
    files.erase(path);
    return {};
  }
};

Prefs Quiet(MemoryFileSystem& fs) {
  Prefs p("/fuzz", fs);
  p.SetLogger([](LogLevel, const std::string&) {});
  // A fixed time keeps a run repeatable: the same input meets the same clock.
  p.SetClock([] { return std::chrono::system_clock::from_time_t(1700000000); });
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFileSystem fs;
  fs.files["/fuzz/prefs.json"] = std::string(reinterpret_cast<const char*>(data), size);
  Prefs p = Quiet(fs);
  const bool clean = p.Load();
  if (!clean) {
    // Rejected: the bytes must have been kept aside, never dropped.
    bool kept = false;
    // Only the start of the name is checked, but the bytes must match the input in full.
    for (const auto& [path, bytes] : fs.files)
      kept = kept || (path.filename().string().rfind("prefs.json.corrupt-", 0) == 0 &&
                      bytes == std::string(reinterpret_cast<const char*>(data), size));
    if (!kept) std::abort();
    return 0;
  }
  if (p.HasKey(Prefs::kChecksumKey)) std::abort();
  // Copied before the extra key goes in, so the expected result rests on what Load produced.
  const Prefs::Entries loaded = p.All();
  p.SetInt("fuzz.extra", 1);
  if (!p.Save()) std::abort();
  Prefs back = Quiet(fs);
  if (!back.Load()) std::abort();
  Prefs::Entries want = loaded;
  // Overwrites as SetInt does: if the input already held this key with 5, both sides now hold 1.
  want["fuzz.extra"] = 1;
  if (back.All() != want) std::abort();
  return 0;
}
