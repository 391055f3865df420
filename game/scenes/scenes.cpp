/*
 * Registers the boot and game scenes and supplies the stages that build them. The boot scene
 * creates the app services and is given the game scene's name to go on to; the game scene then
 * loads one data file per stage, builds the object pools from that data and runs the caller's
 * content stages. The game stages share one GameSceneBuild, and a StartupStatus links both scenes
 * with the caller: once it is marked failed, the remaining game stages do nothing.
 */
#include "game/scenes/scenes.h"

#include <set>

#include "engine/particles/particle_system.h"
#include "game/debug/debug.h"
#include "game/frame/asset_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/pool/pool_controller.h"

namespace game {
namespace {

// What the main scene's stages hand on to each other while it builds.
struct GameSceneBuild {
  SceneOptions Options;
  std::shared_ptr<StartupStatus> Status;
  // Set by the first load stage. It is left empty when a reload finds the data already loaded, and
  // BuildPools then turns to the global instance.
  engine::Ref<AssetController> Assets;
};

engine::Template PoolTemplate(const GameSceneBuild& build, const std::string& name, bool particles,
                              std::set<std::string>& reported) {
  if (auto it = build.Options.Templates.find(name); it != build.Options.Templates.end())
    return it->second;
  if (reported.insert(name).second)
    Debug::LogWarning("Pools - no template named \"" + name + "\"; an empty object stands in.");
  // Captures by value, because the pool calls this after the arguments here are gone.
  return [name, particles](engine::GameObject* parent) {
    engine::GameObject* o = engine::CreateObject(name.empty() ? "Stand-in" : name, parent);
    if (particles) o->AddComponent<engine::ParticleSystem>();
    return o;
  };
}

// One data file per call; the first call starts the holder (making one if the boot did not).
void LoadDataStage(GameSceneBuild& build, bool first) {
  if (first) {
    AssetController* assets = AssetController::Instance();
    if (assets && assets->IsLoaded()) {  // a reload of the scene keeps them
      // With the reference empty, the later load stages of this pass return at the null check
      // below.
      build.Assets.Reset();
      return;
    }
    if (!assets) assets = engine::CreateObject("Asset Controller")->AddComponent<AssetController>();
    build.Assets = assets;
    assets->BeginLoading(build.Options.DataFolder.empty() ? AssetController::DefaultDataFolder()
                                                          : build.Options.DataFolder);
  }
  // The first call falls through to here as well, so it both starts loading and reads the first
  // file; one stage per file is enough.
  AssetController* assets = build.Assets.Get();
  if (!assets || !assets->IsLoading()) return;
  if (assets->LoadNextStage()) return;
  // The holder has logged its error; it is also the message the app leaves with.
  if (const auto& error = assets->LoadError()) build.Status->Fail(error->Text());
}

void BuildPools(GameSceneBuild& build) {
  // A pool controller that already exists is kept, so its pools are not built twice.
  if (PoolController::Instance()) return;
  const AssetController* assets = build.Assets ? build.Assets.Get() : AssetController::Instance();
  std::map<PoolType, PoolData> pools;
  std::map<PoolParticleType, PoolParticleData> particles;
  if (assets && assets->IsLoaded()) {
    // Shared by both loops, so a name missing from objects and particles alike is still reported
    // once.
    std::set<std::string> reported;
    for (const auto& [type, table] : assets->PoolAsset().PoolDictionary)
      pools[type] = PoolData{PoolTemplate(build, table.ObjectTemplate, false, reported),
                             table.Amount, table.CanGrow};
    for (const auto& [type, table] : assets->PoolAsset().PoolParticleDictionary)
      particles[type] = PoolParticleData{PoolTemplate(build, table.ObjectTemplate, true, reported),
                                         table.Amount, table.CanGrow};
  }
  // Created even when no data is loaded, with empty pools in that case.
  engine::CreateObject("Pool Controller")
      ->AddComponent<PoolController>(std::move(pools), std::move(particles));
}

}  // namespace

void BuildAppServices(const SceneOptions& options) {
  // The save store first: the services read the record as soon as they wake.
  engine::CreateObject("Save Game Controller")->AddComponent<SaveGameController>();
  engine::CreateObject("Game Controller")
      ->AddComponent<GameController>(options.GameServices, options.Deployment);
  // Only created here; loading starts with the game scene's first stage.
  engine::CreateObject("Asset Controller")->AddComponent<AssetController>();
}

engine::SceneDefinition GameSceneDefinition(const SceneOptions& options,
                                            std::shared_ptr<StartupStatus> status) {
  // Held by the stage functions, so it outlives this call and is shared again when the scene is
  // reloaded.
  auto build = std::make_shared<GameSceneBuild>();
  build->Options = options;
  build->Status = status ? std::move(status) : std::make_shared<StartupStatus>();

  // Every stage is skipped once start-up has failed.
  auto stage = [build](std::function<void(GameSceneBuild&)> step) {
    // The status is checked when the stage runs, not when it is registered, so a failure in one
    // stage stops those after it.
    return [build, step = std::move(step)](engine::Scene&) {
      if (!build->Status->Failed) step(*build);
    };
  };

  engine::SceneDefinition definition;
  for (std::size_t i = 0; i < kDataAssetFileCount; ++i)
    definition.stages.push_back(
        stage([first = i == 0](GameSceneBuild& b) { LoadDataStage(b, first); }));
  definition.stages.push_back(stage(BuildPools));
  for (const auto& content : options.ContentStages)
    definition.stages.push_back([build, content](engine::Scene& scene) {
      // An empty entry in the list is skipped rather than called.
      if (!build->Status->Failed && content) content(scene);
    });
  return definition;
}

std::shared_ptr<const StartupStatus> RegisterScenes(engine::Runtime& runtime,
                                                    const SceneOptions& options) {
  auto status = std::make_shared<StartupStatus>();
  runtime.RegisterScene(kBootSceneName,
                        engine::SceneDefinition{{[status, options](engine::Scene& scene) {
                          BuildAppServices(options);
                          BuildBootScene(scene, status, kGameSceneName);
                        }}});
  // Both scenes are registered before the boot scene is loaded, so the name it is given is already
  // known to the runtime.
  runtime.RegisterScene(kGameSceneName, GameSceneDefinition(options, status));
  if (options.LoadBootScene) runtime.LoadScene(kBootSceneName);
  // The caller gets a read-only view of the same status the stages write to.
  return status;
}

}  // namespace game
