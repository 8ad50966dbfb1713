#pragma once
// Playing in a window: the SDL2 backend drives the engine in real time.
#include <filesystem>

#include "app/command_line.h"

namespace trawl {

// Returns the process exit code: 0 after a normal quit, 1 when the window
// cannot open or the game cannot start.
int RunWindowed(const CommandLine& cl, const std::filesystem::path& contentDir, const std::filesystem::path& dataDir);

}  // namespace trawl
