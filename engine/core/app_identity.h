#pragma once
// Who the app is, as the engine needs to know it: the names behind the per-user data and
// cache folders, the window title and the prefix of the environment variables the engine
// reads. The app sets it once at start-up, before anything reads a folder; until then a
// neutral identity applies. Main thread.
#include <string>

namespace engine {

struct AppIdentity {
  std::string organisation;                 // the per-user data folder's parent ("" for none)
  std::string product = "Game";             // the data folder, the window title
  std::string dataFolderFallback = "Data";  // under the working folder when there is no home
  std::string cacheFolderName = "game";     // under the per-user cache folder
  // "<prefix>_ASSETS", "<prefix>_ATLAS_CACHE", ...; empty: no environment variables read.
  std::string environmentPrefix;
  // The desktop entry's id (e.g. "org.example.Game"), given to the window as its class so that
  // desktops show the entry's name and icon for it; empty: SDL's default.
  std::string desktopId;
};

const AppIdentity& CurrentAppIdentity();
void SetAppIdentity(AppIdentity identity);

// The value of "<prefix>_<name>", or null when it is unset or there is no prefix.
const char* AppEnvironment(const char* name);

}  // namespace engine
