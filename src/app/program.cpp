/*
 * Turns the command line into one run and its exit code. Help and version answer at once, the
 * content folder is settled next, and the content check and replay branch off before the player's
 * data dir is resolved. The other modes resolve and lock that folder, install the quit handlers
 * and hand over to the script, browser or windowed runner. Exit code 2 marks a bad argument, 1 a
 * failure of the surroundings.
 */
#include "app/program.h"

#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/content_check.h"
#include "app/game_setup.h"
#include "app/headless_run.h"
#include "app/paths.h"
#include "app/quit_signals.h"
#include "app/replay.h"
#include "app/web_play.h"
#include "app/windowed_play.h"
#include "platform/engine.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace trawl {

int RunProgram(int argc, char** argv) {
  CommandLine cl;
  std::string error;
  if (!ParseCommandLine(argc, argv, &cl, &error)) {
    std::fprintf(stderr, "trawl: %s (try --help)\n", error.c_str());
    return 2;
  }
  switch (cl.mode) {
    case RunMode::Help: std::fputs(cl.helpText.c_str(), stdout); return 0;
    case RunMode::Version: std::printf("trawl %s\n", TRAWL_VERSION); return 0;
    default: break;
  }

  std::filesystem::path contentDir;
  std::error_code ec;
  if (cl.contentDir) {
    contentDir = *cl.contentDir;
    if (!std::filesystem::is_directory(contentDir, ec)) {
      std::fprintf(stderr, "trawl: --content-dir: %s is not a directory (try --help)\n", cl.contentDir->c_str());
      return 2;
    }
  } else {
    contentDir = DefaultContentDir();
    if (!std::filesystem::is_directory(contentDir, ec)) {
      std::fprintf(stderr, "trawl: the game's content is not at %s (use --content-dir DIR)\n",
                   contentDir.string().c_str());
      return 1;
    }
  }
  if (cl.mode == RunMode::CheckContent) return CheckContent(contentDir, cl.scene);
  // A replay brings its own save folder, so it neither creates nor locks the player's and can run
  // beside an open game.
  if (cl.mode == RunMode::Replay) {
    QuitSignals signals;
    int code = RunReplay(cl, contentDir);
    return signals.Report(code);
  }

  std::filesystem::path dataDir = ResolveDataDir(cl.dataDir, &error);
  if (dataDir.empty()) {
    std::fprintf(stderr, "trawl: %s%s\n", error.c_str(), cl.dataDir ? " (try --help)" : "");
    // A folder the player named is a usage error (2); a default that cannot be used is not (1).
    return cl.dataDir ? 2 : 1;
  }
  // One game per save: a second one would overwrite the first one's progress
  // with its own. It stops at once, before it shows anything to play, so no
  // one plays a session that is not kept.
  DataDirLock lock;
  switch (lock.Acquire(dataDir)) {
    case DataDirLock::State::Held:
    case DataDirLock::State::NoLock:  // nothing can be saved there anyway; saving says so
      break;
    case DataDirLock::State::InUse:
      std::fprintf(stderr, "trawl: %s; close that game first, or give this one its own --data-dir\n",
                   lock.Why().c_str());
      return 1;
    case DataDirLock::State::Refused:
      std::fprintf(stderr, "trawl: %s\n", lock.Why().c_str());
      return 1;
  }
  // Declared after the lock, so the old handlers return before the lock object goes. Report turns
  // a signal into the exit code: SIGTERM, 15, gives 143.
  QuitSignals signals;
  int code = 0;
  if (cl.mode == RunMode::Headless || cl.mode == RunMode::Script) code = RunScript(cl, contentDir, dataDir);
#ifdef __EMSCRIPTEN__
  else if (cl.mode == RunMode::Play && InBrowser()) code = RunInPage(cl, contentDir, dataDir);
#endif
  else code = RunWindowed(cl, contentDir, dataDir);
  return signals.Report(code);
}

}  // namespace trawl
