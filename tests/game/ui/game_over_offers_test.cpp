// What the game-over screen offers over itself: the mission question after a run that
// completed a mission, the rate prompt when it is due, and an interstitial from the test ad
// network otherwise. The real game-over, confirm and rate screens, a mission controller over
// two missions of the test's own, and the ad controller over the end-screen fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/test_ad_network.h"
#include "engine/input/input.h"
#include "engine/platform/app.h"
#include "engine/platform/date_time.h"
#include "game/frame/mission_asset.h"
#include "game/progression/mission_controller.h"
#include "game/scenes/screens.h"
#include "game/services/ad_controller.h"
#include "game/ui/ui_confirm.h"
#include "game/ui/ui_game_over.h"
#include "game/ui/ui_rate_game.h"
#include "tests/game/ui/end_screen_fixture.h"

namespace game {
namespace {

using engine::TestAdNetwork;
using UIType = UIController::UIType;
constexpr int kMissionTarget = 50;

// What one game over brought up.
struct Offer {
  UIType onTop = UIType::Display;
  bool interstitial = false;
};

class GameOverOffersTest : public test::EndScreenTest {
 protected:
  void SetUp() override {
    EndScreenTest::SetUp();
    input_ = f.runtime.AddSystem(std::make_unique<engine::InputSystem>());
    engine::TestAdNetworkSettings s;
    s.banner.latencySeconds = s.interstitial.latencySeconds = s.rewardedVideo.latencySeconds = 0;
    s.scale = 1.f;
    net_ = TestAdNetwork::Install(f.runtime, s);
    Data().AgeRangeType = AgeRangeType::EighteenAndOlder;
    Data().AdsDelayCounter = 0;

    ui_->RegisterScreen(
        f.canvasObject->CreateChild("Mission")->AddComponent<UIScreen>(UIType::Mission));
    BuildUIGameOver(context_);
    BuildUIConfirm(context_);
    BuildUIRateGame(context_);

    MissionData first;
    first.MaxCounter = kMissionTarget;
    first.RewardAmount = 10;
    MissionData second = first;
    second.MaxCounter = 100000;
    missionAsset_.MissionDictionary.Set(MissionType::Mission1, first);
    missionAsset_.MissionDictionary.Set(MissionType::Mission2, second);
    missionAsset_.LastMissionType = MissionType::Mission2;
    missionAsset_.ScoreMissionTypeGroupList = {MissionType::Mission1, MissionType::Mission2};
    missions_ = engine::CreateObject("Missions")->AddComponent<MissionController>(&missionAsset_);

    AdControllerDef def;
    def.secondsUntilNextInterstitial = 0.5f;
    def.internetReachable = [] { return true; };
    ads_ = engine::CreateObject("Ads")->AddComponent<AdController>(def);
    ads_->SetupAdmob();
    f.runtime.Frame();
  }
  void TearDown() override {
    engine::OverridePlatformKind(std::nullopt);
    EndScreenTest::TearDown();
  }

  SaveGameData& Data() { return save_->SaveGameData(); }
  UIGameOver* over() const { return UIGameOver::Instance(); }

  // A run scores `score` (feeding the score missions as play does) and ends on the game-over
  // screen; one frame later the ad controller has had its look.
  Offer EndRun(int score) {
    gc_->IncrementGamePlayCounter();
    missions_->ResetMissionCompleteDuringGameplay();  // the HUD's part at a run's start
    gc_->SetScore(0, 0.f);
    gc_->AddScore(score, 0.f);
    const int before = ads_->InterstitialsShown();
    ui_->DisplayUIGameOver();
    f.runtime.Frame();
    Offer offer{Active(), ads_->InterstitialsShown() > before};
    if (net_->IsShowingFullScreenAd()) CloseAd();
    return offer;
  }
  // Runs that end with nothing over the game-over screen, up to the fifth of the app start.
  void PlayQuietRuns(int n) {
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(EndRun(1).onTop, UIType::GameOver);
      PlayAgain();
    }
  }
  // Closes whatever dialog is up without answering it, then starts the next run.
  void PlayAgain() {
    while (Active() == UIType::Confirm || Active() == UIType::RateGame) ui_->UIHide();
    ASSERT_EQ(Active(), UIType::GameOver);
    ui_->DisplayUIGame();
    RunSeconds(0.6);  // past the interstitial's cool-down
  }
  void CloseAd() {
    ASSERT_TRUE(net_->CloseButtonRect());
    const engine::Vec2 at = net_->CloseButtonRect()->Center();
    input_->InjectTouch(1, engine::TouchPhase::Began, at);
    f.runtime.Frame();
    input_->InjectTouch(1, engine::TouchPhase::Ended, at);
    f.runtime.Frame();
    f.runtime.Frame();
  }

  engine::InputSystem* input_ = nullptr;
  TestAdNetwork* net_ = nullptr;
  AdController* ads_ = nullptr;
  MissionAsset missionAsset_;
  MissionController* missions_ = nullptr;
};

TEST_F(GameOverOffersTest, TheRatePromptTakesTheInterstitialsTurnOnlyWhenItIsDue) {
  struct Case {
    const char* name;
    int runsBefore;  // game overs earlier in this app start
    bool enabled;
    AgeRangeType age;
    std::int64_t waitMinutes;  // until the saved next-show time
    engine::PlatformKind platform;
    bool prompt;
  };
  const Case cases[] = {
      {"the fifth run", 4, true, AgeRangeType::EighteenAndOlder, 0, engine::PlatformKind::Android,
       true},
      {"a desktop build", 4, true, AgeRangeType::ThirteenToSeventeen, -5,
       engine::PlatformKind::Desktop, true},
      {"the fourth run", 3, true, AgeRangeType::EighteenAndOlder, 0, engine::PlatformKind::Android,
       false},
      {"answered", 4, false, AgeRangeType::EighteenAndOlder, 0, engine::PlatformKind::Android,
       false},
      {"put off", 4, true, AgeRangeType::EighteenAndOlder, 60, engine::PlatformKind::Android,
       false},
      {"under thirteen", 4, true, AgeRangeType::YoungerThanThirteen, 0,
       engine::PlatformKind::Android, false},
      // An iPhone never asks, so the turn is the interstitial's.
      {"an iPhone", 4, true, AgeRangeType::EighteenAndOlder, 0, engine::PlatformKind::IPhone,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gc_->ResetGameCounters();
    engine::OverridePlatformKind(c.platform);
    Data().UIRateGameEnabled = c.enabled;
    Data().AgeRangeType = c.age;
    Data().UIRateGameNextShowTime =
        engine::LocalNowTicks() + c.waitMinutes * engine::kTicksPerMinute;
    PlayQuietRuns(c.runsBefore);
    const Offer offer = EndRun(1);
    EXPECT_EQ(offer.onTop, c.prompt ? UIType::RateGame : UIType::GameOver);
    EXPECT_NE(offer.interstitial, c.prompt);
    EXPECT_EQ(over()->HoldsBackInterstitial(), c.prompt);
    PlayAgain();
  }
}

TEST_F(GameOverOffersTest, NotNowKeepsThePromptAwayFromTheNextGameOvers) {
  PlayQuietRuns(4);
  ASSERT_EQ(EndRun(1).onTop, UIType::RateGame);
  UIRateGame::Instance()->No();
  EXPECT_EQ(Active(), UIType::GameOver);  // the prompt closes onto the game-over screen
  PlayAgain();
  for (int run = 0; run < 3; ++run) {
    const Offer offer = EndRun(1);
    EXPECT_EQ(offer.onTop, UIType::GameOver);
    EXPECT_TRUE(offer.interstitial);
    PlayAgain();
  }
}

TEST_F(GameOverOffersTest, ARunThatCompletesAMissionAsksToClaimItOnce) {
  test::LogLines log;
  Offer offer = EndRun(kMissionTarget + 5);
  ASSERT_EQ(offer.onTop, UIType::Confirm);
  EXPECT_EQ(UIConfirm::Instance()->Confirm(), UIConfirm::ConfirmType::MissionComplete);
  EXPECT_EQ(UIConfirm::Instance()->TitleText(), "Mission Complete");
  EXPECT_EQ(Events("UIConfirmMission"), 1);
  EXPECT_TRUE(offer.interstitial);  // no rate prompt due: the ad's turn as ever
  EXPECT_FALSE(missions_->MissionCompleteDuringGameplay());

  // Declined: back on the game-over screen, and the same run's game over never asks again.
  ui_->UIHide();
  EXPECT_EQ(Active(), UIType::GameOver);
  over()->Hide(true);
  ui_->DisplayUIGameOver();
  EXPECT_EQ(Active(), UIType::GameOver);
  PlayAgain();

  // The next mission is far off: no question. Then a run that completes none: none either.
  EXPECT_EQ(EndRun(kMissionTarget + 5).onTop, UIType::GameOver);
  PlayAgain();
  EXPECT_EQ(log.Count(UIController::kDisplayRefused), 0);

  // Yes leaves the run for the mission list, with the game running again.
  missions_->ResetAllMissionsAndStartAtFirstMission();
  ASSERT_EQ(EndRun(kMissionTarget).onTop, UIType::Confirm);
  UIConfirm::Instance()->Yes();
  EXPECT_EQ(Active(), UIType::Mission);
  const std::vector<UIType>& stack = ui_->UIStack();
  EXPECT_EQ(std::count(stack.begin(), stack.end(), UIType::GameOver), 0);
  EXPECT_EQ(std::count(stack.begin(), stack.end(), UIType::Confirm), 0);
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(GameOverOffersTest, TheMissionQuestionGoesFirstAndADueRatePromptFollowsItsNo) {
  test::LogLines log;
  PlayQuietRuns(4);
  // The fifth run completes a mission: the question first, and no ad.
  Offer offer = EndRun(kMissionTarget);
  EXPECT_EQ(offer.onTop, UIType::Confirm);
  EXPECT_FALSE(offer.interstitial);
  // Declined: the prompt follows on the game-over screen, once.
  UIConfirm::Instance()->No();
  f.runtime.Frame();
  ASSERT_EQ(Active(), UIType::RateGame);
  UIRateGame::Instance()->No();
  f.runtime.Frame();
  EXPECT_EQ(Active(), UIType::GameOver);
  PlayAgain();
  offer = EndRun(1);
  EXPECT_EQ(offer.onTop, UIType::GameOver);
  EXPECT_TRUE(offer.interstitial);
  PlayAgain();

  // Accepted: the mission list, with no prompt over it; the prompt stays due.
  Data().UIRateGameNextShowTime = 0;
  missions_->ResetAllMissionsAndStartAtFirstMission();
  offer = EndRun(kMissionTarget);
  ASSERT_EQ(offer.onTop, UIType::Confirm);
  EXPECT_FALSE(offer.interstitial);
  UIConfirm::Instance()->Yes();
  f.runtime.RunFrames(3);
  EXPECT_EQ(Active(), UIType::Mission);
  EXPECT_TRUE(UIRateGame::Instance()->CanDisplay());
  EXPECT_EQ(log.Count(UIController::kDisplayRefused), 0);
}

}  // namespace
}  // namespace game
