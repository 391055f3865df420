#pragma once
// AdController drives the game's advertising through the engine's ad network (engine/ads): a
// banner, a full-screen interstitial and the shared rewarded video, each requested with the
// extras the stored age range calls for, and the reward of a watched video: coins, an hour
// without ads, or the continue of a run.
//   - App-wide: made with the boot; the first copy is the instance and survives scene loads.
//     It initialises the network with the app id on creation; no ad is requested before
//     SetupAdmob(), which the age gate calls once the age range is stored. Until a gate does,
//     the first screen other than the gate stands in for that moment.
//   - Banners and interstitials show only while the saved AdsEnabled is on and the ad-free
//     hour is not running; rewarded videos are not held back by either.
//   - Interstitials: none while AdsDelayCounter is above 0; otherwise each request starts a
//     cool-down of _secondsUntilNextInterstitial seconds of scaled time (it does not run while
//     the game is paused), during which no other interstitial shows, even when the first
//     request found none loaded.
//   - Audio: silenced while a full-screen ad is up, and brought back when it closes or when
//     an ad that was asked for never opened.
//   - A rewarded video pays once, only when the network reports it watched to the end, and
//     only for the video this controller showed; a continue video's answer reaches the
//     continue screen exactly once (watched, or not: closed early, failed, none loaded).
//   - Input: the network takes every touch made on a full-screen ad (engine/input's capture),
//     so nothing below sees them.
//   - It installs the screens' ad hooks (UIGameHooks, ConfirmHooks, the continue screen's
//     video) when it registers, and clears them when it goes. The pause and game-over screens
//     have no ad hooks: the controller follows the registry's stack instead, and reloads
//     ads when either comes up, and offers an interstitial when the run ends on the
//     game-over screen without a due rate prompt (UIGameOver::HoldsBackInterstitial).
//   - The advertisement canvas (a child of the controller) is scaled by the screen's dots per
//     inch / 160, or 1 where the platform reports no density.
// Main thread only; the network's events arrive on it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ads/ad_network.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/dump/state_dump.h"
#include "engine/routine/routine.h"
#include "game/frame/data_enums.h"
#include "game/frame/singleton_component.h"

namespace engine {
class Canvas;
}

namespace game {

// The designer's settings; the ids come from the game services' deployment settings unless
// given here.
struct AdControllerDef {
  bool admobBannerAd = true;
  engine::AdPosition adPosition = engine::AdPosition::Bottom;
  bool admobInterstitialAd = true;
  float secondsUntilNextInterstitial = 120.f;  // scaled game time
  bool admobRewardBasedVideoAd = true;
  // Coins for a Currency video when the game services do not say (they set it, and the
  // confirm dialog names the same amount).
  int admobRewardBasedVideoRewardAmount = 20;
  bool idsGiven = false;  // use the ids below instead of the deployment's
  std::string appId, bannerId, interstitialId, rewardBasedVideoId;
  // Whether the internet is reachable; empty: the platform's answer.
  std::function<bool()> internetReachable;
};

// The maker's own banner feed, which takes the network banner's place while it is usable.
// Installed by the feed's controller; all empty: no feed.
struct CustomBannerHooks {
  std::function<bool()> initialized;
  std::function<void()> display;
  std::function<void()> hide;
};

class AdController : public SingletonComponent<AdController> {
 public:
  enum class RewardBasedVideoAdType : std::int32_t {
    Currency = 0,
    AdsTemporarilyDisabled = 1,
    GameContinue = 2,
  };

  static constexpr const char* kBannerDisabled =
      "AdController Error - Must enable admob banner ad.";
  static constexpr const char* kInterstitialDisabled =
      "AdController Error - Must enable admob interstitial ad.";
  static constexpr const char* kRewardBasedVideoDisabled =
      "AdController Error - Must enable admob reward based video ad.";

  AdController() = default;
  explicit AdController(AdControllerDef def);

  void Awake() override;
  void Update() override;
  void OnInstanceDestroy() override;

  // Requests the enabled formats (the age gate, once the age range is stored).
  void SetupAdmob();
  // Null-safe: the age gate need not check for an instance.
  static void SetupInstance() {
    if (AdController* ads = Instance()) ads->SetupAdmob();
  }
  bool IsSetUp() const { return _setUp; }

  void DisplayBanner();
  void HideBanner();
  void DisplayInterstitial();
  // Only reports a disabled format.
  void HideInterstitial();
  void DisplayRewardBasedVideo(RewardBasedVideoAdType type);
  // The continue's video; `done` is called exactly once with whether it was watched.
  void DisplayGameContinueVideo(std::function<void(bool watched)> done);
  bool IsRewardBasedVideoAdLoaded() const;
  // Reloads the formats that are not loaded (the pause and game-over screens).
  void CheckInternetConnectionAndRequest();
  // Starts the ad-free hour; a second call while it runs keeps the first start time.
  void AdsTemporarilyDisabled();
  void SetAdmobRewardBasedVideoRewardAmount(int amount) {
    _def.admobRewardBasedVideoRewardAmount = amount;
  }

  // The maker's feed (see CustomBannerHooks).
  void SetCustomBanner(CustomBannerHooks hooks) { _customBanner = std::move(hooks); }

  bool AdmobBannerAd() const { return _def.admobBannerAd; }
  bool AdmobInterstitialAd() const { return _def.admobInterstitialAd; }
  bool AdmobRewardBasedVideoAd() const { return _def.admobRewardBasedVideoAd; }
  // The game services' amount when they are there, else the stored one.
  int AdmobRewardBasedVideoRewardAmount() const;
  engine::AdPosition AdPosition() const { return _def.adPosition; }
  const std::string& AdmobAppId() const { return _def.appId; }
  const std::string& AdmobBannerId() const { return _def.bannerId; }
  const std::string& AdmobInterstitialId() const { return _def.interstitialId; }
  const std::string& AdmobRewardBasedVideoId() const { return _def.rewardBasedVideoId; }

  bool InterstitialReady() const { return _interstitialReady; }
  engine::Canvas* AdvertisementCanvas() const { return _advertisementCanvas.Get(); }
  // What the state dump shows: full-screen ads that opened, banner showings, rewards paid.
  int BannersShown() const { return _bannersShown; }
  int InterstitialsShown() const { return _interstitialsShown; }
  int RewardBasedVideosShown() const { return _videosShown; }
  int RewardsPaid() const { return _rewardsPaid; }

  // The request for the stored age range: under 13 child-directed with content rating "PG";
  // 13 to 17 tagged under the age of consent, then rating "T"; otherwise no extras.
  static engine::AdRequest BuildRequest(AgeRangeType ageRange);

 private:
  bool Reachable() const;
  engine::AdNetwork& Network() const;
  bool AdsAllowed() const;  // AdsEnabled and no ad-free hour

  void RequestBanner();
  void RequestInterstitial();
  void RequestRewardBasedVideo();
  engine::Routine InterstitialTimer();
  void ShowVideo(RewardBasedVideoAdType type);
  void VideoUnavailable(RewardBasedVideoAdType type);
  void FinishContinue(bool watched);
  void FailedToLoadMessage();

  void HoldAudio();
  void ReleaseAudio();

  void HandleBannerLoaded();
  void HandleBannerOpened() {}
  void HandleBannerClosed() {}
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleOnAdLeftApplication() {}
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoRewarded();
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication() {}
  void HandleRewardBasedVideoFailedToLoad();

  void InstallHooks();
  void ClearHooks();
  void FollowScreens();
  void UpdateCanvasScale();
  nlohmann::json DumpState() const;

  AdControllerDef _def;

  std::shared_ptr<engine::BannerView> _bannerView;
  std::shared_ptr<engine::InterstitialAd> _interstitialAd;
  engine::RewardBasedVideoAd* _rewardBasedVideoAd = nullptr;
  engine::AdNetwork* _videoNetwork = nullptr;  // whose shared video the handlers are on
  int _videoHandlers[5] = {};
  bool _bannerViewIsLoaded = false;
  bool _interstitialReady = true;
  engine::RoutineHandle _interstitialRoutine;

  RewardBasedVideoAdType _rewardBasedVideoAdType = RewardBasedVideoAdType::Currency;
  bool _rewardBasedVideoAdGameContinueRewarded = false;
  bool _videoOut = false;   // a video this controller showed has not closed yet
  bool _videoPaid = false;  // and it has paid
  std::function<void(bool)> _continueDone;

  bool _audioHeld = false;
  bool _setUp = false;
  bool _hooksInstalled = false;
  bool _gameOverUp = false;
  bool _pauseUp = false;

  CustomBannerHooks _customBanner;
  bool _customAdDisplaying = false;

  engine::Ref<engine::Canvas> _advertisementCanvas;
  float _canvasScale = 0.f;

  int _bannersShown = 0;
  int _interstitialsShown = 0;
  int _videosShown = 0;
  int _rewardsPaid = 0;
  engine::StateDump::Registration _dump;
};

}  // namespace game
