#pragma once
// `trawl --headless --script FILE`: the game on a headless engine, driven by
// an automation script.
#include <filesystem>

#include "app/command_line.h"

namespace trawl {

// Returns the driver's exit code (0 ok, 1 failed expect or path, 2 bad line
// or unreadable script, 3 until time-out); 1 when the game cannot start.
int RunHeadless(const CommandLine& cl, const std::filesystem::path& contentDir, const std::filesystem::path& dataDir);

// Reads a whole script file; false with the reason.
bool ReadScriptFile(const std::filesystem::path& file, std::string* text, std::string* error);

}  // namespace trawl
