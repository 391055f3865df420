#pragma once
// The engine systems the game runs on beside the backend's input and renderer: HTTP,
// physics, audio, tweens, animation, particles and UI. The app, the benchmarks and the
// whole-game tests install the same set.
#include "engine/core/app_identity.h"
#include "engine/core/runtime.h"

namespace game {

struct GameSystemsOptions {
  bool audioDevice = false;  // false: the silent virtual device
  bool input = false;        // the backend installs input in the app; tests and benches don't
};

// Names the game's data files too (NameGameDataFiles).
void InstallGameSystems(engine::Runtime& runtime, const GameSystemsOptions& options);

// Points the engine's shared animation and effect libraries at the game's data files.
void NameGameDataFiles();

// Who the game is to the engine: its data and cache folders, window title and environment
// variables ("STOKER_ASSETS", ...). The app sets it first thing.
engine::AppIdentity GameIdentity();

}  // namespace game
