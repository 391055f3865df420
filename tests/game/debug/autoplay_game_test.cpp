// The autoplay bot on the whole game, headless, from a save that has never seen the age gate:
// the screens it goes through by its own taps, what the run summary then says against the
// save and the ad controller, and its dice replaying from the seed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "engine/ads/test_ad_network.h"
#include "engine/core/launch_options.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/dump/state_dump.h"
#include "engine/platform/files.h"
#include "engine/ui/canvas.h"
#include "game/debug/autoplay_bot.h"
#include "game/debug/autoplay_choices.h"
#include "game/frame/save_game_controller.h"
#include "game/frame/save_game_format.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/game_world.h"
#include "game/scenes/scenes.h"
#include "game/services/ad_controller.h"
#include "game/ui/ui_controller.h"
#include "game/world/run_stats.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"
#include "tests/game/frame/temp_folder.h"

namespace {

using ::testing::HasSubstr;
using State = game::WorldController::GameStateType;
using UIType = game::UIController::UIType;

class AutoplayGame : public ::testing::Test {
 protected:
  // A first launch with `coins` already in the save (so the shop has something to sell soon).
  void Build(int coins) {
    engine::SetLogEchoLevel(engine::LogLevel::Error);
    ASSERT_TRUE(engine::SetDataFolder(folder_.path()));
    game::SaveGameData saved;
    saved.Coin = coins;
    std::ofstream(folder_ / "GameData.dat") << game::SerializeWithDigest(saved);
    engine::Random::Seed(9);
    game::RunStats::Get() = {};
    game::InstallGameSystems(rt_, {.input = true});
    engine::TestAdNetwork::Install(rt_);
    game::SceneOptions options;
    options.Templates = game::WorldTemplates();
    options.ContentStages.push_back([](engine::Scene& s) {
      game::BuildGameWorld(s);
      engine::CreateObject("Autoplay Bot")->AddComponent<game::AutoplayBot>();
    });
    status_ = game::RegisterScenes(rt_, options);
  }

  // Runs are long when the bot plays them well: each live run is cut short by emptying the
  // boiler after a few seconds, so the screens between runs come round often. Stops once
  // `done` holds, or after `ends` boilers.
  template <class Done>
  void PlayEnds(int ends, Done done) {
    for (int end = 0; end < ends && !done(); ++end) {
      for (int i = 0; i < 60 * 60 && !Live(); ++i) rt_.Frame();
      rt_.RunSeconds(6.0);
      if (auto* train = game::TrainController::Instance()) train->IncreaseHealth(-100000);
      rt_.RunSeconds(1.0);
    }
  }

  bool Live() const {
    auto* ui = game::UIController::Instance();
    auto* world = game::WorldController::Instance();
    if (!ui || !world || ui->ActiveUI() != UIType::Game) return false;
    const State s = world->CurrentGameState();
    return s == State::GamePlaying || s == State::GameContinuePlaying;
  }

  const game::AutoplayBot* Bot() { return rt_.FindObjectOfType<game::AutoplayBot>(); }
  game::SaveGameData& Data() { return game::SaveGameController::Instance()->SaveGameData(); }

  test::TempFolder folder_;
  engine::Runtime rt_{{.headless = true}};
  std::shared_ptr<const game::StartupStatus> status_;
};

TEST_F(AutoplayGame, TheBotGoesThroughEveryScreenAPlayerSeesByItsOwnTaps) {
  Build(40);
  const game::SaveGameData fresh;
  auto seenItAll = [this] {
    const game::AutoplayBot* bot = Bot();
    const game::RunStats& s = game::RunStats::Get();
    return bot && bot->Choices().continuesTaken > 0 && bot->Choices().continuesDeclined > 0 &&
           bot->Choices().optionsVisits > 0 && bot->Choices().creditsVisits > 0 &&
           s.missionsClaimed > 0 && s.itemsBought > 0;
  };
  PlayEnds(16, seenItAll);
  ASSERT_FALSE(status_->Failed) << status_->Message;
  ASSERT_NE(Bot(), nullptr);
  const game::AutoplayBot::Tally& chose = Bot()->Choices();
  const game::RunStats& stats = game::RunStats::Get();

  // The age gate, answered through its widgets with an adult's birth date.
  EXPECT_EQ(Data().AgeRangeType, game::AgeRangeType::EighteenAndOlder);
  // A continue taken runs the test network's video to its end and the run goes on; one
  // declined ends the run.
  EXPECT_GT(chose.continuesTaken, 0);
  EXPECT_GT(chose.continuesDeclined, 0);
  EXPECT_EQ(stats.continues, chose.continuesTaken);
  EXPECT_EQ(game::AdController::Instance()->RewardBasedVideosShown(), chose.continuesTaken);
  // Home from a game over, then the menu's errands: a reward claimed, an item bought and
  // put on, the options and the credits looked into.
  EXPECT_GT(chose.homes, 0);
  EXPECT_GT(std::accumulate(Data().MissionClaimedCounterArray.begin(),
                            Data().MissionClaimedCounterArray.end(), 0),
            0);
  EXPECT_GT(Data().CurrentEquippedShopItem, 0);
  EXPECT_TRUE(Data().OwnShopItemArray[Data().CurrentEquippedShopItem]);
  EXPECT_GT(chose.optionsVisits, 0);
  EXPECT_GT(chose.creditsVisits, 0);
  // On the options a volume slider was dragged off full; the vibration switch went back.
  EXPECT_LT(std::min(Data().BackgroundMusicVolume, Data().SoundEffectsVolume), 0.96f);
  EXPECT_EQ(Data().VibrateEnabled, fresh.VibrateEnabled);
  // And it plays on.
  for (int i = 0; i < 60 * 60 && !Live(); ++i) rt_.Frame();
  EXPECT_TRUE(Live());
}

TEST_F(AutoplayGame, TheSummaryTellsWhatTheSaveAndTheAdsShow) {
  Build(40);
  // A purchase and a claimed reward: coins went out and came in.
  PlayEnds(12, [] {
    const game::RunStats& s = game::RunStats::Get();
    return s.itemsBought > 0 && s.missionsClaimed > 0;
  });
  ASSERT_FALSE(status_->Failed) << status_->Message;
  const game::RunStats& s = game::RunStats::Get();
  const game::SaveGameData& d = Data();
  ASSERT_GT(s.itemsBought, 0);
  ASSERT_GT(s.missionsClaimed, 0);
  // Every coin in the save is accounted for: what it started with, plus earned, less spent.
  EXPECT_EQ(40 + s.coinsEarned - s.coinsSpent, d.Coin);
  EXPECT_GT(s.coinsSpent, 0);
  EXPECT_GT(s.coinsEarned, 0);
  EXPECT_EQ(s.itemsBought + 1,
            std::count(d.OwnShopItemArray.begin(), d.OwnShopItemArray.end(), true));
  EXPECT_EQ(s.missionsClaimed,
            std::count_if(d.MissionClaimedCounterArray.begin(), d.MissionClaimedCounterArray.end(),
                          [](int mark) { return mark != 0; }));

  std::string summary;
  for (const std::string& line : engine::StateDump::SummaryLines()) summary += line + ". ";
  const game::AdController* ads = game::AdController::Instance();
  auto n = [](int v, const char* what) { return std::to_string(v) + " " + what; };
  EXPECT_THAT(summary, HasSubstr(n(s.coinsEarned, "coins earned and ") +
                                 std::to_string(s.coinsSpent) + " spent"));
  EXPECT_THAT(summary, HasSubstr(n(d.Coin, "coins saved")));
  EXPECT_THAT(summary, HasSubstr(n(s.itemsBought, s.itemsBought == 1 ? "item" : "items")));
  EXPECT_THAT(summary,
              HasSubstr(n(s.missionsClaimed,
                          s.missionsClaimed == 1 ? "mission claimed" : "missions claimed")));
  EXPECT_THAT(summary, HasSubstr(n(s.runs, s.runs == 1 ? "run," : "runs,")));
  EXPECT_THAT(summary, HasSubstr("best score " + std::to_string(s.bestScore)));
  EXPECT_THAT(summary, HasSubstr(n(ads->RewardBasedVideosShown(), ads->RewardBasedVideosShown() == 1
                                                                      ? "rewarded video"
                                                                      : "rewarded videos")));
  EXPECT_THAT(summary,
              HasSubstr(n(ads->InterstitialsShown(),
                          ads->InterstitialsShown() == 1 ? "interstitial" : "interstitials")));
  // The state dump carries the same figures.
  const nlohmann::json dump = engine::StateDump::Collect();
  EXPECT_EQ(dump["progress"]["coinsEarned"], s.coinsEarned);
  EXPECT_EQ(dump["progress"]["itemsBought"], s.itemsBought);
  EXPECT_EQ(dump["ads"]["shown"]["rewardedVideo"], ads->RewardBasedVideosShown());
}

// The bot's dice: --seed replays them, another seed plays differently, and they never take
// a draw from the game's own random source.
TEST(AutoplayChoices, TheSeedReplaysTheBotsChoices) {
  auto rolls = [](std::optional<std::uint64_t> launchSeed, std::uint64_t gameSeed) {
    engine::Runtime rt{{.headless = true}};
    engine::LaunchOptions options;
    options.seed = launchSeed;
    engine::SetLaunchOptions(options);
    engine::Random::Seed(gameSeed);
    game::AutoplayChoices dice(game::AutoplayChoices::SeedForThisRun());
    std::vector<int> out;
    for (int i = 0; i < 24; ++i) out.push_back(dice.Pick(1000));
    return out;
  };
  EXPECT_EQ(rolls(1, 5), rolls(1, 6));  // --seed alone decides
  EXPECT_NE(rolls(1, 5), rolls(2, 5));
  // Without --seed the dice never touch the game's source: its next draw is unchanged.
  EXPECT_EQ(rolls(std::nullopt, 5), rolls(std::nullopt, 6));
  {
    engine::Runtime rt{{.headless = true}};
    engine::Random::Seed(5);
    const float expected = engine::Random::Value();
    engine::Random::Seed(5);
    game::AutoplayChoices dice(game::AutoplayChoices::SeedForThisRun());
    dice.Pick(10);
    EXPECT_EQ(engine::Random::Value(), expected);
  }

  game::AutoplayChoices dice(3);
  for (int i = 0; i < 200; ++i) {
    const float v = dice.Between(0.2f, 0.95f);
    EXPECT_TRUE(v >= 0.2f && v < 0.95f) << v;
    EXPECT_FALSE(dice.Chance(0.f));
    EXPECT_TRUE(dice.Chance(1.f));
  }
}

}  // namespace
