#pragma once
// The advertising SDK as the game sees it: one ad network per runtime, initialised with the
// app id, that makes banner views and interstitials and holds the one rewarded-video
// instance the whole app shares.
//
// Contract for every format:
//   - Calls never fire events themselves. Events are queued and delivered on the main
//     thread from the network's frame update (a system Update), so a handler may call back
//     into the ad (load the next one, show it) without re-entering the call that caused it;
//     the events those calls cause arrive on a later frame.
//   - An ad that was destroyed (Destroy(), or its last handle dropped) gets no more events.
//   - A load always ends in exactly one of OnAdLoaded / OnAdFailedToLoad, unless the ad is
//     destroyed or loaded again first (the newer load replaces the older one).
// With no network installed, AdNetwork::Current() is a do-nothing network whose ads never
// load, so code that asks for ads needs no special case in tests and headless runs.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ads/ad_event.h"
#include "engine/ads/ad_request.h"
#include "engine/core/runtime.h"

namespace engine {

// Where a banner sits on the screen. The values are the ones the game stores.
enum class AdPosition {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6,
};
std::string_view AdPositionName(AdPosition position);

// A banner's size in density-independent points (the network scales it to pixels).
struct AdSize {
  int width = 320;
  int height = 50;
  static constexpr AdSize Banner() { return {320, 50}; }
  constexpr bool operator==(const AdSize&) const = default;
};

enum class AdFormat { Banner, Interstitial, RewardedVideo };
// "banner", "interstitial", "rewardedVideo".
std::string_view AdFormatName(AdFormat format);

// Why a load failed. The codes networks commonly use; a network may send others.
struct AdError {
  static constexpr int kInternalError = 0;
  static constexpr int kInvalidRequest = 1;
  static constexpr int kNetworkError = 2;
  static constexpr int kNoFill = 3;

  int code = kInternalError;
  std::string message;
  bool operator==(const AdError&) const = default;
};

// What a finished rewarded video pays, as the network reports it.
struct AdReward {
  std::string type = "Reward";
  double amount = 1.0;
  bool operator==(const AdReward&) const = default;
};

// A banner strip at a fixed position. It shows itself once loaded unless hidden; Show and
// Hide take effect at once and keep the loaded ad. A tap on it fires opening, leaving
// application and closed, in that order (the player went to the advertiser and came back).
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual const std::string& AdUnitId() const = 0;
  virtual AdSize Size() const = 0;
  virtual AdPosition Position() const = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;  // shown, loaded and not destroyed
  // Takes the banner off the screen for good; no events after this.
  virtual void Destroy() = 0;

  AdEvent<> OnAdLoaded;
  AdEvent<const AdError&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;
};

// A full-screen ad, loaded once and shown once: after it closes it is no longer loaded, and
// the game makes a new one for the next time.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual const std::string& AdUnitId() const = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  // Does nothing unless loaded and no other full-screen ad is up.
  virtual void Show() = 0;
  // No events after this; an interstitial on screen goes at once, without a closed event.
  virtual void Destroy() = 0;

  AdEvent<> OnAdLoaded;
  AdEvent<const AdError&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;
};

// The app's one rewarded-video instance. Each load names the ad unit; a shown video is used
// up. Showing fires opening and started; a video watched to the end fires rewarded, and
// closing it fires closed — closing early fires closed without rewarded.
class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  virtual void LoadAd(const AdRequest& request, std::string_view adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  // Does nothing unless loaded and no other full-screen ad is up.
  virtual void Show() = 0;
  // The ad unit of the latest load, empty before the first.
  virtual const std::string& AdUnitId() const = 0;

  AdEvent<> OnAdLoaded;
  AdEvent<const AdError&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdStarted;
  AdEvent<const AdReward&> OnAdRewarded;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;
};

class AdNetwork : public System {
 public:
  // The current runtime's network, or the do-nothing one when none is installed. Never null.
  static AdNetwork* Current();
  // Adds a network to a runtime as its ad network (replacing the lookup of an earlier one).
  static AdNetwork* Install(Runtime& runtime, std::unique_ptr<AdNetwork> network);

  // Once at start-up. Ads may be requested before; their records then carry no app id.
  virtual void Initialize(std::string_view appId) = 0;
  virtual bool IsInitialized() const = 0;
  virtual const std::string& AppId() const = 0;

  virtual std::shared_ptr<BannerView> CreateBannerView(std::string_view adUnitId, AdSize size,
                                                       AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) = 0;
  // The shared instance; it lives as long as the network.
  virtual RewardBasedVideoAd& RewardBasedVideo() = 0;

  // Whether an interstitial or a rewarded video covers the screen: true from the Show() that
  // opens it until its closed event is queued (or it is destroyed). A network holds
  // engine/input's capture for as long, so the game's own input readers see nothing.
  virtual bool IsShowingFullScreenAd() const = 0;
};

}  // namespace engine
