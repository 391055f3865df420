// The whole game scene on a headless runtime, with its shipped data: what a run does with
// nobody at the controls, what the bot's long run does to the coal pool, and what the very
// first drawn frame of the game scene shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/files.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/debug/autoplay_bot.h"
#include "game/pool/pool_controller.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/game_world.h"
#include "game/scenes/scenes.h"
#include "game/world/run_stats.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"
#include "game/world/world_dressing.h"

namespace {

using State = game::WorldController::GameStateType;

// Boot and game scenes in a fresh data folder, with or without the bot.
class GameRun : public ::testing::Test {
 protected:
  void Build(bool bot) {
    engine::SetLogEchoLevel(engine::LogLevel::Error);
    std::string pattern = (std::filesystem::temp_directory_path() / "stoker-run-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    ASSERT_TRUE(engine::SetDataFolder(folder_));
    game::RunStats::Get() = {};
    game::InstallGameSystems(rt, {.input = true});
    game::SceneOptions options;
    options.Templates = game::WorldTemplates();
    options.ContentStages.push_back([](engine::Scene& s) { game::BuildGameWorld(s); });
    if (bot)
      options.ContentStages.push_back([](engine::Scene&) {
        engine::CreateObject("Autoplay Bot")->AddComponent<game::AutoplayBot>();
      });
    status_ = game::RegisterScenes(rt, options);
  }
  ~GameRun() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // Frames until the director exists, i.e. the game scene has just been switched in.
  bool RunUntilTheGameScene() {
    for (int i = 0; i < 1200; ++i) {
      rt.Frame();
      if (game::WorldController::Instance()) return true;
    }
    return false;
  }

  int CoalPoolSize() const {
    const game::PoolData* pool = game::PoolController::Instance()->Pool(game::PoolType::Coal);
    return static_cast<int>(pool->PooledObjectList.size());
  }

  engine::Runtime rt{{.headless = true}};
  std::filesystem::path folder_;
  std::shared_ptr<const game::StartupStatus> status_;
};

TEST_F(GameRun, WithNoInputNoCoalReachesTheBucket) {
  Build(false);
  ASSERT_TRUE(RunUntilTheGameScene());
  // Undefended, the enemies would end the run early: the boiler is topped up by hand (which
  // counts no delivery) so eight coal patterns come and drift past the train.
  for (int s = 0; s < 40; ++s) {
    rt.RunSeconds(1.0);
    if (auto* train = game::TrainController::Instance()) train->IncreaseHealth(100);
  }
  ASSERT_FALSE(status_->Failed) << status_->Message;
  ASSERT_EQ(game::RunStats::Get().runs, 1);
  EXPECT_GT(game::WorldController::Instance()->CurrentScore(), 60);
  EXPECT_EQ(game::RunStats::Get().coalDelivered, 0);
}

TEST_F(GameRun, TheBotsLongRunKeepsReusingTheSameCoal) {
  engine::Random::Seed(5);
  Build(true);
  ASSERT_TRUE(RunUntilTheGameScene());
  rt.RunSeconds(150.0);
  const int early = CoalPoolSize();
  rt.RunSeconds(150.0);
  ASSERT_FALSE(status_->Failed) << status_->Message;
  EXPECT_GT(game::RunStats::Get().coalDelivered, 10);
  EXPECT_EQ(CoalPoolSize(), early);
}

TEST_F(GameRun, TheFirstDrawnFrameShowsAFilledHud) {
  Build(false);
  // Nothing of the game scene has updated yet: whatever is drawn now is its first frame.
  ASSERT_TRUE(RunUntilTheGameScene());
  auto* train = rt.FindObjectOfType<game::TrainController>();
  ASSERT_NE(train, nullptr);
  ASSERT_NE(train->_healthBar, nullptr);
  EXPECT_EQ(train->_healthBar->Value(), train->MaxHealth());
  EXPECT_EQ(train->_healthBar->MaxValue(), train->MaxHealth());
  for (const char* path : {"Canvas/UI Game/Content/Score", "Canvas/UI Game/Content/Coins"}) {
    engine::GameObject* o = rt.FindObject(path);
    ASSERT_NE(o, nullptr) << path;
    EXPECT_FALSE(o->GetComponent<engine::Text>()->GetText().empty()) << path;
  }
  EXPECT_EQ(rt.FindObject("Canvas/UI Game/Content/Score")->GetComponent<engine::Text>()->GetText(),
            "0");
  auto* indicator = rt.FindObjectOfType<game::PlayerIndicator>();
  ASSERT_NE(indicator, nullptr);
  EXPECT_FALSE(indicator->ArrowShown());  // the stoker starts in view
}

}  // namespace
