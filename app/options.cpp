/*
 * Declares the command line with CLI11 and turns it into a ParseResult. The validators look at the
 * raw text of a value and return an empty string to accept it, or the sentence the player gets to
 * read. Most options are bound to fields of result.options, so cli.parse() fills them in place;
 * the seed and the birth year go through locals and are copied over if they were given. Help,
 * version and mistakes arrive as exceptions and become the exit flag and code.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "engine/platform/app.h"

namespace app {

namespace {

// False for an empty string. The lambda takes unsigned char because std::isdigit is undefined for
// negative char values.
bool AllDigits(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// CLI11 range checks read "abc" as out of range; a player should hear what is wrong instead.
CLI::Validator WholeNumber(std::uint64_t most) {
  return CLI::Validator(
      [most](std::string& s) -> std::string {
        // A lone "-" leaves an empty rest, so it is reported as not a number rather than as
        // negative.
        if (!s.empty() && s[0] == '-' && AllDigits(s.substr(1)))
          return "'" + s + "' is negative; give 0 or more";
        if (!AllDigits(s)) return "'" + s + "' is not a number";
        std::uint64_t v = 0;
        // The text is all digits by now, so `end` needs no check. A value past 64 bits shows up in
        // ec, a smaller one by comparison: with a limit of 1073741824, 1073741825 is too large.
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || v > most)
          return "'" + s + "' is too large (at most " + std::to_string(most) + ")";
        return {};
      },
      "N", "WholeNumber");
}

CLI::Validator Seconds() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        double v = 0.0;
        // The whole text must be used up: "5s" parses as 5 but stops at the "s", so it is refused.
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (s.empty() || ec != std::errc() || end != s.data() + s.size())
          return "'" + s + "' is not a number of seconds";
        // Written as a negated range so that NaN, which from_chars accepts as "nan", fails too;
        // every comparison with it is false.
        if (!(v >= 0.0 && v <= 1e9)) return "'" + s + "' is out of range (0 to 1e9 seconds)";
        return {};
      },
      "S", "Seconds");
}

// Screenshots are always written as PNG; another name would hide what the file holds.
CLI::Validator PngFile() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        // Lower-cased before the comparison, so "shot.PNG" passes. A bare ".png" is refused, as
        // std::filesystem sees a file name without an extension there.
        std::string ext = std::filesystem::path(s).extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ext != ".png") return "'" + s + "' does not end in .png (screenshots are PNG files)";
        return {};
      },
      "FILE.png", "PngFile");
}

// The age gate takes years from 1900 to this one; the bot gives what the player would type.
CLI::Validator BirthYear() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        int v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // Needs four characters, all used by the number: "190x" stops early and "1899" is below
        // the limit.
        if (s.size() != 4 || ec != std::errc() || end != s.data() + s.size() || v < 1900)
          return "'" + s + "' is not a year of four digits from 1900 on";
        return {};
      },
      "YYYY", "BirthYear");
}

}  // namespace

// An empty or unknown name gives Auto; ParseCommandLine lets through just "gl" and "sdl".
engine::RendererChoice ChosenRenderer(const engine::LaunchOptions& options) {
  if (options.renderer == "gl") return engine::RendererChoice::Gl;
  if (options.renderer == "sdl") return engine::RendererChoice::Sdl;
  return engine::RendererChoice::Auto;
}

ParseResult ParseCommandLine(int argc, char** argv) {
  ParseResult result;
  // A reference into the result, which outlives the parse, so what CLI11 writes through it is what
  // the caller gets.
  engine::LaunchOptions& o = result.options;
  CLI::App cli{"Stoker: keep the train's boiler fed and the enemies off it.", "stoker"};
  cli.set_version_flag("--version", engine::ProductName() + " " + STOKER_VERSION);
  // A later value wins, so a wrapper's defaults (scripts/play) can be overridden by the caller.
  cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

  cli.add_flag("--headless", o.headless, "Run with no display (software drawing, no window)");
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(WholeNumber(1 << 30));
  cli.add_option("--seconds", o.seconds, "Stop after S seconds of game time")->check(Seconds());
  cli.add_option("--screenshot", o.screenshot, "Save what the screen shows at the end as a PNG")
      ->check(PngFile());
  cli.add_option("--script", o.script, "Replay timed input from FILE (see README)")
      ->check(CLI::ExistingFile);
  cli.add_option("--dump-state", o.dumpState, "Write the game's state as JSON on exit");
  cli.add_option("--dump-tree", o.dumpTree, "Write the scene hierarchy as JSON on exit");
  cli.add_flag("--gallery", o.gallery, "Show the UI gallery");
  cli.add_flag("--sprite-sheet", o.spriteSheet, "Show every sprite, effect and animation");
  cli.add_flag("--autoplay", o.autoplay,
               "Let a bot play (in a fresh data folder unless --data-dir is given)");
  // Kept in a local so that o.autoplayBirthYear is left alone unless the option is given.
  int birthYear = 0;
  CLI::Option* birthYearOpt =
      cli.add_option("--autoplay-birth-year", birthYear,
                     "The birth year the bot gives the age gate (default: an adult's)")
          ->check(BirthYear());
  cli.add_flag("--summary", o.summary, "Print a summary of the run at exit");
  std::uint64_t seed = 0;
  CLI::Option* seedOpt =
      cli.add_option("--seed", seed, "Fix the random source (tests and replays only)")
          ->check(WholeNumber(std::numeric_limits<std::uint64_t>::max()));
  cli.add_option("--data-dir", o.dataDir, "Folder for the save file and logs");
  cli.add_option("--config", o.config, "Settings file")->check(CLI::ExistingFile);
  cli.add_option("--build", o.build, "Build flavour")
      ->check(CLI::IsMember({"debug", "qa", "publish"}));
  cli.add_flag("--editor", o.editor, "Developer mode (the editor platform)");
  cli.add_flag("--offline", o.offline, "Behave as if there were no network");
  cli.add_flag("--render-every-frame", o.renderEveryFrame,
               "Headless: draw every frame (for render benchmarks)");
  cli.add_flag("--overlay", o.overlay, "Show the developer overlay (frame rate, memory, log)");
  cli.add_flag("--verbose", o.verbose, "Print the game's warnings and errors on stderr");
  cli.add_option("--renderer", o.renderer,
                 "Draw a window through OpenGL (gl) or SDL's renderer (sdl); by default GL "
                 "when it can be had")
      ->check(CLI::IsMember({"gl", "sdl"}));
  cli.add_flag("--probe-display", result.probeDisplay,
               "Exit 0 if a window can be opened here, 1 (with the reason) if not");

  try {
    // CLI11 throws for --help and --version as well as for mistakes; cli.exit() prints the fitting
    // text and returns 0 for the first two.
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    result.exit = true;
    // --help and --version end well; any mistake on the command line is a usage error.
    result.exitCode = cli.exit(e) == 0 ? 0 : kUsageExitCode;
    return result;
  }
  // An Option tests true when it was on the command line, so "--seed 0" fixes the seed at 0 while
  // no --seed leaves it unset.
  if (*seedOpt) o.seed = seed;
  if (*birthYearOpt) o.autoplayBirthYear = birthYear;
  return result;
}

}  // namespace app
