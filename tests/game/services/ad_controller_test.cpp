// The ad controller against the test ad network, with the real continue, game-over and info
// screens over the end-screen fixture's services: what each age range sends, what the saved
// flags hold back, the interstitial cool-down, the rewards, the continue's answer, the audio
// around full-screen ads, and the screens that bring ads.
#include "game/services/ad_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/ads/test_ad_network.h"
#include "engine/dump/state_dump.h"
#include "engine/input/input.h"
#include "engine/platform/date_time.h"
#include "engine/render/screen.h"
#include "game/scenes/screens.h"
#include "game/ui/ui_game.h"
#include "game/ui/ui_game_continue.h"
#include "game/ui/ui_info.h"
#include "tests/game/ui/end_screen_fixture.h"

namespace game {
namespace {

using engine::TestAdNetwork;
using State = WorldController::GameStateType;
using UIType = UIController::UIType;
using VideoType = AdController::RewardBasedVideoAdType;

// Drives a real AdController against the test ad network and checks what it requests, shows, pays
// and mutes. SetUp installs the network with zero load latency and saves an adult player whose
// delay counter has run out; MakeAds then creates the controller, runs its setup and one frame so
// that the ads are loaded. The tests share the save data, the network and the latest controller
// through members, so a fill ratio meant for the first load has to be set before MakeAds. CloseAd
// and WatchVideo play the player's part, by touch and by elapsed time.
class AdControllerTest : public test::EndScreenTest {
 protected:
  void SetUp() override {
    EndScreenTest::SetUp();
    input_ = f.runtime.AddSystem(std::make_unique<engine::InputSystem>());
    engine::TestAdNetworkSettings s;
    // Without latency one frame after a request is enough to have the ad loaded, which MakeAds
    // relies on.
    s.banner.latencySeconds = s.interstitial.latencySeconds = s.rewardedVideo.latencySeconds = 0;
    // The tests measure against this length: 1.2 s counts as watched to the end, 0.3 s or 0.4 s as
    // closed early.
    s.rewardedVideoSeconds = 1.0;
    s.scale = 1.f;
    net_ = TestAdNetwork::Install(f.runtime, s);
    BuildUIInfo(context_);
    Data().AgeRangeType = AgeRangeType::EighteenAndOlder;
    Data().AdsDelayCounter = 0;
  }

  SaveGameData& Data() { return save_->SaveGameData(); }

  // The controller, its ads requested and loaded.
  AdController* MakeAds(AdControllerDef def = {}) {
    // Overwrites whatever the caller put in this field; the rest of def passes through unchanged.
    def.internetReachable = [] { return true; };
    ads_ = engine::CreateObject("Ads")->AddComponent<AdController>(def);
    ads_->SetupAdmob();
    f.runtime.Frame();
    return ads_;
  }

  // The player's finger on the full-screen ad's close button.
  void CloseAd() {
    // A failed ASSERT leaves only this helper, before the empty rect is read; the calling test
    // runs on.
    ASSERT_TRUE(net_->CloseButtonRect());
    const engine::Vec2 at = net_->CloseButtonRect()->Center();
    input_->InjectTouch(1, engine::TouchPhase::Began, at);
    f.runtime.Frame();
    // Press and release get a frame each, so the button sees a touch that begins and then ends on
    // it.
    input_->InjectTouch(1, engine::TouchPhase::Ended, at);
    f.runtime.Frame();
    f.runtime.Frame();
  }
  void WatchVideo() { RunSeconds(1.2); }
  bool FullScreenUp() const { return net_->IsShowingFullScreenAd(); }

  float Decibels(const char* parameter) {
    float db = 0.f;
    EXPECT_TRUE(audio_->Mixer().GetFloat(parameter, db));
    return db;
  }
  // The comparison is exact, so the mixer must hold the very value VolumeToDecibels gives for the
  // saved volume, not one close to it.
  bool AudioNormal() {
    return Decibels("BGMControllerVolume") ==
               AudioController::VolumeToDecibels(Data().BackgroundMusicVolume) &&
           Decibels("SFXControllerVolume") ==
               AudioController::VolumeToDecibels(Data().SoundEffectsVolume);
  }

  engine::InputSystem* input_ = nullptr;
  TestAdNetwork* net_ = nullptr;
  AdController* ads_ = nullptr;
};

// An unanswered age gate (None) is expected to send the same as an adult: no child tag and no
// extras. Extras are compared as a vector, so their order counts too.
TEST_F(AdControllerTest, EveryRequestCarriesTheExtrasOfTheStoredAgeRange) {
  struct Case {
    AgeRangeType age;
    std::optional<bool> childDirected;
    std::vector<engine::AdRequest::Extra> extras;
  };
  const Case cases[] = {
      {AgeRangeType::YoungerThanThirteen, true, {{"max_ad_content_rating", "PG"}}},
      {AgeRangeType::ThirteenToSeventeen,
       std::nullopt,
       {{"tag_for_under_age_of_consent", "true"}, {"max_ad_content_rating", "T"}}},
      {AgeRangeType::EighteenAndOlder, std::nullopt, {}},
      {AgeRangeType::None, std::nullopt, {}},
  };
  MakeAds();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.age)));
    Data().AgeRangeType = c.age;
    // Drops the requests of MakeAds or of the previous case, so that only those made under this
    // case's age are counted.
    net_->ClearRequests();
    ads_->SetupAdmob();
    f.runtime.Frame();
    ads_->DisplayRewardBasedVideo(VideoType::Currency);
    CloseAd();  // closing reloads the video: a fourth request, read at that moment
    // SetupAdmob asks once for each of the three formats, and the closed video is asked for again:
    // 3 + 1 = 4.
    ASSERT_EQ(net_->Requests().size(), 4u);
    int formats[3] = {};
    for (const auto& r : net_->Requests()) {
      // The format's enum value is the index, so it has to lie in 0 to 2; index 2 is the rewarded
      // video, the one requested twice.
      ++formats[static_cast<int>(r.format)];
      EXPECT_EQ(r.request.ChildDirectedTreatment(), c.childDirected);
      EXPECT_EQ(r.request.Extras(), c.extras);
    }
    EXPECT_EQ(formats[0], 1);
    EXPECT_EQ(formats[1], 1);
    EXPECT_EQ(formats[2], 2);
  }
}

// Banners and interstitials need AdsEnabled set and the ad-free hour not running. The rewarded
// video must show and pay in all three cases, since the player asks for it.
TEST_F(AdControllerTest, SavedFlagsHoldBannersAndInterstitialsBackButNotRewardedVideos) {
  struct Case {
    const char* name;
    bool adsEnabled, adFreeHour;
    bool adsShow;
  };
  const Case cases[] = {
      {"ads on", true, false, true},
      {"ads switched off", false, false, false},
      {"the ad-free hour", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data().AdsEnabled = c.adsEnabled;
    Data().AdsTemporarilyDisabled = c.adFreeHour;
    Data().Coin = 0;
    MakeAds();
    ads_->DisplayBanner();
    f.runtime.Frame();
    EXPECT_EQ(net_->VisibleBannerCount(), c.adsShow ? 1 : 0);
    ads_->DisplayInterstitial();
    EXPECT_EQ(net_->ShowingFullScreen() == TestAdNetwork::FullScreen::Interstitial, c.adsShow);
    if (FullScreenUp()) CloseAd();

    ads_->DisplayRewardBasedVideo(VideoType::Currency);
    EXPECT_EQ(net_->ShowingFullScreen(), TestAdNetwork::FullScreen::RewardedVideo);
    WatchVideo();
    CloseAd();
    EXPECT_EQ(Data().Coin, ads_->AdmobRewardBasedVideoRewardAmount());
    // Guards the line above: with a reward of 0 it would hold even if nothing had been paid.
    EXPECT_GT(Data().Coin, 0);
    engine::Destroy(ads_->gameObject());
    f.runtime.Frame();
  }
}

// The cool-down starts with the first request to show, even when no ad was loaded. Counted in game
// time, the later requests come at 30 s, still 30 s after the pause, and 121 s; only the last is
// past the 120 s.
TEST_F(AdControllerTest, OneInterstitialPerCoolDownOfGameTime) {
  struct Case {
    const char* name;
    bool firstFindsOneLoaded;
  };
  for (const Case& c : {Case{"the first one shows", true}, Case{"the first finds none", false}}) {
    SCOPED_TRACE(c.name);
    net_->Settings().interstitial.fillRatio = c.firstFindsOneLoaded ? 1.f : 0.f;
    MakeAds();
    ads_->DisplayInterstitial();
    const int firstShown = FullScreenUp() ? 1 : 0;
    EXPECT_EQ(firstShown, c.firstFindsOneLoaded ? 1 : 0);
    if (FullScreenUp()) CloseAd();
    net_->Settings().interstitial.fillRatio = 1.f;
    // Asks for ads again now that the network fills them, so the refusal below comes from the
    // cool-down and not from a missing ad.
    ads_->CheckInternetConnectionAndRequest();
    RunSeconds(30.0);
    ads_->DisplayInterstitial();
    EXPECT_FALSE(FullScreenUp()) << "still cooling down";

    // Paused, the cool-down waits: real time passes, game time does not.
    GameController::PauseGame();
    // Were these 100 s counted, the total would be 130 s and the next request would wrongly show
    // an ad.
    RunSeconds(100.0);
    ads_->DisplayInterstitial();
    EXPECT_FALSE(FullScreenUp());
    GameController::ResumeGame();
    RunSeconds(91.0);
    ads_->DisplayInterstitial();
    EXPECT_TRUE(FullScreenUp()) << "120 s of game time later";
    CloseAd();
    EXPECT_EQ(ads_->InterstitialsShown(), firstShown + 1);
    engine::Destroy(ads_->gameObject());
    f.runtime.Frame();
  }
}

// A request refused by the counter keeps the loaded ad and starts no cool-down. That is why the
// second request, with no time run in between, must show it at once.
TEST_F(AdControllerTest, WhileTheDelayCounterRunsNoInterstitialAndNoCoolDown) {
  Data().AdsDelayCounter = 1;
  MakeAds();
  ads_->DisplayInterstitial();
  EXPECT_FALSE(FullScreenUp());
  EXPECT_TRUE(ads_->InterstitialReady());
  Data().AdsDelayCounter = 0;
  ads_->DisplayInterstitial();
  EXPECT_TRUE(FullScreenUp());
}

// One controller serves all the cases, so a reward left pending by one would show up as a wrong
// balance in the next. Stray rewards arrive before the video, after its real reward and after the
// close, and none of them may pay.
TEST_F(AdControllerTest, AVideoPaysOnceWhenWatchedAndNeverWhenClosedEarly) {
  struct Case {
    const char* name;
    bool watched;
    bool strayRewards;  // rewards reported with no video out, and twice for one
    int paid;
  };
  const Case cases[] = {
      {"watched", true, false, 1},
      {"closed early", false, false, 0},
      {"watched, with stray rewards", true, true, 1},
      {"closed early, with stray rewards", false, true, 0},
  };
  MakeAds();
  const int amount = ads_->AdmobRewardBasedVideoRewardAmount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data().Coin = 0;
    engine::RewardBasedVideoAd& video = net_->RewardBasedVideo();
    if (c.strayRewards) video.OnAdRewarded.Invoke(engine::AdReward{});
    ads_->DisplayRewardBasedVideo(VideoType::Currency);
    // This must neither double the payment nor queue another video; the check after the close
    // would find a queued one still up.
    ads_->DisplayRewardBasedVideo(VideoType::Currency);  // a second ask while it plays
    RunSeconds(c.watched ? 1.2 : 0.4);
    // After the real one: a network that reports the reward twice.
    if (c.strayRewards && c.watched) video.OnAdRewarded.Invoke(engine::AdReward{});
    CloseAd();
    if (c.strayRewards) video.OnAdRewarded.Invoke(engine::AdReward{});
    EXPECT_EQ(Data().Coin, c.paid * amount);
    EXPECT_FALSE(FullScreenUp());
    f.runtime.Frame();  // the next video loads
    // Stops here if nothing was reloaded, since the next case would then have no video to play.
    ASSERT_TRUE(ads_->IsRewardBasedVideoAdLoaded());
  }
}

TEST_F(AdControllerTest, TheAdFreeVideoStartsTheHourOnceAndKeepsItsFirstStart) {
  MakeAds();
  ads_->DisplayRewardBasedVideo(VideoType::AdsTemporarilyDisabled);
  WatchVideo();
  CloseAd();
  EXPECT_TRUE(Data().AdsTemporarilyDisabled);
  EXPECT_TRUE(engine::ParseStoredDateTime(Data().AdsTemporarilyDisabledTimeLeft));
  // A planted date that differs from the one just stored, so a second start of the hour would
  // visibly overwrite it.
  Data().AdsTemporarilyDisabledTimeLeft = "01/02/2030 03:04:05 PM";
  ads_->AdsTemporarilyDisabled();
  EXPECT_EQ(Data().AdsTemporarilyDisabledTimeLeft, "01/02/2030 03:04:05 PM");
}

// The offer must lead to exactly one outcome. A watched video continues the run and leaves
// decisions_ at 0; a video closed early, or none to offer, ends it and leaves decisions_ at 1.
TEST_F(AdControllerTest, AContinueVideoEndsTheRunOrContinuesItExactlyOnce) {
  struct Case {
    const char* name;
    float fill;    // the continue video's fill, asked when the offer comes up
    bool watch;    // the player sits through the video before closing
    bool offered;  // the offer came up at all
    bool continued;
  };
  const Case cases[] = {
      {"watched", 1.f, true, true, true},
      {"closed early", 1.f, false, true, false},
      {"no video to show", 0.f, false, false, false},
  };
  BuildUIGameContinue(context_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before MakeAds, because the controller loads its video there; at 0 none is loaded and
    // the offer never comes up.
    net_->Settings().rewardedVideo.fillRatio = c.fill;
    MakeAds();
    UIGameContinue* offer = UIGameContinue::Instance();
    ASSERT_TRUE(offer->showContinueVideo) << "installed when the controller registered";
    offer->GameContinueReset();
    world_->UIGameContinueFailed();  // the run's end as the world has it
    // Zeroed after the call above, so that only decisions caused by the offer are counted.
    decisions_ = 0;
    ui_->DisplayUIGameContinue();
    EXPECT_EQ(Active() == UIType::GameContinue, c.offered);
    if (c.offered) {
      RunSeconds(1.0);  // the No button's delay
      offer->Yes();
      EXPECT_TRUE(FullScreenUp());
      RunSeconds(c.watch ? 1.2 : 0.4);
      EXPECT_EQ(Active(), UIType::GameContinue) << "the offer waits for the video";
      CloseAd();
    }
    EXPECT_EQ(decisions_, c.continued ? 0 : 1) << "the world asks for the end screens";
    EXPECT_EQ(world_->CurrentGameState(),
              c.continued ? State::GameContinueAnimation : State::GameOver);
    EXPECT_EQ(Active(), UIType::Game);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_TRUE(AudioNormal());
    // Runs on for a while to catch a second, late answer, which would raise the count.
    RunSeconds(0.5);
    EXPECT_EQ(decisions_, c.continued ? 0 : 1) << "and only once";
    engine::Destroy(ads_->gameObject());
    f.runtime.Frame();
  }
}

TEST_F(AdControllerTest, AVideoWithNoneLoadedSaysSoAndPaysNothing) {
  net_->Settings().rewardedVideo.fillRatio = 0.f;
  MakeAds();
  // Puts the main menu on top first, so an Info screen found there afterwards was brought up by
  // the refused video.
  ui_->PopUI();
  ui_->PushUI(UIType::MainMenu);
  ads_->DisplayRewardBasedVideo(VideoType::Currency);
  EXPECT_FALSE(FullScreenUp());
  EXPECT_EQ(Active(), UIType::Info);
  EXPECT_EQ(UIInfo::Instance()->ContentText(),
            "Sorry, no video ads available. Please try again later!");
  EXPECT_EQ(Data().Coin, 0);
}

// Each ad must silence both channels while it is up and give back the saved volumes when it
// closes, however it ends.
TEST_F(AdControllerTest, MusicAndEffectsComeBackAfterEveryFullScreenAd) {
  struct Case {
    const char* name;
    void (*show)(AdController&);
    double watch;
    bool appPausedMeanwhile;
  };
  const Case cases[] = {
      {"interstitial", [](AdController& a) { a.DisplayInterstitial(); }, 0.3, false},
      {"video watched", [](AdController& a) { a.DisplayRewardBasedVideo(VideoType::Currency); },
       1.2, false},
      {"video closed early",
       [](AdController& a) { a.DisplayRewardBasedVideo(VideoType::Currency); }, 0.3, false},
      {"the player left the app during the video",
       [](AdController& a) { a.DisplayRewardBasedVideo(VideoType::Currency); }, 0.3, true},
  };
  AdControllerDef def;
  // Short enough for the 1.1 s at the end of each case to outlast it.
  def.secondsUntilNextInterstitial = 1.f;
  MakeAds(def);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    audioController_->SetAudioToNormalValue();
    ASSERT_TRUE(AudioNormal());
    c.show(*ads_);
    ASSERT_TRUE(FullScreenUp());
    EXPECT_EQ(Decibels("BGMControllerVolume"), AudioController::VolumeToDecibels(0.f));
    EXPECT_EQ(Decibels("SFXControllerVolume"), AudioController::VolumeToDecibels(0.f));
    if (c.appPausedMeanwhile) {
      // Leaves and returns while the ad is still up; closing it afterwards must restore the
      // volumes all the same.
      audioController_->OnApplicationPause(true);
      audioController_->OnApplicationPause(false);
    }
    RunSeconds(c.watch);
    CloseAd();
    EXPECT_TRUE(AudioNormal());
    RunSeconds(1.1);  // past the interstitial's cool-down
  }
}

TEST_F(AdControllerTest, TheGameOverScreenBringsAnInterstitialOnceTheDelayHasRunOut) {
  BuildUIGameOver(context_);
  Data().AdsDelayCounter = 2;
  AdControllerDef def;
  def.secondsUntilNextInterstitial = 1.f;
  MakeAds(def);
  int shown = 0;
  // With the counter at 2 the three runs show 0, 1 and 1 ads: the third finds the counter already
  // at 0, leaves it there and shows again.
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    ui_->DisplayUIGameOver();
    f.runtime.Frame();
    shown += FullScreenUp() ? 1 : 0;
    if (FullScreenUp()) CloseAd();
    ui_->DisplayUIGame();
    // Outlasts the 1 s cool-down, which would otherwise hold back the third run's ad.
    RunSeconds(1.1);
  }
  // The first game over takes the counter to 1, the second to 0 and shows one.
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Data().AdsDelayCounter, 0);
  const nlohmann::json dump = engine::StateDump::Collect()["ads"];
  EXPECT_EQ(dump["shown"]["interstitial"], 2);
  EXPECT_EQ(dump["adsTemporarilyDisabled"], false);
}

TEST_F(AdControllerTest, ADisabledFormatLogsItsLineAndDoesNothingElse) {
  AdControllerDef def;
  def.admobBannerAd = def.admobInterstitialAd = def.admobRewardBasedVideoAd = false;
  MakeAds(def);
  EXPECT_EQ(net_->TotalRequests(), 0u);
  // Created after MakeAds, so lines logged during setup are not in the counts below.
  test::LogLines log;
  ads_->DisplayBanner();
  ads_->DisplayInterstitial();
  ads_->HideInterstitial();
  ads_->DisplayRewardBasedVideo(VideoType::Currency);
  EXPECT_EQ(log.Count(AdController::kBannerDisabled), 1);
  // Two, because hiding an interstitial logs the same line as showing one.
  EXPECT_EQ(log.Count(AdController::kInterstitialDisabled), 2);
  EXPECT_EQ(log.Count(AdController::kRewardBasedVideoDisabled), 1);
  EXPECT_FALSE(FullScreenUp());
}

TEST_F(AdControllerTest, TheAdvertisementCanvasFollowsTheScreenDensity) {
  struct Case {
    float dpi, scale;
  };
  MakeAds();
  // The expected scale is the density divided by 160: 320 gives 2 and 240 gives 1.5. A density of
  // 0 falls back to 1.
  for (const Case& c : {Case{320.f, 2.f}, Case{240.f, 1.5f}, Case{0.f, 1.f}}) {
    engine::Screen::SetDpi(c.dpi);
    f.runtime.Frame();
    EXPECT_EQ(ads_->AdvertisementCanvas()->ScaleFactor(), c.scale) << c.dpi;
  }
  // The density is set through a static call, so it is put back for the tests that follow.
  engine::Screen::SetDpi(0.f);
}

}  // namespace
}  // namespace game
