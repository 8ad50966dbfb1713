#pragma once

namespace trawl {
// Parses the command line and runs windowed play, the headless driver or a tool.
int RunProgram(int argc, char** argv);
}
