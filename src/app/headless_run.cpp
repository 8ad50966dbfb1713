#include "app/headless_run.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/autoplay.h"
#include "app/auto_resolution.h"
#include "app/driver.h"
#include "app/game_setup.h"
#include "app/quit_signals.h"
#include "app/replay.h"
#include "app/script.h"
#include "app/window_open.h"
#include "platform/engine.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "platform/render/render_frame.h"
#include "platform/resources.h"

namespace trawl {

bool ReadScriptFile(const std::filesystem::path& file, std::string* text, std::string* error, std::size_t maxBytes) {
  // Never blocks on a FIFO nor reads a device such as /dev/zero without end.
  std::error_code ec = ReadRegularFile(file, *text, maxBytes, true);
  if (ec == std::errc::is_a_directory) {
    *error = "is a directory";
  } else if (ec == FileErrc::too_large) {
    *error = "it is larger than " + std::to_string(maxBytes >> 20) + " MiB, more than a file of its kind holds";
  } else if (ec) {
    *error = ec.message();
  }
  return !ec;
}

namespace {

// `--headless --autoplay --stages N`: the bot plays until N stages ended,
// printing one JSON line for each, and the last result screen has paid out
// (a run that quit at the last sale would never bank that stage).
int RunBotStages(Autoplay& bot, int stages) {
  Engine& engine = Engine::Get();
  int played = 0;
  bool allWon = true;
  bot.onStageEnd = [&](const Autoplay::StageResult& r) {
    std::cout << Autoplay::ResultLine(r) << "\n" << std::flush;
    ++played;
    allWon = allWon && r.won;
  };
  // A bot that stops getting anywhere says where it stands instead of running on.
  constexpr double kNoProgress = 600;
  double lastProgress = 0;
  int lastPlayed = 0;
  while (played < stages || !bot.BetweenStages()) {
    engine.Frame(Engine::kHeadlessStep);
    if (std::string why = BootError(); !why.empty()) {
      std::cerr << "trawl: the game cannot start: " << why << "\n";
      return kExitFailed;
    }
    if (played != lastPlayed) {
      lastPlayed = played;
      lastProgress = engine.unscaledTime();
    } else if (engine.unscaledTime() - lastProgress > kNoProgress) {
      std::cerr << "trawl: --autoplay: no stage ended in " << kNoProgress << " s (" << bot.Stuck() << ")\n";
      return kExitTimeout;
    }
  }
  return allWon ? kExitOk : kExitFailed;
}

}  // namespace

int RunScript(const CommandLine& cl, const std::filesystem::path& contentDir, const std::filesystem::path& dataDir) {
  std::string text, error;
  Script script;
  if (!cl.script.empty()) {
    if (!ReadScriptFile(cl.script, &text, &error)) {
      std::cerr << "trawl: --script " << cl.script << ": " << error << "\n";
      return kExitBadLine;
    }
    std::vector<std::string> errors;
    if (!ParseScript(text, cl.script, &script, &errors)) {
      for (const std::string& e : errors) std::cerr << e << "\n";
      return kExitBadLine;
    }
  }

  // The renderer first: without one there is nothing to run the script for.
  std::unique_ptr<backend::GameWindow> window;
  if (cl.mode == RunMode::Script) {
    backend::WindowOptions wo;
    wo.width = cl.screen.x;
    wo.height = cl.screen.y;
    wo.sizeGiven = true;
    wo.contentDir = contentDir.string();
    // Never shown, never pumped: no window manager, mouse or gamepad can reach
    // the run, and its size stays the script's screen. Nothing is remembered.
    wo.hidden = true;
    wo.vsync = false;
    window = OpenWindow(wo, &error);
    if (!window) {
      std::cerr << "trawl: --script needs a renderer and cannot open one: " << error
                << " (run it under xvfb-run, or add --headless to go without screenshots)\n";
      return kExitFailed;
    }
    for (const std::string& w : window->Warnings()) Log::Warning(w);
    if (window->ScreenSize() != cl.screen) {
      std::cerr << "trawl: --script: the renderer drew at " << window->ScreenSize().x << "x" << window->ScreenSize().y
                << ", not the script's " << cl.screen.x << "x" << cl.screen.y << " screen\n";
      return kExitFailed;
    }
  }

  Engine engine(SessionOptions(contentDir, dataDir, cl.seed, cl.screen, cl.mode == RunMode::Headless));
  // Loads finish as they do headless, so every frame holds the same state.
  engine.Service<ResourceStore>().waitForWorkers = true;
  // Warnings and errors still reach stderr; chatter would bury the driver's notes.
  Log::SetEchoLevel(LogLevel::Warning);
  // Without a script nothing reads what was played or vibrated: a soak of
  // hundreds of stages would otherwise keep every clip it started.
  if (cl.script.empty()) KeepNoPlayRecords(engine);

  RunRecorder recorder;
  if (!recorder.Start(cl, dataDir, cl.seed, cl.screen, &error)) {
    std::cerr << "trawl: --record: " << error << "\n";
    return kExitFailed;
  }
  Autoplay bot;
  bot.SetEnabled(cl.autoplay);
  engine.beforeFrame = [&bot] {
    // Before the frame changes anything: the run unwinds to `finish` below.
    QuitSignals::ThrowIfPending();
    bot.Step();
  };
  if (!StartGame(cl.scene, &error)) {
    std::cerr << "trawl: the game cannot start: " << error << "\n";
    return kExitFailed;
  }
  if (cl.autoResolution && !ArmAutoResolution(&error)) {
    std::cerr << "trawl: " << error << "\n";
    return kExitFailed;
  }
  auto finish = [&](int code) {
    if (!recorder.Stop(&error)) {
      std::cerr << "trawl: --record: " << error << "\n";
      if (code == kExitOk) code = kExitFailed;
    }
    return code;
  };
  // A quit signal ends the run here like its last line would; the program
  // turns the code into 128 + the signal's number.
  if (cl.script.empty()) {
    try {
      return finish(RunBotStages(bot, cl.stages.value_or(1)));
    } catch (const QuitSignalled&) {
      return finish(kExitOk);
    }
  }
  Driver driver(std::cout, std::cerr);
  driver.autoplay = &bot;
  driver.explain = [] { return BootError(); };
  if (window) {
    // Drawn on demand, between frames: the picture is the state the script
    // has reached, and a long script does not pay for frames nobody sees.
    driver.screenshot = [w = window.get(), &engine](const std::string& file, std::string* why) {
      w->Render(BuildRenderFrame(engine));
      return w->SaveScreenshot(file, why);
    };
  }
  try {
    return finish(driver.Run(script));
  } catch (const QuitSignalled&) {
    return finish(kExitOk);
  }
}

}  // namespace trawl
