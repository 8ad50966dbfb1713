/*
 * Loads and saves the remembered window size, place and mode. Loading runs a size-capped read, a
 * JSON parse and CheckState in turn; if one of them fails, the file is renamed aside and the
 * caller's state stays as it was. Saving writes a temporary file beside the target and renames it
 * over. The limits are checked on loading only, so SaveWindowState writes whatever sizes it is
 * given.
 */
#include "backend/window_state.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/file_system.h"

namespace trawl::backend {

namespace {

// The file holds five numbers; anything much bigger is not one this game wrote.
constexpr std::size_t kMaxStateFileBytes = 64 * 1024;

// An empty result means accepted; other text is the problem for the warning. Values go into a copy
// that reaches `out` only at the end, so a good width followed by a bad height changes nothing.
std::string CheckState(const nlohmann::json& doc, WindowState* out) {
  if (!doc.is_object()) return "expected a JSON object";
  WindowState s = *out;
  for (const char* key : {"width", "height"}) {
    auto it = doc.find(key);
    if (it == doc.end()) return std::string("/") + key + " is missing";
    if (!it->is_number_integer()) return std::string("/") + key + " must be a whole number";
    long long v = it->get<long long>();
    // Compared before narrowing to int: 4294967836 would otherwise wrap to 540 and pass.
    if (v < kMinWindowSide || v > kMaxWindowSide) {
      return std::string("/") + key + " = " + std::to_string(v) + " is outside " + std::to_string(kMinWindowSide) + ".." +
             std::to_string(kMaxWindowSide);
    }
    (std::strcmp(key, "width") == 0 ? s.width : s.height) = static_cast<int>(v);
  }
  auto x = doc.find("x"), y = doc.find("y");
  // Both absent is fine and leaves the position as the caller had it; one alone is refused.
  if ((x == doc.end()) != (y == doc.end())) return x == doc.end() ? "/x is missing beside /y" : "/y is missing beside /x";
  if (x != doc.end()) {
    if (!x->is_number_integer() || !y->is_number_integer()) return "/x and /y must be whole numbers";
    const long long vx = x->get<long long>(), vy = y->get<long long>();
    // Negative values are allowed, as a monitor left of the main one has them: x = -1920 passes.
    if (vx < -kMaxWindowSide || vx > kMaxWindowSide || vy < -kMaxWindowSide || vy > kMaxWindowSide)
      return "/x and /y must lie within " + std::to_string(kMaxWindowSide) + " pixels of the origin";
    s.x = static_cast<int>(vx);
    s.y = static_cast<int>(vy);
    s.hasPosition = true;
  }
  if (auto it = doc.find("fullscreen"); it != doc.end()) {
    if (!it->is_boolean()) return "/fullscreen must be true or false";
    s.fullscreen = it->get<bool>();
  }
  *out = s;
  return {};
}

}  // namespace

StateLoad LoadWindowState(const std::string& path, WindowState* state, std::string* warning) {
  std::string text;
  std::error_code read = ReadRegularFile(path, text, kMaxStateFileBytes, true);
  // Returns before the move aside, with no warning, since a first run has no file.
  if (read == std::errc::no_such_file_or_directory) return StateLoad::Missing;
  std::string problem;
  if (read) {
    problem = read.category() == FileCategory() ? read.message() : "cannot be read (" + read.message() + ")";
  } else {
    // The false turns exceptions off, so bad text comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    problem = doc.is_discarded() ? std::string("not valid JSON") : CheckState(doc, state);
    if (problem.empty()) return StateLoad::Loaded;
  }

  std::error_code ec;
  const std::filesystem::path aside = AsideName(
      path, std::chrono::system_clock::now(),
      [](const std::filesystem::path& p, bool& taken) { return RealFileSystem().Exists(p, taken); }, ec);
  // If no free name was found, the rename is skipped and `ec` still holds the reason for the
  // warning.
  if (!ec) std::filesystem::rename(path, aside, ec);
  if (warning) {
    *warning = path + ": " + problem + "; using the default window size" +
               (ec ? " (could not move the file aside: " + ec.message() + ")" : " (the file was kept as " + aside.string() + ")");
  }
  return StateLoad::Damaged;
}

bool SaveWindowState(const std::string& path, const WindowState& state, std::string* error) {
  nlohmann::json doc = {{"width", state.width}, {"height", state.height}, {"fullscreen", state.fullscreen}};
  if (state.hasPosition) {
    doc["x"] = state.x;
    doc["y"] = state.y;
  }
  std::error_code ec;
  std::filesystem::path p(path);
  // A failure here is not reported by itself: `ec` is overwritten by the open below, which fails
  // in its turn when the directory is absent.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  // A name of this process's own, made anew: nothing put in its way (a link
  // out of the data dir, a FIFO, another game's half-written file) is written through.
  const std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
  FileSystem& fs = RealFileSystem();
  int fd = -1;
  ec = fs.OpenForWrite(temp, fd);
  // A crashed run's leftover, or a link: the name itself goes (unlink never
  // follows a link), and the file is made anew.
  if (ec == std::errc::file_exists && !fs.Remove(temp)) ec = fs.OpenForWrite(temp, fd);
  if (ec) {
    if (error) *error = temp + ": cannot write (" + ec.message() + ")";
    return false;
  }
  ec = fs.WriteAll(fd, doc.dump(2) + "\n");
  // Close runs even after a failed write, so the descriptor is not leaked. The first error wins,
  // and a failure seen only at closing still counts.
  if (std::error_code closed = fs.Close(fd); !ec) ec = closed;
  if (ec) {
    if (error) *error = temp + ": cannot write (" + ec.message() + ")";
    fs.Remove(temp);
    return false;
  }
  // Both names share a directory, so the rename replaces the old file in one step; if it fails,
  // the old file remains.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    if (error) *error = path + ": cannot replace (" + ec.message() + ")";
    fs.Remove(temp);
    return false;
  }
  return true;
}

}  // namespace trawl::backend
