#pragma once
// The engine systems the game runs on beside the backend's input and renderer: HTTP,
// physics, audio, tweens, animation, particles and UI. The app, the benchmarks and the
// whole-game tests install the same set.
#include "engine/core/runtime.h"

namespace game {

struct GameSystemsOptions {
  bool audioDevice = false;  // false: the silent virtual device
  bool input = false;        // the backend installs input in the app; tests and benches don't
};

void InstallGameSystems(engine::Runtime& runtime, const GameSystemsOptions& options);

}  // namespace game
