#pragma once
// What the terminal shows. A player's build (PublishBuild) keeps it quiet: the game's log
// lines go to Debug.dat and the overlay only, and the sound library's probing stays silent.
// Debug and QA builds, and --verbose, also print warnings and errors on stderr. The flavour
// is known only once the settings are read, so the lines of the start itself are held and
// printed afterwards if the build shows them; a start that fails always says why.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace app {

// From warnings up on stderr, or nothing.
void SetConsoleEcho(bool shown);

// Keeps the sound library (ALSA) from printing its own probing errors on a machine without a
// sound card: SDL reports the failure itself, and the game falls back to its silent device.
void QuietSoundLibrary();

// Holds the warnings and errors logged while it lives (at most a few hundred).
class StartupLines {
 public:
  StartupLines();
  ~StartupLines();
  StartupLines(const StartupLines&) = delete;
  StartupLines& operator=(const StartupLines&) = delete;

  // Prints the held lines at or above `least` as the echo would ("[warning] ...").
  void Print(engine::LogLevel least) const;

 private:
  std::vector<std::pair<engine::LogLevel, std::string>> lines_;
  int listener_ = 0;
};

}  // namespace app
