#pragma once
// `trawl [--headless] --script FILE`: the game driven by an automation script,
// one fixed 1/60 s frame at a time. Without --headless a hidden window renders
// for the script's screenshots; nothing else differs (no sound device, loads
// wait for their worker, the same seed and screen), so a screenshot shows
// exactly the state a headless run of the same script reaches.
#include <cstddef>
#include <filesystem>
#include <string>

#include "app/command_line.h"

namespace trawl {

// Returns the driver's exit code (0 ok, 1 failed expect or path, 2 bad line
// or unreadable script, 3 until time-out); 1 when the game cannot start or
// the renderer cannot open.
int RunScript(const CommandLine& cl, const std::filesystem::path& contentDir, const std::filesystem::path& dataDir);

// Reads a whole script (or recording) file of at most `maxBytes`, following
// links; false with the reason. Only regular files are read: a FIFO or a
// device is refused at once rather than waited on or read without end.
constexpr std::size_t kMaxScriptBytes = 256u << 20;
bool ReadScriptFile(const std::filesystem::path& file, std::string* text, std::string* error,
                    std::size_t maxBytes = kMaxScriptBytes);

}  // namespace trawl
