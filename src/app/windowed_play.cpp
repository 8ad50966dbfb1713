#include "app/windowed_play.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/autoplay.h"
#include "app/auto_resolution.h"
#include "app/game_setup.h"
#include "app/quit_signals.h"
#include "app/replay.h"
#include "app/window_open.h"
#include "platform/audio/audio_system.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/player_prefs.h"
#include "platform/render/render_frame.h"
#include "platform/resource_store.h"

namespace trawl {

int RunWindowed(const CommandLine& cl, const std::filesystem::path& contentDir, const std::filesystem::path& dataDir,
                const FrameObserver& observer) {
#ifdef __GLIBC__
  // Blocks this large (the sprite sheet's pixels, a decoded sound) are mapped
  // apart and given back whole when freed. Left to itself, glibc raises that
  // bar to the largest block freed so far, and a start-up that frees a few
  // big ones then keeps every later one in a heap it never gives back.
  // Above 144 KB, though: the GL driver takes and frees a block of that size
  // a hundred times while it makes its context, and each one mapped apart
  // costs a map, its page faults and an unmap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  backend::WindowOptions wo;
  if (cl.size) {
    wo.width = cl.size->x;
    wo.height = cl.size->y;
    wo.sizeGiven = true;
  }
  wo.fullscreen = cl.fullscreen;
  wo.windowed = cl.windowed;
  wo.contentDir = contentDir.string();
  wo.stateFile = (dataDir / "window.json").string();

  std::string error;
  bool ownFault = false;
  std::unique_ptr<backend::GameWindow> window = OpenWindow(wo, &error, &ownFault);
  if (!window) {
    std::fprintf(stderr, "trawl: cannot open a window: %s\n", error.c_str());
    if (!ownFault)
      std::fprintf(stderr, "trawl: without a display, run a script instead: trawl --headless --script FILE\n");
    return 1;
  }
  // The window has already logged its warnings (a damaged window.json...);
  // printing Warnings() again here would show each one twice.

  const EngineOptions eo = SessionOptions(
      contentDir, dataDir, static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()),
      window->ScreenSize(), false);
  // Declared after the window so it ends first: it holds the window's sound device.
  Engine engine(eo);
  KeepNoPlayRecords(engine);
  // Each of the boot's loads then lands on the first physics tick after it
  // asks, as in a headless run, instead of the second.
  engine.Service<ResourceStore>().PrefetchAll();

  AudioSystem& audio = engine.Service<AudioSystem>();
  // The device is probed while the boot runs; the game plays silently until it is up.
  audio.SetBackend(window->OpenAudioInBackground([](const std::string& why) {
    if (!why.empty()) Log::Message("no sound device: playing silently");
  }));

  Device& device = engine.Service<Device>();
  backend::GameWindow* w = window.get();
  // Without a rumble device the request stays in the device's record only.
  device.vibrateBackend = [w, told = false](int ms) mutable {
    if (!w->Vibrate(ms) && !told) {
      told = true;
      Log::Message("no rumble device: vibrations are recorded only");
    }
  };
  // The governor's resolution requests become the window's render scale.
  device.resolutionBackend = [w](glm::vec2 scale) { w->SetRenderScale(scale); };
  engine.render = [w, &engine] { w->Render(BuildRenderFrame(engine)); };

  RunRecorder recorder;
  if (!cl.record.empty()) {
    // Loads finish in the frame they start, as in a script, so the recording
    // holds the whole course of the run.
    engine.Service<ResourceStore>().waitForWorkers = true;
    if (!recorder.Start(cl, dataDir, eo.seed, eo.screen, &error)) {
      std::fprintf(stderr, "trawl: --record: %s\n", error.c_str());
      return 1;
    }
  }
  Autoplay bot;
  bot.SetEnabled(cl.autoplay);
  int stagesPlayed = 0;
  bot.onStageEnd = [&stagesPlayed](const Autoplay::StageResult& r) {
    std::printf("%s\n", Autoplay::ResultLine(r).c_str());
    std::fflush(stdout);
    ++stagesPlayed;
  };
  engine.beforeFrame = [&bot] { bot.Step(); };

  if (!StartGame(cl.scene, &error)) {
    std::fprintf(stderr, "trawl: the game cannot start: %s\n", error.c_str());
    return 1;
  }
  if (cl.autoResolution && !ArmAutoResolution(&error)) {
    std::fprintf(stderr, "trawl: %s\n", error.c_str());
    return 1;
  }

  int pacedRate = INT_MIN;
  int64_t frames = 0;
  double last = window->Now();
  // A quit signal (SIGTERM, SIGINT, SIGHUP) ends the loop like closing the window.
  while (window->PumpEvents() && !device.quitRequested() && !QuitSignals::Pending()) {
    // A run of a set number of frames (--frames, --screenshot) is a tool's,
    // not a player's: it goes on whichever window has the focus.
    if (window->Suspended() && !cl.frames) {
      // Minimised or in the background: hold the sound and both clocks until
      // the player is back.
      audio.SetPaused(true);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      last = window->Now();
      continue;
    }
    audio.SetPaused(false);
    engine.SetScreenSize(window->ScreenSize());
    double now = window->Now();
    engine.Frame(now - last);
    last = now;
    ++frames;
    if (std::string why = BootError(); !why.empty()) {
      // The content is broken: say so and leave instead of showing a stuck
      // screen, in the window too when a player (not a run of frames or a
      // bot) is at it.
      std::fprintf(stderr, "trawl: the game cannot start: %s\n", why.c_str());
      if (!cl.frames && !cl.stages && !cl.autoplay && !observer)
        window->ShowError("trawl cannot go on", "The game's content is broken:\n\n" + why);
      return 1;
    }
    if (cl.frames && frames >= *cl.frames) break;
    // Only once the last result screen has paid out and the menu is back.
    if (cl.stages && stagesPlayed >= *cl.stages && bot.BetweenStages()) break;
    if (observer && !observer(engine, *window)) break;
    if (device.targetFrameRate != pacedRate) {
      pacedRate = device.targetFrameRate;
      window->SetTargetFrameRate(pacedRate);
    }
    window->PaceFrame();
  }
  // Closing the window saves anything still pending before the screenshot
  // or anything else that could fail.
  engine.Service<PlayerPrefs>().Flush();

  if (!recorder.Stop(&error)) {
    std::fprintf(stderr, "trawl: --record: %s\n", error.c_str());
    return 1;
  }
  if (!cl.screenshot.empty()) {
    if (!cl.frames || frames < *cl.frames) {
      std::fprintf(stderr, "trawl: --screenshot: the window closed after %lld of %d frames\n",
                   static_cast<long long>(frames), cl.frames.value_or(0));
      return 1;
    }
    if (!window->SaveScreenshot(cl.screenshot, &error)) {
      std::fprintf(stderr, "trawl: --screenshot %s: %s\n", cl.screenshot.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace trawl
