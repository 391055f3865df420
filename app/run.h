#pragma once
// One run of the game: the backend, the runtime, the scene, the frame loop, then the
// outputs asked for on the command line (screenshot, state and tree dumps, summary).
#include "engine/core/launch_options.h"

namespace app {

// The process exit code: 0 when the run and every asked-for output succeeded, 1 when an
// output could not be written, 2 when the game could not start (an unusable --data-dir, no
// window, unreadable settings or --script), 3 when start-up failed on the game's data, 128 + the
// signal when Ctrl+C (or SIGTERM) ended the run early; the outputs are still written then.
int Run(const engine::LaunchOptions& options);

}  // namespace app
