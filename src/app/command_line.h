#pragma once
// The program's flags, parsed and checked before anything starts.
#include <cstdint>
#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace trawl {

// Headless: a script without a window. Script: a script with a renderer (a
// hidden window that draws for `screenshot`), otherwise run exactly as headless.
// Replay: a recording played back, in a window or (with --headless) without.
enum class RunMode { Play, Headless, Script, Replay, CheckContent, Version, Help };

struct CommandLine {
  RunMode mode = RunMode::Play;
  // Automation scripts, headless or with a renderer.
  std::string script;
  uint64_t seed = 1;
  glm::ivec2 screen{1080, 1920};
  // Windowed play.
  bool fullscreen = false;
  bool windowed = false;
  std::optional<glm::ivec2> size;
  std::string screenshot;     // write a PNG after `frames` frames and quit
  std::optional<int> frames;  // quit after this many frames
  // The autoplay bot: on from the start; with `stages`, the run ends once
  // that many stages were played to their end.
  bool autoplay = false;
  std::optional<int> stages;
  // Replays: where to write this run's recording, or which one to play.
  std::string record;
  std::string replay;
  bool headless = false;  // --headless was given
  // Both.
  std::optional<std::string> dataDir;
  std::optional<std::string> contentDir;
  std::string scene = "Scenes/Main";  // the scene template to start from
  bool autoResolution = false;        // arm the frame-rate governor when the first game starts
  std::string helpText;  // filled for RunMode::Help
};

// Fills `out`; on a bad command line returns false with a one-line message
// naming the flag.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine* out, std::string* error);

// "1080x1920" -> {1080, 1920}; each side 1..16384.
std::optional<glm::ivec2> ParseSize(const std::string& text);
// A whole non-negative decimal number.
std::optional<uint64_t> ParseSeed(const std::string& text);

}  // namespace trawl
