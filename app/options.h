#pragma once
// The command line of `stoker`, parsed into engine::LaunchOptions.
#include <string>

#include "engine/core/launch_options.h"

namespace app {

struct ParseResult {
  engine::LaunchOptions options;
  bool exit = false;  // --help, --version or a bad command line
  int exitCode = 0;
};

ParseResult ParseCommandLine(int argc, char** argv);

// Run length when a headless run is given no --frames or --seconds.
inline constexpr int kDefaultHeadlessFrames = 600;

}  // namespace app
