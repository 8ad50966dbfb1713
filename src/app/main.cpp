/*
 * Hands the arguments to RunProgram and exits with its result.
 */
#include "app/program.h"

int main(int argc, char** argv) { return trawl::RunProgram(argc, argv); }
