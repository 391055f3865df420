/*
 * Sets up the engine for the game: names the shared data files, adds the systems to the runtime
 * and supplies the identity the engine runs under. InstallGameSystems names the files before it
 * adds a system, so the animation and effect libraries know where to load from by the time a
 * system could ask.
 */
#include "game/scenes/game_systems.h"

#include "engine/anim/animation_library.h"
#include "engine/anim/animator_system.h"
#include "engine/audio/audio.h"
#include "engine/core/asset_path.h"
#include "engine/input/input.h"
#include "engine/net/http_system.h"
#include "engine/particles/particle_effects.h"
#include "engine/particles/particle_system_system.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"

namespace game {

void NameGameDataFiles() {
  engine::AnimationLibrary::SetSharedFile(engine::AssetPath("data/animations.json"));
  engine::ParticleEffectLibrary::SetSharedFile(engine::AssetPath("data/effects.json"));
}

void InstallGameSystems(engine::Runtime& runtime, const GameSystemsOptions& options) {
  NameGameDataFiles();
  // Off by default. Where the backend already installs input, turning this on would add a second
  // input system.
  if (options.input) runtime.AddSystem(std::make_unique<engine::InputSystem>());
  runtime.AddSystem(std::make_unique<engine::HttpSystem>());
  runtime.AddSystem(std::make_unique<engine::PhysicsSystem>());
  runtime.AddSystem(std::make_unique<engine::AudioSystem>(options.audioDevice));
  runtime.AddSystem(std::make_unique<engine::TweenSystem>());
  runtime.AddSystem(std::make_unique<engine::AnimatorSystem>());
  runtime.AddSystem(std::make_unique<engine::ParticleSystemSystem>());
  runtime.AddSystem(std::make_unique<engine::UiSystem>());
}

// Folder names and the environment prefix come from here, so changing one makes the engine look in
// a different place for existing data.
engine::AppIdentity GameIdentity() {
  engine::AppIdentity id;
  id.organisation = "Firebox Games";
  id.product = "Stoker";
  id.dataFolderFallback = "StokerData";
  id.cacheFolderName = "stoker";
  id.environmentPrefix = "STOKER";
  id.desktopId = "com.fireboxgames.Stoker";
  return id;
}

}  // namespace game
