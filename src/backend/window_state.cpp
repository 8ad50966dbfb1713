/*
 * Reads and writes the remembered window size, position and fullscreen flag as a small JSON file.
 * Loading parses the whole text, checks it and fills the caller's state only if all checks pass; a
 * file that fails is renamed aside so that the next save cannot overwrite it. Saving writes a
 * temporary file beside the target and renames it into place, so a failed write leaves the
 * previous state as it was.
 */
#include "backend/window_state.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace trawl::backend {

namespace {

// Returns an empty string on success, otherwise the problem found. Works on a copy of *out, so a
// failure halfway changes nothing and absent optional keys keep the caller's values.
std::string CheckState(const nlohmann::json& doc, WindowState* out) {
  if (!doc.is_object()) return "expected a JSON object";
  WindowState s = *out;
  for (const char* key : {"width", "height"}) {
    auto it = doc.find(key);
    if (it == doc.end()) return std::string("/") + key + " is missing";
    if (!it->is_number_integer()) return std::string("/") + key + " must be a whole number";
    // Range-checked as 64 bits before narrowing: 4294967836 would typically turn into 540 as an
    // int and pass.
    long long v = it->get<long long>();
    if (v < kMinWindowSide || v > kMaxWindowSide) {
      return std::string("/") + key + " = " + std::to_string(v) + " is outside " + std::to_string(kMinWindowSide) + ".." +
             std::to_string(kMaxWindowSide);
    }
    (std::strcmp(key, "width") == 0 ? s.width : s.height) = static_cast<int>(v);
  }
  // The position is optional, but x and y must come together.
  auto x = doc.find("x"), y = doc.find("y");
  if ((x == doc.end()) != (y == doc.end())) return x == doc.end() ? "/x is missing beside /y" : "/y is missing beside /x";
  if (x != doc.end()) {
    if (!x->is_number_integer() || !y->is_number_integer()) return "/x and /y must be whole numbers";
    const long long vx = x->get<long long>(), vy = y->get<long long>();
    // Negative values are allowed, since a monitor can lie left of or above the origin.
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
  std::ifstream in(path, std::ios::binary);
  if (!in) return StateLoad::Missing;
  std::ostringstream text;
  text << in.rdbuf();
  // Closed before the rename below, which Windows can refuse while the file is open.
  in.close();
  // With exceptions off, a syntax error gives a discarded value instead of a throw.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  std::string problem = doc.is_discarded() ? std::string("not valid JSON") : CheckState(doc, state);
  if (problem.empty()) return StateLoad::Loaded;

  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
  const std::string aside = path + ".corrupt-" + std::to_string(stamp);
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (warning) {
    *warning = path + ": " + problem + "; using the default window size" +
               (ec ? " (could not move the file aside: " + ec.message() + ")" : " (the file was kept as " + aside + ")");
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
  // An error here is not checked, as opening the temporary file then fails and reports it.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << doc.dump(2) << "\n";
    // Pushes buffered text out so that a full disk shows up in the check below.
    out.flush();
    if (!out) {
      if (error) *error = temp + ": cannot write (" + std::strerror(errno) + ")";
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    if (error) *error = path + ": cannot replace (" + ec.message() + ")";
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace trawl::backend
