/*
 * Loads the window's code from a shared module with dlopen and opens windows through the entry
 * point it exports. Load takes the first candidate path that exists, checks the module's symbols
 * and revision, and gives back either the entry point or an error text. OpenWindow runs it once
 * per process and keeps the outcome, so later calls reuse the same module or repeat the same
 * failure.
 */
#include <dlfcn.h>

#include <mutex>

#include "app/paths.h"
#include "app/window_open.h"

namespace trawl {
namespace fs = std::filesystem;

namespace {

struct Loaded {
  backend::OpenWindowEntry open = nullptr;
  std::string error;
};

Loaded Load() {
  Loaded out;
  const std::vector<fs::path> candidates = WindowModuleCandidates(ExecutableDir());
  if (candidates.empty()) {
    out.error = "cannot tell where the program is (/proc/self/exe), so cannot find its window module";
    return out;
  }
  fs::path file;
  std::error_code ec;
  for (const fs::path& c : candidates) {
    if (fs::exists(c, ec)) {
      file = c;
      break;
    }
  }
  if (file.empty()) {
    out.error = "the window module " + candidates[0].string() + " is missing (nor is it at " +
                candidates[1].string() + "); reinstall the game or rebuild it";
    return out;
  }
  // Never closed: the window and its sound device live until the program ends.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror forgets its message once read, so it is fetched a single time and kept for the null
    // test.
    const char* why = dlerror();
    out.error = "the window module " + file.string() + " cannot be loaded: " + (why ? why : "unknown error");
    return out;
  }
  auto revision = reinterpret_cast<backend::RevisionEntry>(dlsym(handle, backend::kRevisionSymbol));
  auto open = reinterpret_cast<backend::OpenWindowEntry>(dlsym(handle, backend::kOpenWindowSymbol));
  if (!revision || !open) {
    out.error = "the window module " + file.string() + " is not this game's (no " +
                (revision ? backend::kOpenWindowSymbol : backend::kRevisionSymbol) + ")";
    return out;
  }
  // Checked before the entry point is handed out: the options and the window cross the boundary as
  // C++ objects, so both sides must agree on their layout.
  if (revision() != backend::kGameWindowRevision) {
    out.error = "the window module " + file.string() + " was built from other sources (revision " +
                std::to_string(revision()) + ", the program needs " + std::to_string(backend::kGameWindowRevision) +
                "); reinstall the game or rebuild it";
    return out;
  }
  out.open = open;
  return out;
}

}  // namespace

std::unique_ptr<backend::GameWindow> OpenWindow(const backend::WindowOptions& options, std::string* error,
                                                bool* ownFault) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  // Judged by the module alone: when it loaded but the window then fails to open, this stays
  // false.
  if (ownFault) *ownFault = !loaded.open;
  if (!loaded.open) {
    if (error) *error = loaded.error;
    return nullptr;
  }
  std::string why;
  std::unique_ptr<backend::GameWindow> window(loaded.open(&options, &why));
  if (!window && error) *error = why;
  return window;
}

}  // namespace trawl
