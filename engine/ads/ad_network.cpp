/*
 * Supplies the fallback ad network, the lookup that chooses between it and an installed one, and
 * the names of positions and formats. AdNetwork::Current() asks the current runtime first and
 * otherwise hands out one process-wide network whose ads accept calls but never load or fire an
 * event. Callers can therefore create, load and show ads without checking for null. Install() must
 * have run on the current runtime before Current() can return a real network.
 */
#include "engine/ads/ad_network.h"

namespace engine {
namespace {

// The stand-in when no network is installed: everything is accepted and nothing ever loads.
class NullBannerView final : public BannerView {
 public:
  NullBannerView(std::string_view id, AdSize size, AdPosition position)
      : id_(id), size_(size), position_(position) {}
  const std::string& AdUnitId() const override { return id_; }
  AdSize Size() const override { return size_; }
  AdPosition Position() const override { return position_; }
  void LoadAd(const AdRequest&) override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
  void Hide() override {}
  bool IsVisible() const override { return false; }
  void Destroy() override {}

 private:
  std::string id_;
  AdSize size_;
  AdPosition position_;
};

class NullInterstitialAd final : public InterstitialAd {
 public:
  explicit NullInterstitialAd(std::string_view id) : id_(id) {}
  const std::string& AdUnitId() const override { return id_; }
  void LoadAd(const AdRequest&) override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
  void Destroy() override {}

 private:
  std::string id_;
};

class NullRewardBasedVideoAd final : public RewardBasedVideoAd {
 public:
  void LoadAd(const AdRequest&, std::string_view) override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
  const std::string& AdUnitId() const override { return id_; }

 private:
  std::string id_;
};

class NullAdNetwork final : public AdNetwork {
 public:
  // Only recorded for AppId() and IsInitialized(); creating ads works the same before and after.
  void Initialize(std::string_view appId) override {
    appId_ = appId;
    initialized_ = true;
  }
  bool IsInitialized() const override { return initialized_; }
  const std::string& AppId() const override { return appId_; }
  // Each call makes a new view owned by the caller alone, as the network keeps no handle to it.
  std::shared_ptr<BannerView> CreateBannerView(std::string_view id, AdSize size,
                                               AdPosition position) override {
    return std::make_shared<NullBannerView>(id, size, position);
  }
  std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view id) override {
    return std::make_shared<NullInterstitialAd>(id);
  }
  // Every caller gets the same member, so handlers added to its events stay there until removed.
  RewardBasedVideoAd& RewardBasedVideo() override { return video_; }
  bool IsShowingFullScreenAd() const override { return false; }

 private:
  std::string appId_;
  bool initialized_ = false;
  NullRewardBasedVideoAd video_;
};

}  // namespace

std::string_view AdPositionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return "Top";
    case AdPosition::Bottom:
      return "Bottom";
    case AdPosition::TopLeft:
      return "TopLeft";
    case AdPosition::TopRight:
      return "TopRight";
    case AdPosition::BottomLeft:
      return "BottomLeft";
    case AdPosition::BottomRight:
      return "BottomRight";
    case AdPosition::Center:
      return "Center";
  }
  // Reached only by a value outside the enum, such as a stored number 9 cast to AdPosition, which
  // is then named as the center.
  return "Center";
}

std::string_view AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::RewardedVideo:
      return "rewardedVideo";
  }
  return "banner";
}

// Looks the network up on each call, so a pointer kept from before Install() still leads to the
// do-nothing network.
AdNetwork* AdNetwork::Current() {
  if (Runtime* rt = Runtime::Current())
    if (auto* network = rt->GetSystem<AdNetwork>()) return network;
  // One for the process; nothing it holds changes what a caller gets.
  static NullAdNetwork none;
  return &none;
}

AdNetwork* AdNetwork::Install(Runtime& runtime, std::unique_ptr<AdNetwork> network) {
  // Naming AdNetwork as the type, rather than the concrete class, matches the
  // GetSystem<AdNetwork>() lookup in Current(). The runtime takes ownership and the returned
  // pointer only borrows.
  return runtime.AddSystem<AdNetwork>(std::move(network));
}

}  // namespace engine
