/*
 * Runs the ads by polling and by events. Update installs the screens' hooks, waits for the first
 * screen past the age gate to request the ads, and compares the screen stack with the last frame's
 * to decide when to reload or show them. Screens ask for videos through the hooks, and the
 * network's events bring back openings, rewards and closings. _videoOut, _videoPaid and
 * _continueDone tie those events to one request, so that it pays and answers once. _audioHeld
 * records that the sound is silenced, and Update releases it if no event did.
 */
#include "game/services/ad_controller.h"

#include <algorithm>
#include <utility>

#include "engine/ads/test_ad_network.h"
#include "engine/core/game_object.h"
#include "engine/platform/app.h"
#include "engine/platform/date_time.h"
#include "engine/platform/network.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/audio_controller.h"
#include "game/debug/debug.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/services/privacy_gating.h"
#include "game/ui/ui_confirm.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_game.h"
#include "game/ui/ui_game_continue.h"
#include "game/ui/ui_game_over.h"
#include "game/ui/ui_info.h"

namespace game {
namespace {

using UIType = UIController::UIType;
using Offer = UIGameHooks::Offer;

// Above the game's canvas, so that the maker's banner is never under a screen.
constexpr int kAdvertisementCanvasOrder = 100;

// Looks at the whole stack, not only its top: a pause screen with a dialog over it still counts as
// up.
bool InStack(const UIController& ui, UIType type) {
  const auto& stack = ui.UIStack();
  return std::find(stack.begin(), stack.end(), type) != stack.end();
}

}  // namespace

AdController::AdController(AdControllerDef def) : _def(std::move(def)) {}

engine::AdRequest AdController::BuildRequest(AgeRangeType ageRange) {
  engine::AdRequest::Builder builder;
  switch (ageRange) {
    case AgeRangeType::YoungerThanThirteen:
      builder.TagForChildDirectedTreatment(true).AddExtra("max_ad_content_rating", "PG");
      break;
    case AgeRangeType::ThirteenToSeventeen:
      builder.AddExtra("tag_for_under_age_of_consent", "true")
          .AddExtra("max_ad_content_rating", "T");
      break;
    case AgeRangeType::EighteenAndOlder:
    case AgeRangeType::None:
      break;
  }
  return builder.Build();
}

// --- life -----------------------------------------------------------------------------------

void AdController::Awake() {
  // A copy that does not become the instance stops here, before it touches the network, the hooks
  // or the dump.
  if (!ClaimAndPersist()) return;
  if (!_def.idsGiven)
    if (GameController* gc = GameController::Instance()) {
      // This build reads the Android ids on every platform.
      const DeploymentSettings& d = gc->Deployment();
      _def.appId = d.AndroidAdmobAppId;
      _def.bannerId = d.AndroidAdmobBannerId;
      _def.interstitialId = d.AndroidAdmobInterstitialId;
      _def.rewardBasedVideoId = d.AndroidAdmobRewardBasedVideoId;
    }
  // The ids must be settled by now: the app id is used here, and the others by the requests that
  // follow later.
  Network().Initialize(_def.appId);

  engine::GameObject* canvasObject = gameObject()->CreateChild("Advertisement Canvas");
  canvasObject->AddComponent<engine::RectTransform>();
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->SetScaleMode(engine::Canvas::ScaleMode::ConstantPixelSize);
  canvas->SetSortingOrder(kAdvertisementCanvasOrder);
  _advertisementCanvas = canvas;
  // Applied at once so that the canvas has its scale before the first Update.
  UpdateCanvasScale();

  InstallHooks();
  _dump = engine::StateDump::Register("ads", [this] { return DumpState(); });
}

void AdController::OnInstanceDestroy() {
  // Goes first, while the rest of the controller is whole: it also answers a continue that is
  // still waiting, and that callback runs the screen's code.
  ClearHooks();
  if (_bannerView) _bannerView->Destroy();
  if (_interstitialAd) _interstitialAd->Destroy();
  _bannerView.reset();
  _interstitialAd.reset();
  // The shared video outlives this controller; only its own network still holds the handlers.
  if (_rewardBasedVideoAd && engine::AdNetwork::Current() == _videoNetwork) {
    // These handlers capture this, so they must come off before the controller is gone. The
    // indexes follow the order of subscription in RequestRewardBasedVideo; a handler added there
    // needs its removal here.
    _rewardBasedVideoAd->OnAdOpening.Remove(_videoHandlers[0]);
    _rewardBasedVideoAd->OnAdRewarded.Remove(_videoHandlers[1]);
    _rewardBasedVideoAd->OnAdClosed.Remove(_videoHandlers[2]);
    _rewardBasedVideoAd->OnAdLeavingApplication.Remove(_videoHandlers[3]);
    _rewardBasedVideoAd->OnAdFailedToLoad.Remove(_videoHandlers[4]);
  }
  _rewardBasedVideoAd = nullptr;
  if (_audioHeld) ReleaseAudio();
}

void AdController::Update() {
  // Repeated every frame because a continue screen can appear long after Awake; once everything is
  // installed the call changes nothing.
  InstallHooks();
  UpdateCanvasScale();
  // Until an age gate asks, the first screen past it is the moment the age range is known.
  if (!_setUp)
    if (UIController* ui = UIController::Instance())
      if (ui->ActiveUI() != UIType::Display && ui->ActiveUI() != UIType::Privacy) SetupAdmob();
  // Runs after the setup above, so a game-over screen seen in the same frame already finds its ads
  // requested.
  FollowScreens();
  // Asked after FollowScreens, which may just have opened an interstitial. An answer taken earlier
  // would say that no ad is up, and the last check below would bring the sound back under the new
  // ad.
  const bool fullScreenUp = Network().IsShowingFullScreenAd();
  // A video that went without a closed event still gets its answer.
  if (_videoOut && !fullScreenUp) HandleRewardBasedVideoClosed();
  // Covers an interstitial that vanished without its closed event; for a video the line above has
  // already released the audio.
  if (_audioHeld && !fullScreenUp) ReleaseAudio();
}

void AdController::UpdateCanvasScale() {
  engine::Canvas* canvas = _advertisementCanvas.Get();
  if (!canvas) return;
  const float dpi = engine::Screen::Dpi();
  // One canvas unit is one pixel at 160 dots per inch: 320 gives a scale of 2, 240 gives 1.5, and
  // an unreported density (0) gives 1.
  const float scale = dpi > 0.f ? dpi / 160.f : 1.f;
  // _canvasScale starts at 0, which no computed scale equals, so the first call always applies its
  // value. After that the canvas is touched only when the density changes.
  if (scale == _canvasScale) return;
  _canvasScale = scale;
  canvas->SetConstantScaleFactor(scale);
}

// --- helpers --------------------------------------------------------------------------------

engine::AdNetwork& AdController::Network() const {
  // A network must be current whenever this is called, since the pointer is used unchecked. It is
  // looked up afresh each time, so a replaced network is picked up; RequestRewardBasedVideo keeps
  // its own pointer for that reason.
  return *engine::AdNetwork::Current();
}

bool AdController::Reachable() const {
  return _def.internetReachable ? _def.internetReachable() : engine::IsNetworkReachable();
}

bool AdController::AdsAllowed() const {
  const SaveGameController* save = SaveGameController::Instance();
  // Without a save controller there is no setting to forbid ads, so they are allowed; DumpState
  // reports the same default.
  if (!save) return true;
  const SaveGameData& data = save->SaveGameData();
  return data.AdsEnabled && !data.AdsTemporarilyDisabled;
}

int AdController::AdmobRewardBasedVideoRewardAmount() const {
  // An amount from the game services wins even if it is 0; only an absent one falls back to the
  // definition's, 20 by default.
  if (GameController* gc = GameController::Instance())
    if (auto amount = gc->RewardVideoCoinAmount()) return *amount;
  return _def.admobRewardBasedVideoRewardAmount;
}

void AdController::HoldAudio() {
  // The flag is set even when there is no audio controller, so that the matching release still
  // takes place.
  _audioHeld = true;
  if (AudioController* audio = AudioController::Instance()) audio->StopAudio();
}

void AdController::ReleaseAudio() {
  // May be called when nothing is held, as the closed handlers do; it then just asks for the
  // normal volume again.
  _audioHeld = false;
  if (AudioController* audio = AudioController::Instance()) audio->SetAudioToNormalValue();
}

void AdController::FailedToLoadMessage() {
  if (UIInfo* info = UIInfo::Instance()) info->FailedToLoadRewardBasedVideoAd();
}

// --- requests -------------------------------------------------------------------------------

void AdController::SetupAdmob() {
  _setUp = true;
  if (_def.admobBannerAd) {
    RequestBanner();
    HideBanner();
  }
  if (_def.admobInterstitialAd) {
    RequestInterstitial();
    HideInterstitial();
  }
  if (_def.admobRewardBasedVideoAd) RequestRewardBasedVideo();
}

void AdController::RequestBanner() {
  // A repeated request replaces the view, so the old one is destroyed first and the loaded flag
  // starts over.
  if (_bannerView) _bannerView->Destroy();
  _bannerViewIsLoaded = false;
  _bannerView =
      Network().CreateBannerView(_def.bannerId, engine::AdSize::Banner(), _def.adPosition);
  // Subscribed before LoadAd, so a result that arrives during the call is not missed.
  _bannerView->OnAdLoaded.Add([this] { HandleBannerLoaded(); });
  _bannerView->OnAdOpening.Add([this] { HandleBannerOpened(); });
  _bannerView->OnAdClosed.Add([this] { HandleBannerClosed(); });
  _bannerView->LoadAd(BuildRequest(StoredAgeRange()));
  // A requested banner stays hidden until DisplayBanner shows it.
  _bannerView->Hide();
}

void AdController::RequestInterstitial() {
  if (_interstitialAd) _interstitialAd->Destroy();
  // A new object for every request, so its handlers are added anew each time, unlike those of the
  // shared video.
  _interstitialAd = Network().CreateInterstitial(_def.interstitialId);
  _interstitialAd->OnAdOpening.Add([this] { HandleInterstitialOpened(); });
  _interstitialAd->OnAdClosed.Add([this] { HandleInterstitialClosed(); });
  _interstitialAd->OnAdLeavingApplication.Add([this] { HandleOnAdLeftApplication(); });
  _interstitialAd->LoadAd(BuildRequest(StoredAgeRange()));
}

void AdController::RequestRewardBasedVideo() {
  if (!_rewardBasedVideoAd) {
    // The one shared instance: subscribed once for the controller's life.
    _videoNetwork = &Network();
    // This pointer doubles as the mark that the handlers are on: later requests skip the block and
    // only load again. Subscribing twice would run each handler twice per event.
    _rewardBasedVideoAd = &_videoNetwork->RewardBasedVideo();
    _videoHandlers[0] =
        _rewardBasedVideoAd->OnAdOpening.Add([this] { HandleRewardBasedVideoOpened(); });
    _videoHandlers[1] = _rewardBasedVideoAd->OnAdRewarded.Add(
        [this](const engine::AdReward&) { HandleRewardBasedVideoRewarded(); });
    _videoHandlers[2] =
        _rewardBasedVideoAd->OnAdClosed.Add([this] { HandleRewardBasedVideoClosed(); });
    _videoHandlers[3] = _rewardBasedVideoAd->OnAdLeavingApplication.Add(
        [this] { HandleRewardBasedVideoLeftApplication(); });
    _videoHandlers[4] = _rewardBasedVideoAd->OnAdFailedToLoad.Add(
        [this](const engine::AdError&) { HandleRewardBasedVideoFailedToLoad(); });
  }
  _rewardBasedVideoAd->LoadAd(BuildRequest(StoredAgeRange()), _def.rewardBasedVideoId);
}

void AdController::CheckInternetConnectionAndRequest() {
  // Does nothing in the editor. Elsewhere, each format below also needs its object to exist, so
  // nothing is requested here before SetupAdmob has run. The banner is not among the formats
  // reloaded.
  if (engine::IsEditor() || !Reachable()) return;
  // The ad on screen is not loaded any more, but it is not to be replaced under the player.
  if (Network().IsShowingFullScreenAd()) return;
  if (_def.admobInterstitialAd && _interstitialAd && !_interstitialAd->IsLoaded())
    RequestInterstitial();
  if (_def.admobRewardBasedVideoAd && _rewardBasedVideoAd && !_rewardBasedVideoAd->IsLoaded())
    RequestRewardBasedVideo();
}

// --- banner ---------------------------------------------------------------------------------

void AdController::DisplayBanner() {
  if (!_def.admobBannerAd) {
    Debug::LogError(kBannerDisabled);
    return;
  }
  if (!AdsAllowed() || !Reachable()) return;
  // A usable custom feed takes the place of the network's banner, and the return keeps the two
  // from showing together.
  if (_customBanner.initialized && _customBanner.initialized()) {
    if (_customBanner.display) _customBanner.display();
    _customAdDisplaying = true;
    ++_bannersShown;
    return;
  }
  if (_bannerView) {
    _bannerView->Show();
    // Counts calls to Show, whether or not the banner had finished loading.
    ++_bannersShown;
  }
}

void AdController::HideBanner() {
  // Silent for a disabled format, unlike DisplayBanner: callers such as AdsTemporarilyDisabled and
  // FollowScreens hide without checking first.
  if (!_def.admobBannerAd) return;
  if (_customBanner.initialized && _customBanner.initialized()) {
    if (_customBanner.hide) _customBanner.hide();
    _customAdDisplaying = false;
  }
  // Hidden even when a custom feed is in use, since the network's banner may have been shown
  // before the feed became usable.
  if (_bannerView) _bannerView->Hide();
}

void AdController::HandleBannerLoaded() {
  _bannerViewIsLoaded = true;
}

// --- interstitial ---------------------------------------------------------------------------

void AdController::DisplayInterstitial() {
  if (!_def.admobInterstitialAd) {
    Debug::LogError(kInterstitialDisabled);
    return;
  }
  // These refusals, and the delay counter's below, come before the timer starts, so a refused
  // request does not use up a cool-down.
  if (!AdsAllowed() || !_interstitialReady) return;
  if (const SaveGameController* save = SaveGameController::Instance())
    if (save->SaveGameData().AdsDelayCounter > 0) return;
  // The cool-down starts even when nothing can be shown now.
  _interstitialRoutine = StartRoutine(InterstitialTimer());
  // With the default 120 seconds, a request at second 0 that finds nothing loaded still blocks the
  // next one until second 120.
  if (!_interstitialAd || !Reachable() || !_interstitialAd->IsLoaded()) return;
  // Silenced before Show, so that a release made by an event during the call is not undone
  // afterwards.
  HoldAudio();
  _interstitialAd->Show();
  // Still loaded: it did not open (another ad is up), so there is nothing to wait for.
  if (_interstitialAd->IsLoaded()) ReleaseAudio();
}

// DisplayInterstitial starts this only while _interstitialReady is true, and the flag comes back
// once the wait is over.
engine::Routine AdController::InterstitialTimer() {
  _interstitialReady = false;
  co_await engine::WaitForSeconds{_def.secondsUntilNextInterstitial};
  _interstitialReady = true;
}

void AdController::HideInterstitial() {
  if (!_def.admobInterstitialAd) Debug::LogError(kInterstitialDisabled);
}

void AdController::HandleInterstitialOpened() {
  ++_interstitialsShown;
}

void AdController::HandleInterstitialClosed() {
  // A shown interstitial is used up, so the next one is requested at once to have time to load
  // before another game over.
  RequestInterstitial();
  ReleaseAudio();
}

// --- rewarded video -------------------------------------------------------------------------

bool AdController::IsRewardBasedVideoAdLoaded() const {
  return _rewardBasedVideoAd && _rewardBasedVideoAd->IsLoaded();
}

void AdController::DisplayRewardBasedVideo(RewardBasedVideoAdType type) {
  if (!_def.admobRewardBasedVideoAd) {
    Debug::LogError(kRewardBasedVideoDisabled);
    // A continue must be answered even when the format is disabled, or the run would stay waiting
    // on its screen.
    if (type == RewardBasedVideoAdType::GameContinue) FinishContinue(false);
    return;
  }
  // A second video while one is out would pay or answer twice.
  if (_videoOut) return;
  if (!IsRewardBasedVideoAdLoaded() || !Reachable()) {
    VideoUnavailable(type);
    return;
  }
  ShowVideo(type);
}

void AdController::DisplayGameContinueVideo(std::function<void(bool watched)> done) {
  // The check on _videoOut matters here too: DisplayRewardBasedVideo returns without a word while
  // a video is out, and the stored callback would then wait for an answer to a video it did not
  // ask for.
  if (_continueDone || _videoOut) {
    // One continue video at a time; this asker gets its answer at once.
    if (done) done(false);
    return;
  }
  // Stored before the request, which may fail on the spot and answer through FinishContinue before
  // it returns.
  _continueDone = std::move(done);
  DisplayRewardBasedVideo(RewardBasedVideoAdType::GameContinue);
}

void AdController::ShowVideo(RewardBasedVideoAdType type) {
  // Type and flags are set before Show because the network's events read them, and some may arrive
  // during the call.
  _rewardBasedVideoAdType = type;
  _rewardBasedVideoAdGameContinueRewarded = false;
  _videoOut = true;
  _videoPaid = false;
  HoldAudio();
  _rewardBasedVideoAd->Show();
  // An ad that opened no longer counts as loaded, so one still loaded after Show never appeared.
  // _videoOut is cleared before the answer goes out, so that the callback may ask for another
  // video.
  if (_rewardBasedVideoAd->IsLoaded()) {
    // It did not open (another ad covers the screen): as good as none loaded.
    _videoOut = false;
    ReleaseAudio();
    VideoUnavailable(type);
  }
}

void AdController::VideoUnavailable(RewardBasedVideoAdType type) {
  // For a continue the run ends on the game-over screen first; the notice opens over it.
  if (type == RewardBasedVideoAdType::GameContinue) FinishContinue(false);
  FailedToLoadMessage();
}

void AdController::FinishContinue(bool watched) {
  // The member is emptied before the call: the answer cannot go out twice, and a callback that
  // asks for another video can store a new one without its being wiped.
  if (std::function<void(bool)> done = std::exchange(_continueDone, {})) {
    done(watched);
    return;
  }
  // Asked without the continue screen's answer hook: close it the way it closes itself.
  UIController* ui = UIController::Instance();
  // If the player is already on another screen there is nothing to close, and the answer is
  // dropped.
  if (!ui || ui->ActiveUI() != UIType::GameContinue) return;
  // The screen is hidden first in both cases; only a watched video then resumes the run.
  ui->UIHide();
  if (watched)
    if (UIGameContinue* screen = UIGameContinue::Instance()) screen->GameContinue();
}

void AdController::HandleRewardBasedVideoOpened() {
  ++_videosShown;
}

void AdController::HandleRewardBasedVideoRewarded() {
  // Only the video this controller showed, and only once.
  if (!_videoOut || _videoPaid) return;
  // Marked before the reward is given, so a repeated event finds it already paid. A video of 20
  // coins reported twice pays 20, not 40.
  _videoPaid = true;
  ++_rewardsPaid;
  switch (_rewardBasedVideoAdType) {
    case RewardBasedVideoAdType::Currency:
      GameController::EarnCoins(AdmobRewardBasedVideoRewardAmount(), 0.25f);
      break;
    case RewardBasedVideoAdType::AdsTemporarilyDisabled:
      AdsTemporarilyDisabled();
      break;
    case RewardBasedVideoAdType::GameContinue:
      // The run goes on once the player is back from the video (at its close).
      _rewardBasedVideoAdGameContinueRewarded = true;
      break;
  }
}

void AdController::HandleRewardBasedVideoClosed() {
  // Whatever screen is up: the player's music and effects come back with the game.
  ReleaseAudio();
  // Remembered before the flag is cleared. If Update has already stood in for a missing closed
  // event, a late one finds false here and does not answer the continue again.
  const bool answered = _videoOut;
  _videoOut = false;
  // The shown video is used up, so the next one starts loading as soon as the player returns.
  if (_def.admobRewardBasedVideoAd) RequestRewardBasedVideo();
  if (answered && _rewardBasedVideoAdType == RewardBasedVideoAdType::GameContinue)
    FinishContinue(_rewardBasedVideoAdGameContinueRewarded);
  // Cleared last, because the answer above still reads it; a reward must not carry over to the
  // next continue.
  _rewardBasedVideoAdGameContinueRewarded = false;
}

void AdController::HandleRewardBasedVideoFailedToLoad() {
  // A failure while offline changes nothing here.
  if (!Reachable()) return;
  UIController* ui = UIController::Instance();
  // Only a continue that waits without a video out is declined here; one whose video is up gets
  // its answer at the close.
  if (_continueDone && !_videoOut && ui && ui->ActiveUI() == UIType::GameContinue)
    FinishContinue(false);
  // A failed load can arrive while another ad is on screen, and the sound then stays off until
  // that ad goes.
  if (_audioHeld && !Network().IsShowingFullScreenAd()) ReleaseAudio();
}

// --- the ad-free hour -----------------------------------------------------------------------

void AdController::AdsTemporarilyDisabled() {
  SaveGameController* save = SaveGameController::Instance();
  if (!save) return;
  SaveGameData& data = save->SaveGameData();
  if (data.AdsTemporarilyDisabled) return;
  data.AdsTemporarilyDisabled = true;
  // Despite its name the field receives the local time at which the ad-free period began, not a
  // remaining span.
  data.AdsTemporarilyDisabledTimeLeft = engine::FormatStoredDateTime(engine::LocalNow());
  // Saved at once, so the period and its start survive if the app is closed.
  save->SaveGame();
  // A banner already up goes with the ads.
  HideBanner();
}

// --- the screens ----------------------------------------------------------------------------

void AdController::InstallHooks() {
  // The shared hooks are set once. Their lambdas capture nothing and look up Instance() when
  // called, so they do nothing, or answer false, when there is no controller.
  if (!_hooksInstalled) {
    _hooksInstalled = true;
    UIGameHooks& game = UIGameHooks::Get();
    // Gives one answer for either offer, because both are paid for by the same shared video.
    game.rewardedVideoReady = [](Offer) {
      AdController* ads = Instance();
      return ads && ads->AdmobRewardBasedVideoAd() && ads->IsRewardBasedVideoAdLoaded();
    };
    // Pressing an offer only opens its dialog; the video starts from the dialog, through the
    // ConfirmHooks set below.
    game.offerPressed = [](Offer offer) {
      UIConfirm* confirm = UIConfirm::Instance();
      if (!confirm) return;
      if (offer == Offer::Currency)
        confirm->RewardBasedVideoAdCurrency();
      else
        confirm->RewardBasedVideoAdsTemporarilyDisabled();
    };
    game.displayBanner = [] {
      if (AdController* ads = Instance()) ads->DisplayBanner();
    };
    game.hideBanner = [] {
      if (AdController* ads = Instance()) ads->HideBanner();
    };
    ConfirmHooks& confirm = ConfirmHooks::Get();
    confirm.displayCurrencyVideo = [] {
      if (AdController* ads = Instance())
        ads->DisplayRewardBasedVideo(RewardBasedVideoAdType::Currency);
    };
    confirm.displayAdFreeVideo = [] {
      if (AdController* ads = Instance())
        ads->DisplayRewardBasedVideo(RewardBasedVideoAdType::AdsTemporarilyDisabled);
    };
    // Starts the ad-free period directly, with no video in between.
    confirm.startAdFreeHour = [] {
      if (AdController* ads = Instance()) ads->AdsTemporarilyDisabled();
    };
  }
  // The continue screen comes with the game scene, after this controller.
  UIGameContinue* screen = UIGameContinue::Instance();
  // An empty hook marks a screen not yet served. A new screen made by a later scene load is
  // therefore hooked on the next Update, and one already set is left alone.
  if (screen && !screen->showContinueVideo) {
    screen->showContinueVideo = [](std::function<void(bool)> done) {
      if (AdController* ads = Instance())
        ads->DisplayGameContinueVideo(std::move(done));
      else if (done)
        done(false);
    };
    // Also asks for a connection, since DisplayRewardBasedVideo would turn an offline request into
    // a declined continue.
    screen->continueVideoReady = [] {
      AdController* ads = Instance();
      return ads && ads->AdmobRewardBasedVideoAd() && ads->IsRewardBasedVideoAdLoaded() &&
             ads->Reachable();
    };
  }
}

void AdController::ClearHooks() {
  if (_hooksInstalled) {
    UIGameHooks& game = UIGameHooks::Get();
    game.rewardedVideoReady = nullptr;
    game.offerPressed = nullptr;
    game.displayBanner = nullptr;
    game.hideBanner = nullptr;
    ConfirmHooks& confirm = ConfirmHooks::Get();
    confirm.displayCurrencyVideo = nullptr;
    confirm.displayAdFreeVideo = nullptr;
    confirm.startAdFreeHour = nullptr;
    _hooksInstalled = false;
  }
  // Outside the block above because the screen's hooks are installed separately from the shared
  // ones.
  if (UIGameContinue* screen = UIGameContinue::Instance()) {
    screen->showContinueVideo = nullptr;
    screen->continueVideoReady = nullptr;
  }
  // A continue still waiting is answered as not watched, so its screen is not left hanging without
  // a controller.
  if (std::function<void(bool)> done = std::exchange(_continueDone, {})) done(false);
}

void AdController::FollowScreens() {
  UIController* ui = UIController::Instance();
  // Without a registry both screens count as down.
  const bool pauseUp = ui && InStack(*ui, UIType::Pause);
  const bool gameOverUp = ui && InStack(*ui, UIType::GameOver);
  // Acts only on the frame the screen enters the stack. A dialog opened and closed over the pause
  // screen leaves it in the stack, so it causes no second reload.
  if (pauseUp && !_pauseUp) CheckInternetConnectionAndRequest();
  if (gameOverUp && !_gameOverUp) {
    CheckInternetConnectionAndRequest();
    // The rate prompt, when it is due, opens over the game-over screen instead of any ad,
    // and keeps that turn while the mission question makes it wait.
    const UIGameOver* over = UIGameOver::Instance();
    // Skipping this block hides and shows nothing, and the moment does not come again: the next
    // frame already finds _gameOverUp set.
    if (ui->ActiveUI() != UIType::RateGame && !(over && over->HoldsBackInterstitial())) {
      // The run's banner goes before the interstitial is offered. DisplayBanner then follows
      // whether or not the interstitial opened, so the game-over screen has a banner either way.
      HideBanner();
      DisplayInterstitial();
      DisplayBanner();
    }
  }
  // Leaving the game-over screen takes its banner along, unless a new run shows its own.
  if (!gameOverUp && _gameOverUp && !(ui && ui->ActiveUI() == UIType::Game)) HideBanner();
  // Stored last, since the comparisons above need the previous frame's values.
  _pauseUp = pauseUp;
  _gameOverUp = gameOverUp;
}

// --- the dump -------------------------------------------------------------------------------

nlohmann::json AdController::DumpState() const {
  nlohmann::json j = nlohmann::json::object();
  // With a test network current, its own state forms the base object and the controller's keys are
  // added to it, replacing any of the same name; otherwise the object starts empty.
  if (engine::TestAdNetwork* network = engine::TestAdNetwork::Current())
    j = nlohmann::json(network->ToJson());
  const SaveGameController* save = SaveGameController::Instance();
  j["setUp"] = _setUp;
  // Follows AdsAllowed: with no save controller, ads are reported as enabled.
  j["adsEnabled"] = !save || save->SaveGameData().AdsEnabled;
  j["adsTemporarilyDisabled"] = save && save->SaveGameData().AdsTemporarilyDisabled;
  j["adsDelayCounter"] = save ? save->SaveGameData().AdsDelayCounter : 0;
  j["interstitialReady"] = _interstitialReady;
  j["bannerLoaded"] = _bannerViewIsLoaded;
  j["rewardBasedVideoLoaded"] = IsRewardBasedVideoAdLoaded();
  j["customAdDisplaying"] = _customAdDisplaying;
  j["shown"] = {{"banner", _bannersShown},
                {"interstitial", _interstitialsShown},
                {"rewardedVideo", _videosShown}};
  j["rewardsPaid"] = _rewardsPaid;
  j["advertisementCanvasScale"] = _canvasScale;
  return j;
}

}  // namespace game
