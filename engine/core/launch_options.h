#pragma once
// What the app was started with (its command line), readable by every facility
// and by the game: scene assembly, the script runner, the gallery, the platform services.
// They belong to the runtime: the app sets them once, after making its runtime and before the
// first frame; a test's fresh runtime starts with the defaults. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

struct LaunchOptions {
  bool headless = false;
  int frames = -1;                       // run length in frames (-1: not given)
  double seconds = -1.0;                 // run length in game seconds (-1: not given)
  std::string screenshot;                // PNG written at the end of the run
  std::string script;                    // timed input to replay
  std::string dumpState;                 // JSON of the state reporters, at exit
  std::string dumpTree;                  // JSON of the scene hierarchy, at exit
  bool gallery = false;                  // show the UI gallery instead of the game
  bool spriteSheet = false;              // show the sprite sheet instead of the game
  bool autoplay = false;                 // a bot plays
  std::optional<int> autoplayBirthYear;  // the birth year the bot gives the age gate
  bool summary = false;                  // print a paragraph about the run at exit
  std::optional<std::uint64_t> seed;     // fixes the random source (tests and replays only)
  std::string dataDir;
  std::string config;
  std::string build;  // "debug", "qa", "publish"; empty: the game's own default
  bool editor = false;
  bool offline = false;
  bool renderEveryFrame = false;
  bool overlay = false;  // the developer overlay, whatever the build
  bool verbose = false;  // warnings and errors on stderr, whatever the build
  std::string renderer;  // a window's drawing path: "gl", "sdl"; empty: GL when it can be had
};

// The current runtime's options; the defaults when no runtime runs.
inline const LaunchOptions& CurrentLaunchOptions() {
  static const LaunchOptions defaults;
  Runtime* runtime = Runtime::Current();
  return runtime ? runtime->Service<LaunchOptions>() : defaults;
}
// Without a runtime there is nowhere to keep them: refused with an error.
inline void SetLaunchOptions(LaunchOptions options) {
  Runtime* runtime = Runtime::Current();
  if (!runtime) {
    LogError("Launch options were set before a runtime was made; they were ignored.");
    return;
  }
  runtime->Service<LaunchOptions>() = std::move(options);
}

}  // namespace engine
