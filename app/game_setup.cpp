/*
 * Puts the game onto an engine runtime in two steps. app::Run first calls InstallGameSystems,
 * which adds systems, test ads and a dump section, then StartGame, which turns the launch options
 * into SceneOptions and registers the scenes. What StartGame returns tells the caller whether
 * start-up can go on.
 */
#include "app/game_setup.h"

#include "engine/ads/test_ad_network.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/dump/state_dump.h"
#include "game/debug/autoplay_bot.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/game_world.h"
#include "game/scenes/scenes.h"

namespace app {

void InstallGameSystems(engine::Runtime& runtime, const engine::LaunchOptions& o) {
  if (o.seed) engine::Random::Seed(*o.seed);
  game::InstallGameSystems(runtime, {.audioDevice = !o.headless});
  // The ad network of desktop builds: clearly labelled placeholder ads, every request recorded.
  engine::TestAdNetwork::Install(runtime);
  // Static, so registration happens once however often this runs. The lambda asks for the current
  // network at dump time and gives null when there is none.
  static engine::StateDump::Registration ads = engine::StateDump::Register("ads", [] {
    engine::TestAdNetwork* n = engine::TestAdNetwork::Current();
    return n ? nlohmann::json(n->ToJson()) : nlohmann::json(nullptr);
  });
}

std::shared_ptr<const game::StartupStatus> StartGame(engine::Runtime& runtime,
                                                     const engine::LaunchOptions& o) {
  game::SceneOptions options;
  std::optional<std::filesystem::path> config;
  if (!o.config.empty()) config = o.config;
  game::DeploymentSettingsLoad load = game::LoadDeploymentSettings(config);
  // Null means the settings failed to load, and it returns before any scene is registered;
  // app::Run then exits with kUsage.
  if (load.Error) {
    return nullptr;
  }
  options.Deployment = load.Settings;
  if (!o.build.empty()) {
    if (auto b = game::ParseBuildType(o.build))
      options.Deployment.Build = *b;
    else
      engine::LogWarning("--build " + o.build + " is not one of debug, qa, publish; keeping " +
                         std::string(game::BuildTypeName(options.Deployment.Build)) + ".");
  }
  options.Templates = game::WorldTemplates();
  options.ContentStages.push_back([](engine::Scene& scene) { game::BuildGameWorld(scene); });
  if (o.autoplay)
    options.ContentStages.push_back([](engine::Scene&) {
      engine::CreateObject("Autoplay Bot")->AddComponent<game::AutoplayBot>();
    });
  return game::RegisterScenes(runtime, options);
}

}  // namespace app
