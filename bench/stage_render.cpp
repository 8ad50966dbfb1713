// Draw + swap time of the game's renderer on a real moment of play: a script
// brings the game there (as `trawl --script` does), then the same frames are
// played on and each is drawn, timed on its own.
//
//   stage_render --data-dir DIR [--setup FILE] --play FILE [--frames N] [--screen WxH]
//   stage_render --demo-fish N [--frames N]      the renderer's demo scene with N fish
//
// --setup runs first on its own engine (a headless run that, say, sets the
// saved level), then --play on a fresh one over the same data dir. Prints one
// JSON line: draw + swap ms (min, median, p99), the frame's triangles and
// draw calls, and the gather (scene to draw lists) ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/game_setup.h"
#include "app/headless_run.h"
#include "app/script.h"
#include "backend/demo_scene.h"
#include "backend/window.h"
#include "platform/engine.h"
#include "platform/internal/render_gather.h"
#include "platform/log.h"
#include "platform/resource_store.h"

namespace {

using namespace trawl;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void Usage(const std::string& why) {
  std::fprintf(stderr,
               "stage_render: %s\nusage: stage_render --data-dir DIR [--setup FILE] --play FILE [--frames N] [--screen WxH]\n"
               "       stage_render --demo-fish N [--frames N]\n",
               why.c_str());
  std::exit(2);
}

bool LoadScript(const std::string& file, Script* script) {
  std::string text, error;
  if (!ReadScriptFile(file, &text, &error)) {
    std::fprintf(stderr, "stage_render: %s: %s\n", file.c_str(), error.c_str());
    return false;
  }
  std::vector<std::string> errors;
  if (!ParseScript(text, file, script, &errors)) {
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return false;
  }
  return true;
}

// Runs a script on a fresh engine; the engine is handed back for more frames.
std::unique_ptr<Engine> RunScriptOn(const std::string& file, const std::filesystem::path& dataDir, glm::ivec2 screen,
                                    bool headless, backend::Window* window) {
  Script script;
  if (!LoadScript(file, &script)) std::exit(1);
  EngineOptions eo;
  eo.contentDir = TRAWL_SOURCE_CONTENT;
  eo.dataDir = dataDir;
  eo.seed = 1;
  eo.screen = screen;
  eo.headless = headless;
  auto engine = std::make_unique<Engine>(eo);
  engine->Service<ResourceStore>().waitForWorkers = true;
  Log::SetEchoLevel(LogLevel::Error);
  std::string error;
  if (!StartGame("Scenes/Main", &error)) {
    std::fprintf(stderr, "stage_render: the game cannot start: %s\n", error.c_str());
    std::exit(1);
  }
  Driver driver(std::cerr, std::cerr);
  if (window) {
    driver.screenshot = [window, e = engine.get()](const std::string& png, std::string* why) {
      window->Render(e->Service<RenderGather>().Build());
      return window->SaveScreenshot(png, why);
    };
  }
  if (int code = driver.Run(script); code != kExitOk) {
    std::fprintf(stderr, "stage_render: %s stopped with exit %d\n", file.c_str(), code);
    std::exit(1);
  }
  return engine;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir, setup, play;
  int frames = 300, demoFish = -1;
  glm::ivec2 screen{540, 960};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) Usage("no value for " + a);
    std::string v = argv[++i];
    if (a == "--data-dir") dataDir = v;
    else if (a == "--setup") setup = v;
    else if (a == "--play") play = v;
    else if (a == "--frames") frames = std::atoi(v.c_str());
    else if (a == "--demo-fish") demoFish = std::atoi(v.c_str());
    else if (a == "--screen") {
      if (std::sscanf(v.c_str(), "%dx%d", &screen.x, &screen.y) != 2) Usage("--screen wants WxH");
    } else Usage("unknown flag " + a);
  }
  if (frames < 1) Usage("--frames wants at least 1");
  if (demoFish < 0 && (dataDir.empty() || play.empty())) Usage("--data-dir and --play, or --demo-fish");

  backend::WindowOptions wo;
  wo.width = screen.x;
  wo.height = screen.y;
  wo.sizeGiven = true;
  wo.hidden = true;
  wo.keepStillScene = false;  // the demo scene draws the same frame: time the drawing, not the keeping
  wo.vsync = false;
  wo.contentDir = TRAWL_SOURCE_CONTENT;
  std::string error;
  std::unique_ptr<backend::Window> window = backend::Window::Open(wo, &error);
  if (!window) {
    std::fprintf(stderr, "stage_render: no window: %s\n", error.c_str());
    return 1;
  }

  std::vector<double> draw, gather;
  auto timed = [&](const RenderFrame& frame) {
    const double t0 = Now();
    window->Render(frame);
    draw.push_back((Now() - t0) * 1000);
  };
  std::unique_ptr<Engine> engine;
  if (demoFish >= 0) {
    RenderFrame frame = backend::MakeDemoScene();
    backend::AddFishSchool(&frame.cameras[0], demoFish);
    window->Render(frame);  // first use builds meshes and glyphs
    for (int f = 0; f < frames; ++f) timed(frame);
  } else {
    // Each engine registers its own component types (StartGame does).
    if (!setup.empty()) RunScriptOn(setup, dataDir, screen, true, nullptr).reset();
    engine = RunScriptOn(play, dataDir, screen, false, window.get());
    window->Render(engine->Service<RenderGather>().Build());
    for (int f = 0; f < frames; ++f) {
      engine->Frame(Engine::kHeadlessStep);
      const double t0 = Now();
      RenderFrame frame = engine->Service<RenderGather>().Build();
      gather.push_back((Now() - t0) * 1000);
      timed(frame);
    }
  }
  if (std::getenv("STAGE_RENDER_MESHES") && engine) {
    // What the frame is made of: instances per mesh, most first.
    std::map<std::string, int> count;
    for (const CameraView& c : engine->Service<RenderGather>().Build().cameras)
      for (const MeshDraw& d : c.draws) ++count[d.mesh];
    std::vector<std::pair<int, std::string>> order;
    for (auto& [mesh, n] : count) order.push_back({n, mesh});
    std::sort(order.rbegin(), order.rend());
    for (auto& [n, mesh] : order) std::fprintf(stderr, "%6d %s\n", n, mesh.c_str());
  }
  auto stats = [](std::vector<double> v, const char* name) {
    if (v.empty()) return std::string();
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))]; };
    char buf[160];
    std::snprintf(buf, sizeof buf, ",\"%s_min_ms\":%.3f,\"%s_median_ms\":%.3f,\"%s_p99_ms\":%.3f", name, v.front(), name,
                  at(0.5), name, at(0.99));
    return std::string(buf);
  };
  std::printf("{\"frames\":%d,\"triangles\":%lld,\"draw_calls\":%d%s%s}\n", frames,
              static_cast<long long>(window->LastTriangles()), window->LastDrawCalls(), stats(draw, "draw").c_str(),
              stats(gather, "gather").c_str());
  engine.reset();
  return 0;
}
