#pragma once
// Where a run keeps its files. A player's run uses --data-dir or the default data folder; a
// bot (--autoplay, --script) without --data-dir plays in a fresh temporary folder, so nothing
// it earns or spends ever lands in the player's save.
#include <filesystem>
#include <string>

#include "engine/core/launch_options.h"

namespace app {

struct DataFolderChoice {
  std::filesystem::path folder;  // empty: the engine's default data folder
  bool fresh = false;            // made for this run only
  std::string error;             // set: no usable folder, the run must not start
};

// Creates what it chooses. Never falls back to the player's folder when the asked-for one
// is unusable.
DataFolderChoice ChooseDataFolder(const engine::LaunchOptions& options);

// True when `folder` exists (created if missing), is a folder and takes a new file.
bool UsableFolder(const std::filesystem::path& folder, std::string* why);

}  // namespace app
