// The director's spawners over the game's own world: the shipped data, the builder's
// templates and actors, the game's physics layers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/platform/files.h"
#include "game/frame/asset_controller.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/pool/pool_controller.h"
#include "game/scenes/game_world.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_tutorial.h"
#include "game/world/enemy.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"

namespace {

using game::PoolType;

// A test calls Build with the pool size it wants and then StartRun. The setup is a method rather
// than a constructor because it takes that size and because the fatal ASSERT macros need a
// function returning void.
class SpawnerTest : public ::testing::Test {
 protected:
  // Every world pool holds `amount` pieces and may not grow.
  void Build(int amount) {
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable string.
    // Each test gets a folder of its own.
    std::string pattern = (std::filesystem::temp_directory_path() / "stoker-spawn-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    // The data folder is redirected before the asset and save controllers are created.
    ASSERT_TRUE(engine::SetDataFolder(folder_));
    engine::SetLogEchoLevel(engine::LogLevel::Error);
    rt.AddSystem(std::make_unique<engine::PhysicsSystem>());
    auto* assets = engine::CreateObject("Assets")->AddComponent<game::AssetController>();
    ASSERT_EQ(assets->LoadAll(), std::nullopt);
    game::SetUpWorldPhysics();
    engine::CreateObject("Save")->AddComponent<game::SaveGameController>();
    engine::CreateObject("Game")->AddComponent<game::GameController>();
    ui = engine::CreateObject("Canvas")->AddComponent<game::UIController>();
    ui->gameObject()->AddComponent<game::UITutorial>();

    auto templates = game::WorldTemplates();
    std::map<PoolType, game::PoolData> pools;
    for (PoolType type :
         {PoolType::Coal, PoolType::SmallBarrier, PoolType::BigBarrier, PoolType::RegularEnemy,
          PoolType::SpeedyEnemy, PoolType::TankyEnemy, PoolType::Gear}) {
      const auto& table = assets->PoolAsset().PoolDictionary[type];
      // Only the template name comes from the shipped table; the amount and the ban on growing
      // replace what the data says.
      pools[type] = {templates.at(table.ObjectTemplate), amount, false};
    }
    // The local map hides the member of the same name, hence the explicit this.
    this->pools = engine::CreateObject("Pools")->AddComponent<game::PoolController>(
        std::move(pools), std::map<game::PoolParticleType, game::PoolParticleData>{});
    actors = game::BuildWorldActors();
    ui->PushUI(game::UIController::UIType::Game);
  }
  ~SpawnerTest() override {
    // The listener captures this and writes to warnings_, so it has to go before the members are
    // destroyed.
    engine::RemoveLogListener(listener_);
    std::error_code ec;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }

  // The first call starts the listening, so it finds nothing and only warnings logged after it are
  // counted. Later calls reuse the same listener; a second one would store each message twice.
  int CountWarnings(std::string_view about) {
    if (listener_ < 0)
      listener_ = engine::AddLogListener([this](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Warning) warnings_.emplace_back(e.message);
      });
    int n = 0;
    for (const std::string& w : warnings_) n += w.find(about) != std::string::npos;
    return n;
  }

  // Pieces of a pool out in the world.
  int InPlay(PoolType type) const {
    // A piece counts only if it is active in the hierarchy and has left the pool's container.
    const game::PoolData* pool = pools->Pool(type);
    int n = 0;
    for (engine::GameObject* o : pool->PooledObjectList)
      if (o->ActiveInHierarchy() && o->Parent() != pool->Container) ++n;
    return n;
  }

  void StartRun() {
    actors.world->ResetGame();
    actors.world->StartGame();
    // The extra 0.1 seconds carries the run past the countdown and into its first live frames.
    rt.RunSeconds(actors.world->Def().GameStartAnimationTime + 0.1);
  }

  // Declared first and so destroyed last: the raw pointers below refer to objects that live in
  // this runtime.
  engine::Runtime rt{{.headless = true}};
  std::filesystem::path folder_;
  game::UIController* ui = nullptr;
  game::PoolController* pools = nullptr;
  game::WorldActors actors;
  int listener_ = -1;
  std::vector<std::string> warnings_;
};

TEST_F(SpawnerTest, TheShippedWorldSpawnsCoalEnemiesAndBarriersOnTheirRates) {
  Build(8);
  StartRun();
  const game::WorldDef& def = actors.world->Def();
  // The enemy spawner's first wave comes on the first live frame.
  const int enemies =
      InPlay(PoolType::RegularEnemy) + InPlay(PoolType::SpeedyEnemy) + InPlay(PoolType::TankyEnemy);
  EXPECT_GE(enemies, 2);
  EXPECT_EQ(actors.world->CurrentNumberOfEnemies(), enemies);
  for (engine::GameObject* o : pools->Pool(PoolType::RegularEnemy)->PooledObjectList)
    EXPECT_EQ(o->Layer(), game::layers::kEnemy);
  // Waiting for the slower of the two rates, plus a margin, gives both spawners at least one turn.
  rt.RunSeconds(std::max(def.CoalSpawnRate, def.CurrentBarrierSpawnRate) + 0.2);
  EXPECT_GT(InPlay(PoolType::Coal), 0);
  EXPECT_GT(InPlay(PoolType::SmallBarrier) + InPlay(PoolType::BigBarrier), 0);
}

TEST_F(SpawnerTest, AnEmptyPoolLogsOnceAndTheRunGoesOn) {
  Build(0);
  // Called only to start the listening before the run can log anything; the result is not needed.
  CountWarnings("");
  StartRun();
  const game::WorldDef& def = actors.world->Def();
  // Long enough for every spawner to come round twice.
  rt.RunSeconds(2 * std::max(def.CoalSpawnRate, def.CurrentBarrierSpawnRate) + 0.2);
  EXPECT_TRUE(actors.world->GamePlaying());
  EXPECT_EQ(actors.world->CurrentNumberOfEnemies(), 0);
  EXPECT_EQ(InPlay(PoolType::Coal), 0);
  EXPECT_EQ(CountWarnings("Pool Coal is empty"), 1);
  int enemyKinds = 0;
  for (const char* kind : {"RegularEnemy", "SpeedyEnemy", "TankyEnemy", "SmallBarrier"}) {
    const int said = CountWarnings(std::string("Pool ") + kind + " is empty");
    // Which kinds a wave asks for is not fixed here, so a kind may stay silent, but none may warn
    // twice.
    EXPECT_LE(said, 1) << kind;
    if (std::string_view(kind).ends_with("Enemy")) enemyKinds += said;
  }
  // At least one enemy kind must have been asked for, or the limits above would pass with no wave
  // at all. The suffix test keeps SmallBarrier out of this sum.
  EXPECT_GE(enemyKinds, 1);
  EXPECT_GT(actors.train->CurrentHealth(), 0.f);
}

}  // namespace
