// Frame cost of the OpenGL renderer at the default 540x960 window: the demo
// scene with 300 instanced fish, the fish alone, a full settings screen of UI,
// and a frame that only clears. Needs a display (run under xvfb-run on a
// headless machine); skips without one. TRAWL_BENCH_MSAA=N sets the
// anti-aliasing samples (default: the window's choice for this GL).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/paths.h"
#include "backend/demo_scene.h"
#include "backend/window.h"

namespace {

using trawl::RenderFrame;
using trawl::backend::Window;

Window* SharedWindow(std::string* error) {
  static std::string openError;
  static std::unique_ptr<Window> window = [] {
    trawl::backend::WindowOptions o;
    o.sizeGiven = true;
    o.hidden = true;
    o.keepStillScene = false;  // each iteration draws the same frame: time the drawing, not the keeping
    o.vsync = false;
    if (const char* msaa = std::getenv("TRAWL_BENCH_MSAA")) o.msaaSamples = std::atoi(msaa);
    // The game's sprites, found as the game finds them, or wherever TRAWL_BENCH_CONTENT says.
    const char* content = std::getenv("TRAWL_BENCH_CONTENT");
    o.contentDir = content ? std::string(content) : trawl::DefaultContentDir().string();
    return Window::Open(o, &openError);
  }();
  *error = openError;
  return window.get();
}

void RunFrames(benchmark::State& state, const RenderFrame& frame) {
  std::string error;
  Window* window = SharedWindow(&error);
  if (!window) {
    state.SkipWithError(("no display: " + error).c_str());
    return;
  }
  window->Render(frame);  // first use builds meshes and glyphs
  for (auto _ : state) {
    window->Render(frame);
  }
  state.counters["draw_calls"] = window->LastDrawCalls();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DemoSceneWith300Fish(benchmark::State& state) {
  RenderFrame frame = trawl::backend::MakeDemoScene();
  trawl::backend::AddFishSchool(&frame.cameras[0], 300);
  RunFrames(state, frame);
}

void BM_300FishOnly(benchmark::State& state) {
  RenderFrame frame;
  frame.cameras.emplace_back();
  frame.cameras[0].position = {0, 6.5f, -8.5f};
  trawl::backend::AddFishSchool(&frame.cameras[0], 300);
  RunFrames(state, frame);
}

void BM_DemoUi(benchmark::State& state) {
  RenderFrame frame = trawl::backend::MakeDemoUi({1080, 1920});
  RunFrames(state, frame);
}

void BM_ClearOnly(benchmark::State& state) {
  RenderFrame frame;
  frame.cameras.emplace_back();
  RunFrames(state, frame);
}

BENCHMARK(BM_DemoSceneWith300Fish)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_300FishOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DemoUi)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
