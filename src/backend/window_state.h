#pragma once
// The window's size and mode, remembered between runs in a small JSON file
// ({"width": 540, "height": 960, "x": 100, "y": 80, "fullscreen": false}).
// The size and place are the window's last windowed ones, also when the game
// ended in fullscreen.
#include <string>

namespace trawl::backend {

struct WindowState {
  int width = 540, height = 960;  // windowed size, in screen units
  bool fullscreen = false;
  int x = 0, y = 0;                // windowed top-left corner, when hasPosition
  bool hasPosition = false;        // files from before positions were kept have none
};

// Sizes outside this range are not a size anyone meant.
constexpr int kMinWindowSide = 160;
constexpr int kMaxWindowSide = 16384;

enum class StateLoad { Loaded, Missing, Damaged };

// A missing file leaves `state` alone. A damaged one, or anything there that
// is not a regular file (a FIFO, a device; read without blocking), is moved
// aside as <file>.corrupt-<YYYYmmddTHHMMSSZ> like a damaged prefs file, so
// nothing is lost; `state` is left alone and `warning` says what was wrong
// and where the file went.
StateLoad LoadWindowState(const std::string& path, WindowState* state, std::string* warning);
// Writes through a temporary file created anew (never through a link) and a
// rename, so a crash never leaves half a file.
bool SaveWindowState(const std::string& path, const WindowState& state, std::string* error);

}  // namespace trawl::backend
