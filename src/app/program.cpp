#include "app/program.h"

#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

namespace trawl {

int RunProgram(int argc, char** argv) {
  CLI::App app{"trawl - steer a little boat, drag a net, catch fish"};
  bool version = false;
  app.add_flag("--version", version, "Print the version and exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "trawl: %s (try --help)\n", e.what());
    return 2;
  }
  if (version) {
    std::printf("trawl %s\n", TRAWL_VERSION);
    return 0;
  }
  return 0;
}

}  // namespace trawl
