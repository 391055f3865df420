#pragma once
// One run of the game: the backend, the runtime, the scene, the frame loop, then the
// outputs asked for on the command line (screenshot, state and tree dumps, summary).
#include "app/options.h"
#include "engine/core/launch_options.h"

namespace app {

// What Run() returns as the process exit code. The asked-for outputs are written whatever
// the code, an interrupted run's included.
namespace exit_code {
// The run and every asked-for output succeeded.
inline constexpr int kOk = 0;
// A screenshot, state dump or tree dump could not be written.
inline constexpr int kOutputFailed = 1;
// The game could not start: a bad command line, an unusable --data-dir, no window, or
// unreadable settings or --script.
inline constexpr int kUsage = kUsageExitCode;
// Start-up failed on the game's data assets, or a --script step failed.
inline constexpr int kBadData = 3;
// A stop signal ended the run early: 128 + the signal, as shells report it.
inline constexpr int kSignalBase = 128;
inline constexpr int kInterrupted = kSignalBase + 2;  // SIGINT, Ctrl+C: 130
inline constexpr int kTerminated = kSignalBase + 15;  // SIGTERM: 143
}  // namespace exit_code

// Never throws; returns one of the exit codes above.
int Run(const engine::LaunchOptions& options);

}  // namespace app
