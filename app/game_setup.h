#pragma once
// The game on top of the engine: the systems the game needs beside the backend's (physics,
// audio, tweens, particles, animation, UI, HTTP), its scenes, and the autoplay bot.
#include <memory>

#include "engine/core/launch_options.h"
#include "engine/core/runtime.h"

namespace game {
struct StartupStatus;
}

namespace app {

void InstallGameSystems(engine::Runtime& runtime, const engine::LaunchOptions& options);

// Registers "Boot" and "Game" and starts the boot. The status says whether start-up failed
// (a data file the game can't run without).
std::shared_ptr<const game::StartupStatus> StartGame(engine::Runtime& runtime,
                                                     const engine::LaunchOptions& options);

}  // namespace app
