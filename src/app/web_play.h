#pragma once
// Playing in a web page (the browser build): the same set-up as a window on
// the desktop, driven by the browser's animation frames instead of a loop.
#include <filesystem>

#include "app/command_line.h"

namespace trawl {

// True when the program runs in a page (not under Node).
bool InBrowser();

// Starts the game and hands its frames to the browser; returns at once (0)
// while the game goes on, or the exit code when it cannot start.
int RunInPage(const CommandLine& cl, const std::filesystem::path& contentDir, const std::filesystem::path& dataDir);

}  // namespace trawl
