#pragma once
// What the app was started with (its command line), readable by every facility
// and by the game: scene assembly, the script runner, the gallery, the platform services.
// The app fills it in once before the first frame; tests may set it. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct LaunchOptions {
  bool headless = false;
  int frames = -1;                    // run length in frames (-1: not given)
  double seconds = -1.0;              // run length in game seconds (-1: not given)
  std::string screenshot;             // PNG written at the end of the run
  std::string script;                 // timed input to replay
  std::string dumpState;              // JSON of the state reporters, at exit
  std::string dumpTree;               // JSON of the scene hierarchy, at exit
  bool gallery = false;               // show the UI gallery instead of the game
  bool spriteSheet = false;           // show the sprite sheet instead of the game
  bool autoplay = false;              // a bot plays
  bool summary = false;               // print a paragraph about the run at exit
  std::optional<std::uint64_t> seed;  // fixes the random source (tests and replays only)
  std::string dataDir;
  std::string config;
  std::string build;  // "debug", "qa", "publish"; empty: the game's own default
  bool editor = false;
  bool offline = false;
  bool renderEveryFrame = false;
};

inline LaunchOptions& MutableLaunchOptions() {
  static LaunchOptions options;
  return options;
}
inline const LaunchOptions& CurrentLaunchOptions() {
  return MutableLaunchOptions();
}
inline void SetLaunchOptions(LaunchOptions options) {
  MutableLaunchOptions() = std::move(options);
}

}  // namespace engine
