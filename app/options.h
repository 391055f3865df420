#pragma once
// The command line of `stoker`, parsed into engine::LaunchOptions.
#include <string>

#include "engine/core/launch_options.h"
#include "engine/render/render_system.h"

namespace app {

struct ParseResult {
  engine::LaunchOptions options;
  bool probeDisplay = false;  // only say whether a window can be opened here
  bool exit = false;          // --help, --version or a bad command line
  int exitCode = 0;
};

// A bad command line, and anything else that stops the game before it starts (an unusable
// data folder, no display for a window, unreadable settings).
inline constexpr int kUsageExitCode = 2;

// Never throws; a mistake on the command line is explained on stderr and sets `exit`.
ParseResult ParseCommandLine(int argc, char** argv);

// The window's drawing path that --renderer asked for.
engine::RendererChoice ChosenRenderer(const engine::LaunchOptions& options);

// Run length when a headless run is given no --frames or --seconds.
inline constexpr int kDefaultHeadlessFrames = 600;

}  // namespace app
