// The windowed boot as a player sees it, through the program's own windowed
// loop: when the first frame and the loading screen appear (wall clock from
// process start), when the menu shows (game and wall clock), what an idle
// menu frame costs in CPU (every thread of the process: the GL driver's too),
// and how many draw calls the menu and the leave dialog take. One boot per
// process, so one iteration. Needs a display (xvfb-run on a headless machine);
// skips without one. TRAWL_BENCH_SIZE=WxH sets the window (default 540x960).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/command_line.h"
#include "app/paths.h"
#include "app/scene_path.h"
#include "app/windowed_play.h"
#include "backend/game_window.h"
#include "platform/engine.h"
#include "platform/input.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point processStart = Clock::now();

double SinceStart() { return std::chrono::duration<double>(Clock::now() - processStart).count(); }

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool Shown(const char* path) {
  trawl::PathValue v = trawl::ResolvePath(path);
  return v.ok && v.value == true;
}

struct Figures {
  double firstFrame = -1, loadingShown = -1, menuWall = -1, menuGame = -1;
  double idleCpuPerFrame = -1, idleFps = -1;
  int menuDraws = -1, leaveDraws = -1;
};

void BM_WindowedBoot(benchmark::State& state) {
  trawl::CommandLine cl;
  cl.size = glm::ivec2{540, 960};
  if (const char* size = std::getenv("TRAWL_BENCH_SIZE")) {
    if (auto s = trawl::ParseSize(size)) cl.size = *s;
  }
  cl.windowed = true;
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("trawl-boot-bench-" + std::to_string(::getpid()));
  Figures f;
  for (auto _ : state) {
    enum class Stage { Boot, Settle, Idle, Leave, Done } stage = Stage::Boot;
    double stageStart = 0, cpuStart = 0;
    int frames = 0;
    auto observe = [&](trawl::Engine& engine, trawl::backend::GameWindow& window) {
      const double now = SinceStart();
      if (f.firstFrame < 0) f.firstFrame = now;
      switch (stage) {
        case Stage::Boot:
          if (f.loadingShown < 0 && Shown("UIManager.loadingScreen.activeSelf")) f.loadingShown = now;
          if (Shown("UIManager.mainMenu.activeSelf")) {
            f.menuWall = now;
            f.menuGame = engine.unscaledTime();
            stage = Stage::Settle;
            stageStart = now;
          }
          break;
        case Stage::Settle:  // the menu's entrance tweens end
          if (now - stageStart > 1.0) {
            stage = Stage::Idle;
            stageStart = now;
            cpuStart = CpuSeconds();
            frames = 0;
          }
          break;
        case Stage::Idle:
          ++frames;
          if (now - stageStart > 2.0) {
            f.idleCpuPerFrame = (CpuSeconds() - cpuStart) / frames;
            f.idleFps = frames / (now - stageStart);
            f.menuDraws = window.LastDrawCalls();
            trawl::Input::QueueKey(trawl::Key::Back);
            stage = Stage::Leave;
            stageStart = now;
          }
          break;
        case Stage::Leave:
          if (now - stageStart > 1.0 && Shown("UIManager.leave.activeSelf")) {
            f.leaveDraws = window.LastDrawCalls();
            stage = Stage::Done;
          }
          if (now - stageStart > 5.0) stage = Stage::Done;
          break;
        case Stage::Done: break;
      }
      return stage != Stage::Done && now < 30.0;
    };
    const int code = trawl::RunWindowed(cl, trawl::DefaultContentDir(), data, observe);
    if (code != 0 || f.firstFrame < 0) {
      state.SkipWithError("no window (needs a display: xvfb-run)");
      break;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  state.counters["first_frame_ms"] = f.firstFrame * 1e3;
  state.counters["loading_shown_ms"] = f.loadingShown * 1e3;
  state.counters["menu_game_s"] = f.menuGame;
  state.counters["menu_wall_s"] = f.menuWall;
  state.counters["idle_cpu_ms_per_frame"] = f.idleCpuPerFrame * 1e3;
  state.counters["idle_fps"] = f.idleFps;
  state.counters["menu_draws"] = f.menuDraws;
  state.counters["leave_draws"] = f.leaveDraws;
}
BENCHMARK(BM_WindowedBoot)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
