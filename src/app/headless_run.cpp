#include "app/headless_run.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/auto_resolution.h"
#include "app/driver.h"
#include "app/script.h"
#include "core/game.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace trawl {

bool ReadScriptFile(const std::filesystem::path& file, std::string* text, std::string* error) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    *error = "is a directory";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = std::strerror(errno);
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) {
    *error = "read error";
    return false;
  }
  *text = s.str();
  return true;
}

int RunHeadless(const CommandLine& cl, const std::filesystem::path& contentDir, const std::filesystem::path& dataDir) {
  std::string text, error;
  if (!ReadScriptFile(cl.script, &text, &error)) {
    std::cerr << "trawl: --script " << cl.script << ": " << error << "\n";
    return kExitBadLine;
  }
  Script script;
  std::vector<std::string> errors;
  if (!ParseScript(text, cl.script, &script, &errors)) {
    for (const std::string& e : errors) std::cerr << e << "\n";
    return kExitBadLine;
  }

  EngineOptions eo;
  eo.contentDir = contentDir;
  eo.dataDir = dataDir;
  eo.seed = cl.seed;
  eo.screen = cl.screen;
  eo.headless = true;
  Engine engine(eo);
  // Warnings and errors still reach stderr; chatter would bury the driver's notes.
  Log::SetEchoLevel(LogLevel::Warning);

  RegisterGameComponents();
  if (!StartGame(cl.scene, &error)) {
    std::cerr << "trawl: the game cannot start: " << error << "\n";
    return kExitFailed;
  }
  if (cl.autoResolution && !ArmAutoResolution(&error)) {
    std::cerr << "trawl: " << error << "\n";
    return kExitFailed;
  }
  Driver driver(std::cout, std::cerr);
  driver.explain = [] { return BootError(); };
  return driver.Run(script);
}

}  // namespace trawl
