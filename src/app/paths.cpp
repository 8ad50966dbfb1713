#include "app/paths.h"

#include <cstdlib>
#include <system_error>

#include "platform/prefs.h"

namespace trawl {
namespace fs = std::filesystem;

namespace {
bool IsDir(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

// An unset or empty variable reads as absent, as the XDG rules ask.
std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}
}  // namespace

fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path();
}

std::vector<fs::path> WindowModuleCandidates(const fs::path& exeDir) {
  if (exeDir.empty()) return {};
  return {exeDir / TRAWL_WINDOW_MODULE_NAME, (exeDir / TRAWL_WINDOW_MODULE_INSTALLED).lexically_normal()};
}

fs::path DefaultContentDir() {
  // An installed game finds its content beside its binary (prefix/bin ->
  // prefix/share), wherever the prefix was moved; a build tree uses the
  // source tree's content.
  fs::path exeDir = ExecutableDir();
  fs::path installed = exeDir.empty() ? fs::path() : (exeDir / ".." / "share" / "trawl" / "content").lexically_normal();
  if (!installed.empty() && IsDir(installed)) return installed;
#ifdef TRAWL_SOURCE_CONTENT
  if (IsDir(TRAWL_SOURCE_CONTENT)) return TRAWL_SOURCE_CONTENT;
#endif
#ifdef TRAWL_INSTALL_CONTENT
  if (IsDir(TRAWL_INSTALL_CONTENT)) return TRAWL_INSTALL_CONTENT;
#endif
  return installed.empty() ? fs::path("content") : installed;
}

fs::path ResolveDataDir(const std::optional<std::string>& flag, std::string* error) {
  fs::path dir;
  if (flag) {
    if (flag->empty()) {
      *error = "--data-dir: the directory name is empty";
      return {};
    }
    dir = *flag;
  } else if (auto xdg = Env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
    dir = fs::path(*xdg) / "trawl";
  } else if (auto home = Env("HOME")) {
    dir = fs::path(*home) / ".local" / "share" / "trawl";
  } else {
    *error = "no data dir: neither XDG_DATA_HOME nor HOME is set (use --data-dir DIR)";
    return {};
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !IsDir(dir)) {
    // The library's own word ("File exists" for a dangling link) hides which
    // part of the path is in the way and why.
    std::string why = DataDirProblem(dir);
    if (why.empty()) why = ec ? ec.message() : std::string("not a directory");
    // Named as the player gave it: the flag, or where the default came from.
    *error = (flag ? "--data-dir " : "data dir ") + dir.string() + ": " + why;
    return {};
  }
  return dir;
}

}  // namespace trawl
