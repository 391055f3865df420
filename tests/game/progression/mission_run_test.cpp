// The missions in the whole game scene with its shipped data: a run's score feeds the current
// mission, and the bot, finding a reward waiting on the main menu, claims it through the
// mission list's buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/files.h"
#include "engine/ui/text.h"
#include "game/debug/autoplay_bot.h"
#include "game/frame/save_game_controller.h"
#include "game/frame/save_game_format.h"
#include "game/pool/pool_controller.h"
#include "game/progression/mission_controller.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/game_world.h"
#include "game/scenes/scenes.h"
#include "game/ui/ui_controller.h"
#include "game/world/run_stats.h"
#include "game/world/world_controller.h"

namespace {

using game::MissionType;
using UIType = game::UIController::UIType;

class MissionRun : public ::testing::Test {
 protected:
  void Build(const game::SaveGameData& saved, bool bot) {
    engine::SetLogEchoLevel(engine::LogLevel::Error);
    std::string pattern = (std::filesystem::temp_directory_path() / "stoker-run-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    ASSERT_TRUE(engine::SetDataFolder(folder_));
    game::SaveGameData copy = saved;
    // A player who answered the age gate in an earlier session and has seen the tutorial, unless
    // the test says otherwise.
    if (copy.AgeRangeType == game::AgeRangeType::None) {
      copy.AgeRangeType = game::AgeRangeType::EighteenAndOlder;
      copy.TutorialEnabled = false;
    }
    std::ofstream(folder_ / "GameData.dat") << game::SerializeWithDigest(copy);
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
    for (int i = 0; i < 1200 && !game::WorldController::Instance(); ++i) rt.Frame();
    ASSERT_NE(game::MissionController::Instance(), nullptr);
  }
  ~MissionRun() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  game::SaveGameData& Data() { return game::SaveGameController::Instance()->SaveGameData(); }

  engine::Runtime rt{{.headless = true}};
  std::filesystem::path folder_;
  std::shared_ptr<const game::StartupStatus> status_;
};

TEST_F(MissionRun, ARunsScoreCountsForTheCurrentMissionAndTheHudShowsIt) {
  Build({}, false);
  game::UIController::StartRun();
  rt.RunSeconds(12.0);
  ASSERT_FALSE(status_->Failed) << status_->Message;
  const int score = game::WorldController::Instance()->CurrentScore();
  ASSERT_GT(score, 10);  // past Mission1's target of 10
  game::MissionController* missions = game::MissionController::Instance();
  EXPECT_EQ(missions->CurrentMissionType(), MissionType::Mission2);
  EXPECT_EQ(Data().MissionCounterArray[0], 10);
  EXPECT_EQ(Data().MissionCounterArray[1], 0) << "one completion per run";
  EXPECT_TRUE(missions->MissionCompleteDuringGameplay());
  EXPECT_TRUE(missions->IsMissionUnclaimed());
  // The HUD's line names the mission just done and marks it complete.
  engine::GameObject* line = rt.FindObject("Canvas/UI Game/Content/Mission");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Find("Content")->GetComponent<engine::Text>()->GetText(),
            "Score 10 points in one run");
  EXPECT_TRUE(line->Find("Complete")->ActiveSelf());
}

TEST_F(MissionRun, TheBotClaimsAWaitingRewardFromTheMainMenu) {
  engine::Random::Seed(7);
  game::SaveGameData saved;
  saved.CurrentMissionType = MissionType::Mission3;
  saved.MissionCounterArray[0] = 10;
  saved.MissionCounterArray[1] = 20;
  saved.MissionClaimedCounterArray[0] = 1;
  saved.Coin = 5;
  Build(saved, true);
  for (int i = 0; i < 60 * 20 && Data().MissionClaimedCounterArray[1] == 0; ++i) rt.Frame();
  ASSERT_FALSE(status_->Failed) << status_->Message;
  EXPECT_EQ(Data().MissionClaimedCounterArray[1], 1);
  EXPECT_EQ(Data().Coin, 5 + 10);  // Mission2 pays 10
  // Then back to the menu and on to a run.
  for (int i = 0; i < 60 * 20 && game::RunStats::Get().runs == 0; ++i) rt.Frame();
  EXPECT_GE(game::RunStats::Get().runs, 1);
  EXPECT_FALSE(game::MissionController::Instance()->IsMissionUnclaimed());
}

}  // namespace
