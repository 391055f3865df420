#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "engine/platform/app.h"

namespace app {

ParseResult ParseCommandLine(int argc, char** argv) {
  ParseResult result;
  engine::LaunchOptions& o = result.options;
  CLI::App cli{"Stoker: keep the train's boiler fed and the enemies off it.", "stoker"};
  cli.set_version_flag("--version", engine::ProductName() + " " + STOKER_VERSION);

  cli.add_flag("--headless", o.headless, "Run with no display (software drawing, no window)");
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::Range(0, 1 << 30));
  cli.add_option("--seconds", o.seconds, "Stop after S seconds of game time")
      ->check(CLI::Range(0.0, 1e9));
  cli.add_option("--screenshot", o.screenshot, "Save what the screen shows at the end as a PNG");
  cli.add_option("--script", o.script, "Replay timed input from FILE")->check(CLI::ExistingFile);
  cli.add_option("--dump-state", o.dumpState, "Write the game's state as JSON on exit");
  cli.add_option("--dump-tree", o.dumpTree, "Write the scene hierarchy as JSON on exit");
  cli.add_flag("--gallery", o.gallery, "Show the UI gallery");
  cli.add_flag("--sprite-sheet", o.spriteSheet, "Show every sprite, effect and animation");
  cli.add_flag("--autoplay", o.autoplay, "Let a bot play");
  cli.add_flag("--summary", o.summary, "Print a summary of the run at exit");
  std::uint64_t seed = 0;
  CLI::Option* seedOpt =
      cli.add_option("--seed", seed, "Fix the random source (tests and replays only)");
  cli.add_option("--data-dir", o.dataDir, "Folder for the save file and logs");
  cli.add_option("--config", o.config, "Settings file")->check(CLI::ExistingFile);
  cli.add_option("--build", o.build, "Build flavour")
      ->check(CLI::IsMember({"debug", "qa", "publish"}));
  cli.add_flag("--editor", o.editor, "Developer mode (the editor platform)");
  cli.add_flag("--offline", o.offline, "Behave as if there were no network");
  cli.add_flag("--render-every-frame", o.renderEveryFrame,
               "Headless: draw every frame (for render benchmarks)");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    result.exit = true;
    result.exitCode = cli.exit(e);
    return result;
  }
  if (*seedOpt) o.seed = seed;
  return result;
}

}  // namespace app
