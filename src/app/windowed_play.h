#pragma once
// Playing in a window: the SDL2 backend drives the engine in real time.
#include <filesystem>
#include <functional>

#include "app/command_line.h"

namespace trawl {

class Engine;
namespace backend {
class GameWindow;
}

// Called after every frame the window shows; returning false ends the run as
// a closed window would. Benchmarks watch the boot through it.
using FrameObserver = std::function<bool(Engine&, backend::GameWindow&)>;

// Returns the process exit code: 0 after a normal quit, 1 when the window
// cannot open or the game cannot start.
int RunWindowed(const CommandLine& cl, const std::filesystem::path& contentDir, const std::filesystem::path& dataDir,
                const FrameObserver& observer = {});

}  // namespace trawl
