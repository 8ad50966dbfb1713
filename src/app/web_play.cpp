#ifdef __EMSCRIPTEN__
#include "app/web_play.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "app/driver.h"
#include "app/game_setup.h"
#include "app/scene_path.h"
#include "app/window_open.h"
#include "backend/portrait_view.h"
#include "platform/audio/audio_system.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/player_prefs.h"
#include "platform/render/render_frame.h"
#include "platform/resource_store.h"

namespace trawl {

namespace {

// Everything the frames need lives here, not on main's stack: main returns
// while the page goes on drawing.
struct PageRun {
  CommandLine cl;
  std::filesystem::path prefsFile;
  std::unique_ptr<backend::GameWindow> window;
  std::unique_ptr<Engine> engine;
  Autoplay bot;
  double last = 0;
  // The prefs file as last copied to IndexedDB: a save writes a new file
  // (temporary file renamed over the old), so its inode, time or size change.
  struct stat saved{};
  bool haveSaved = false;
  // Cost of the last frames (update and draw), for the page's figures.
  double frameMs = 0, frameMsSum = 0, frameMsSince = 0;
  long frameMsCount = 0;
  int stagesPlayed = 0;
  bool ended = false;
};

PageRun* page = nullptr;

// Copies the data folder to IndexedDB after the frame that saved: the page
// can be closed or killed at any moment after that and keep the progress.
void SyncSaves(PageRun& run) {
  struct stat now{};
  const bool exists = ::stat(run.prefsFile.c_str(), &now) == 0;
  if (!exists && !run.haveSaved) return;
  if (exists && run.haveSaved && now.st_ino == run.saved.st_ino && now.st_size == run.saved.st_size &&
      now.st_mtim.tv_sec == run.saved.st_mtim.tv_sec && now.st_mtim.tv_nsec == run.saved.st_mtim.tv_nsec)
    return;
  run.saved = now;
  run.haveSaved = exists;
  EM_ASM({ if (Module.trawlSyncSaves) Module.trawlSyncSaves(); });
}

void End(PageRun& run, int code) {
  if (run.ended) return;
  run.ended = true;
  run.engine->Service<PlayerPrefs>().Flush();
  SyncSaves(run);
  emscripten_cancel_main_loop();
  EM_ASM({ if (Module.trawlEnded) Module.trawlEnded($0); }, code);
}

void Frame(void* arg) {
  PageRun& run = *static_cast<PageRun*>(arg);
  if (run.ended) return;
  Engine& engine = *run.engine;
  AudioSystem& audio = engine.Service<AudioSystem>();
  if (!run.window->PumpEvents() || engine.Service<Device>().quitRequested()) return End(run, 0);
  if (run.window->Suspended()) {
    // The page lost the focus: hold the sound and both clocks, as a window does.
    audio.SetPaused(true);
    run.last = run.window->Now();
    return;
  }
  audio.SetPaused(false);
  const double start = emscripten_get_now();
  engine.SetScreenSize(run.window->ScreenSize());
  const double now = run.window->Now();
  engine.Frame(now - run.last);
  run.last = now;
  run.frameMs = emscripten_get_now() - start;
  run.frameMsSum += run.frameMs;
  ++run.frameMsCount;
  if (std::string why = BootError(); !why.empty()) {
    std::fprintf(stderr, "trawl: the game cannot start: %s\n", why.c_str());
    return End(run, 1);
  }
  SyncSaves(run);
  if (run.cl.stages && run.stagesPlayed >= *run.cl.stages) End(run, 0);
}

}  // namespace

bool InBrowser() { return EM_ASM_INT({ return typeof window != 'undefined' && typeof document != 'undefined'; }) != 0; }

int RunInPage(const CommandLine& cl, const std::filesystem::path& contentDir, const std::filesystem::path& dataDir) {
  auto run = std::make_unique<PageRun>();
  run->cl = cl;
  run->prefsFile = dataDir / "prefs.json";

  backend::WindowOptions wo;
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  wo.width = std::max(1, static_cast<int>(cssW));
  wo.height = std::max(1, static_cast<int>(cssH));
  wo.sizeGiven = true;
  wo.contentDir = contentDir.string();
  // The page's size is the browser's business: nothing to remember in window.json.
  std::string error;
  run->window = OpenWindow(wo, &error);
  if (!run->window) {
    std::fprintf(stderr, "trawl: cannot draw in this page: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& w : run->window->Warnings()) Log::Warning(w);

  EngineOptions eo;
  eo.contentDir = contentDir;
  eo.dataDir = dataDir;
  eo.seed = static_cast<uint64_t>(emscripten_get_now() * 1000.0) ^ static_cast<uint64_t>(emscripten_random() * 1e9);
  eo.screen = run->window->ScreenSize();
  eo.headless = false;
  run->engine = std::make_unique<Engine>(eo);
  Engine& engine = *run->engine;
  // No worker threads in a page: each load runs in the frame that asks for
  // it, as in a script run.
  engine.Service<ResourceStore>().waitForWorkers = true;
  AudioSystem& audio = engine.Service<AudioSystem>();
  audio.SetBackend(run->window->OpenAudioInBackground([](const std::string& why) {
    if (!why.empty()) Log::Message("no sound device: playing silently");
  }));
  Device& device = engine.Service<Device>();
  backend::GameWindow* w = run->window.get();
  device.vibrateBackend = [w](int ms) { w->Vibrate(ms); };
  device.resolutionBackend = [w](glm::vec2 scale) { w->SetRenderScale(scale); };
  engine.render = [w, &engine] { w->Render(BuildRenderFrame(engine)); };

  PageRun* r = run.get();
  r->bot.SetEnabled(cl.autoplay);
  r->bot.onStageEnd = [r](const Autoplay::StageResult& res) {
    std::printf("%s\n", Autoplay::ResultLine(res).c_str());
    std::fflush(stdout);
    ++r->stagesPlayed;
  };
  engine.beforeFrame = [r] { r->bot.Step(); };
  if (!StartGame(cl.scene, &error)) {
    std::fprintf(stderr, "trawl: the game cannot start: %s\n", error.c_str());
    return 1;
  }
  r->last = r->window->Now();
  page = run.release();
  // Frames come from requestAnimationFrame; main returns and the page lives on.
  emscripten_set_main_loop_arg(Frame, page, 0, 0);
  return 0;
}

}  // namespace trawl

// The page's hooks: the test pages and the figures read the game through them.
extern "C" {

// "dump" gives the driver's dump line, "frame" the update-and-draw cost of the
// frames so far (ms), anything else is a driver path whose value prints as
// `get` prints it.
EMSCRIPTEN_KEEPALIVE const char* trawl_web_query(const char* what) {
  static std::string out;
  using trawl::page;
  const std::string q = what ? what : "";
  if (!page) {
    out = R"({"error":"the game has not started"})";
  } else if (q == "dump") {
    out = trawl::Driver::DumpLine();
  } else if (q == "frame") {
    const double mean = page->frameMsCount ? page->frameMsSum / static_cast<double>(page->frameMsCount) : 0;
    // And the wall time between frames: what the browser's drawing adds.
    const double now = emscripten_get_now();
    const double wall = page->frameMsCount ? (now - page->frameMsSince) / static_cast<double>(page->frameMsCount) : 0;
    out = nlohmann::json{{"last", page->frameMs}, {"mean", mean}, {"wall", wall}, {"frames", page->frameMsCount}}.dump();
    page->frameMsSum = 0;
    page->frameMsCount = 0;
    page->frameMsSince = now;
  } else {
    trawl::PathValue v = trawl::ResolvePath(q);
    out = v.ok ? nlohmann::json{{"value", v.value}}.dump() : nlohmann::json{{"error", v.error}}.dump();
  }
  return out.c_str();
}

EMSCRIPTEN_KEEPALIVE int trawl_web_autoplay(int on) {
  if (!trawl::page) return 0;
  trawl::page->bot.SetEnabled(on != 0);
  return 1;
}

// Where a finger tapping the widget `path` reaches lands, in the page's CSS
// pixels from the canvas's top-left corner: `{"x":..,"y":..}` or `{"error":..}`.
EMSCRIPTEN_KEEPALIVE const char* trawl_web_client_point(const char* path) {
  static std::string out;
  using trawl::page;
  if (!page) return R"({"error":"the game has not started"})";
  trawl::Driver driver(std::cout, std::cerr);
  glm::vec2 at{0};
  std::string error;
  if (!driver.TapPoint(path ? path : "", &at, &error)) {
    out = nlohmann::json{{"error", error}}.dump();
    return out.c_str();
  }
  const glm::ivec2 drawable = page->window->DrawableSize();
  const trawl::backend::ViewRect view = trawl::backend::PortraitView(drawable);
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  const glm::vec2 px = glm::vec2(view.offset) + at;
  out = nlohmann::json{{"x", px.x * cssW / drawable.x}, {"y", px.y * cssH / drawable.y}}.dump();
  return out.c_str();
}

}  // extern "C"
#endif
