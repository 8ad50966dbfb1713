#include "app/program.h"

#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/content_check.h"
#include "app/game_setup.h"
#include "app/headless_run.h"
#include "app/paths.h"
#include "app/replay.h"
#include "app/web_play.h"
#include "app/windowed_play.h"
#include "platform/engine.h"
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
  if (cl.mode == RunMode::Replay) return RunReplay(cl, contentDir);

  std::filesystem::path dataDir = ResolveDataDir(cl.dataDir, &error);
  if (dataDir.empty()) {
    std::fprintf(stderr, "trawl: %s\n", error.c_str());
    return cl.dataDir ? 2 : 1;
  }
  if (cl.mode == RunMode::Headless || cl.mode == RunMode::Script) return RunScript(cl, contentDir, dataDir);
#ifdef __EMSCRIPTEN__
  if (cl.mode == RunMode::Play && InBrowser()) return RunInPage(cl, contentDir, dataDir);
#endif
  return RunWindowed(cl, contentDir, dataDir);
}

}  // namespace trawl
