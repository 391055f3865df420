#pragma once
// The game's two scenes, registered on a runtime in one call:
//   "Boot"  the app-wide services (save store, game services, asset holder), awake from the
//           first frame and kept for the app's life, and the studio logo while "Game" loads
//           in the background (boot_scene.h);
//   "Game"  built over several frames, one stage per frame:
//             1. the data assets, one file per stage, through the asset holder;
//             2. the pools, from the pool tables and the named templates;
//             3. the world and the screens (ContentStages, filled in by their own parts).
// Objects built while "Game" loads wake only when it is switched in, which is why the
// services that its stages read (AssetController::Instance(), the save record) come with the
// boot.
// A stage that fails (a data-asset error) marks the returned StartupStatus; later stages
// then build nothing, the boot never switches, and the runtime is asked to quit.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "game/frame/deployment_settings.h"
#include "game/frame/game_controller.h"
#include "game/frame/load_scene_controller.h"
#include "game/scenes/boot_scene.h"

namespace game {

struct SceneOptions {
  DeploymentSettings Deployment;
  GameControllerSettings GameServices;
  // Where the data files are; empty means the asset root's data folder.
  std::filesystem::path DataFolder;
  // The templates the pool tables name ("Coal", "RegularEnemy", ...). A name with no template
  // gets an empty stand-in object, with a warning, so the pools still build.
  std::map<std::string, engine::Template, std::less<>> Templates;
  // The rest of the main scene (world, screens), in order, one stage per frame.
  std::vector<std::function<void(engine::Scene&)>> ContentStages;
  // Load "Boot" at once, so that the next frame starts the boot.
  bool LoadBootScene = true;
};

// Registers "Boot" and "Game" and (unless told otherwise) loads "Boot". The status is shared
// with the boot and the loading stages; read it when the frame loop ends.
std::shared_ptr<const StartupStatus> RegisterScenes(engine::Runtime& runtime,
                                                    const SceneOptions& options);

// The save store, the game services and the asset holder, as root objects of the scene being
// built.
void BuildAppServices(const SceneOptions& options);

// The main scene's stages, for RegisterScenes and for tests that build it on their own.
engine::SceneDefinition GameSceneDefinition(const SceneOptions& options,
                                            std::shared_ptr<StartupStatus> status);

}  // namespace game
