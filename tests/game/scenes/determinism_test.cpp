// The same seed gives the same run: the whole game scene, played by the bot for half a
// minute of game time twice, ends in the same state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/dump/state_dump.h"
#include "engine/platform/files.h"
#include "game/debug/autoplay_bot.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/game_world.h"
#include "game/scenes/scenes.h"
#include "game/world/run_stats.h"

namespace {

// Plays one complete session from a clean start and returns its state dump. Whatever could carry
// over from an earlier call is renewed first: the data folder, the random seed and the run
// statistics.
nlohmann::json PlayHalfAMinute(std::uint64_t seed) {
  std::string pattern = (std::filesystem::temp_directory_path() / "stoker-det-XXXXXX").string();
  std::filesystem::path folder = ::mkdtemp(pattern.data());
  EXPECT_TRUE(engine::SetDataFolder(folder));
  engine::Random::Seed(seed);
  // The statistics live outside the runtime, so without this the second call would add to the
  // first one's counts.
  game::RunStats::Get() = {};
  nlohmann::json state;
  {
    // The dump is taken while the runtime is alive, and the runtime is gone before its data folder
    // is removed.
    engine::Runtime rt({.headless = true});
    game::InstallGameSystems(rt, {.input = true});
    game::SceneOptions options;
    options.Templates = game::WorldTemplates();
    options.ContentStages.push_back([](engine::Scene& s) { game::BuildGameWorld(s); });
    options.ContentStages.push_back([](engine::Scene&) {
      engine::CreateObject("Autoplay Bot")->AddComponent<game::AutoplayBot>();
    });
    auto status = game::RegisterScenes(rt, options);
    rt.RunSeconds(35.0);  // the boot's 4.1 s, then the run
    EXPECT_FALSE(status->Failed) << status->Message;
    state = engine::StateDump::Collect();
  }
  // With an error code, a failed clean-up does not throw.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return state;
}

TEST(Determinism, SameSeedSameRun) {
  engine::SetLogEchoLevel(engine::LogLevel::Error);
  nlohmann::json a = PlayHalfAMinute(11);
  nlohmann::json b = PlayHalfAMinute(11);
  // Two sessions stuck on a menu would also match, so the run must be under way and have delivered
  // coal or killed an enemy.
  ASSERT_EQ(a.value("gameState", ""), "GamePlaying");
  EXPECT_GT(a["runs"]["coalDelivered"].get<int>() + a["runs"]["enemiesKilled"].get<int>(), 0);
  for (const char* key : {"score", "coins", "trainHealth", "enemies", "pools", "runs", "frame"})
    EXPECT_EQ(a[key], b[key]) << key;
}

}  // namespace
