#pragma once
// Opens the game's window for the runs that draw. The desktop program loads
// the window's code (SDL, GL, the sound device) from its module here, so the
// runs without a window never map those libraries; the browser build and the
// test suites link it in.
#include <memory>
#include <string>

#include "backend/game_window.h"

namespace trawl {

// Null and a message on failure (no display, or the module missing or broken,
// named by its file). `ownFault`, when given, tells the two apart: true when
// the program's own files failed, so that no display hint would help.
std::unique_ptr<backend::GameWindow> OpenWindow(const backend::WindowOptions& options, std::string* error,
                                                bool* ownFault = nullptr);

}  // namespace trawl
