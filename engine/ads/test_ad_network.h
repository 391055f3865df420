#pragma once
// A stand-in ad network for development, desktop play and tests. It fills requests by its
// settings (always, never, or by a ratio rolled on the game's random source), answers after a
// latency in real seconds or with a forced failure, and draws clearly labelled placeholders
// over everything through the renderer's "on top" UI layer:
//   - a banner strip at its position, 320 x 50 points scaled to pixels, "TEST AD · banner";
//   - a full-screen interstitial: the game dimmed under a "TEST AD" card with a close button
//     in the card's top-right corner;
//   - a rewarded video on the same card, with a countdown in real time and a progress bar.
//     Closing it before
//     the countdown ends pays nothing. At the end the reward is paid and the ad stays up
//     with "Reward earned" until the player closes it, as the end card of a real video does
//     (a setting closes it by itself instead, for bots).
// Taps (touches, or the left mouse button when no touch is down) are taken from engine/input
// on release: on a close button they close the ad; on a banner or the card anywhere else they
// count as leaving the application (the event fires; nothing is opened); on the dim around
// the card they do nothing. The back key closes a full-screen ad like its close button.
// While a full-screen ad is up the network holds engine/input's capture: the game below sees
// no touch, click or key, and reads the real input itself.
// Every request is recorded (format, ad unit, app id, the request, real time, frame) for
// tests and the game's state dump.
//
// Frame work, all in Update: finished loads, taps, the countdown, then the queued events
// are delivered. Events that handlers cause while they run are delivered on the next frame.
// Labels are rasterised in LateUpdate, outside drawing; the painter only submits quads.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ads/ad_network.h"
#include "engine/ads/ad_text.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

class RenderSystem;

struct TestAdFormatSettings {
  // Share of requests that fill: 1 fills all and 0 none without a roll; in between each
  // request rolls Random::Value() once, when it is made, and fills when the roll is below.
  float fillRatio = 1.f;
  // Real seconds from LoadAd to its event. 0 answers on the next network update.
  double latencySeconds = 0.5;
  // When set, every load fails with this error (after the latency), whatever the fill.
  std::optional<AdError> forcedFailure;
};

struct TestAdNetworkSettings {
  TestAdFormatSettings banner;
  TestAdFormatSettings interstitial;
  TestAdFormatSettings rewardedVideo;
  // The video's length in real seconds.
  double rewardedVideoSeconds = 5.0;
  AdReward reward;
  // Close the video by itself once the reward is paid, instead of waiting for the player.
  bool closeRewardedVideoWhenDone = false;
  // Pixels per point for banners and buttons; 0 takes the screen's dots per inch / 160
  // (the scale of the game's advertisement canvas), or 1 when the screen does not say.
  float scale = 0.f;
  // The request record keeps the latest this many requests.
  std::size_t maxRecords = 256;
};

class TestAdNetwork final : public AdNetwork {
 public:
  struct RequestRecord {
    AdFormat format = AdFormat::Banner;
    std::string adUnitId;
    std::string appId;  // empty when requested before Initialize
    AdRequest request;
    double time = 0.0;  // Time::UnscaledTime() when requested
    std::int64_t frame = 0;
    bool willFill = false;  // how the network decided to answer
  };

  // What covers the screen.
  enum class FullScreen { None, Interstitial, RewardedVideo };

  explicit TestAdNetwork(TestAdNetworkSettings settings = {});
  ~TestAdNetwork() override;

  // Installs a test network as the runtime's ad network.
  static TestAdNetwork* Install(Runtime& runtime, TestAdNetworkSettings settings = {});
  // The current runtime's network when it is a test network, else null.
  static TestAdNetwork* Current();

  // Changes apply to requests made from now on (and the scale, from the next frame).
  TestAdNetworkSettings& Settings() { return settings_; }
  const TestAdNetworkSettings& Settings() const { return settings_; }

  // --- AdNetwork ---
  void Initialize(std::string_view appId) override;
  bool IsInitialized() const override { return initialized_; }
  const std::string& AppId() const override { return appId_; }
  std::shared_ptr<BannerView> CreateBannerView(std::string_view adUnitId, AdSize size,
                                               AdPosition position) override;
  std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) override;
  RewardBasedVideoAd& RewardBasedVideo() override;
  bool IsShowingFullScreenAd() const override { return fullScreen_ != FullScreen::None; }

  // --- inspection (tests, scripts, the state dump) ---
  const std::deque<RequestRecord>& Requests() const { return records_; }
  std::size_t TotalRequests() const { return totalRequests_; }
  void ClearRequests() { records_.clear(); }
  FullScreen ShowingFullScreen() const { return fullScreen_; }
  // Real seconds left on the video on screen; 0 when none is up or it has finished.
  double RewardedVideoTimeLeft() const;
  bool RewardedVideoFinished() const { return videoFinished_; }
  // Screen rects (pixels, origin bottom-left), so that scripts can tap them.
  std::optional<Rect> CloseButtonRect() const;
  // The full-screen ad's card; empty when none is up.
  std::optional<Rect> CardRect() const;
  static constexpr float kCardWidthShare = 0.72f;
  static constexpr float kCardHeightShare = 0.7f;
  Rect BannerRect(AdSize size, AdPosition position) const;
  int VisibleBannerCount() const;
  float Scale() const;
  // The settings, what is on screen and the request record.
  nlohmann::ordered_json ToJson() const;

  // --- System ---
  void Update() override;
  void LateUpdate() override;

 private:
  class Ad;  // what the three formats share (defined with them in the .cpp)
  class Banner;
  class Interstitial;
  class Video;
  enum class Label { Banner, Header, Interstitial, Rewarded, Visit, RewardEarned, Count };
  struct LabelTexture {
    TextureId texture = kNoTexture;
    int pixelSize = 0;
    int width = 0, height = 0;
  };
  struct PendingEvent;
  enum class Target { None, CloseButton, FullScreenBody, Backdrop, Banner };
  struct Hit {
    Target target = Target::None;
    std::weak_ptr<Ad> banner;
  };
  struct Press {
    bool active = false;
    bool touch = false;
    int finger = 0;
    Hit hit;
  };

  // Called by the formats.
  void BeginLoad(Ad& ad, const AdRequest& request);
  bool Decide(const TestAdFormatSettings& settings, AdError& error);
  void Queue(const std::shared_ptr<Ad>& ad, int kind, const AdError* error = nullptr);
  bool OpenFullScreen(const std::shared_ptr<Ad>& ad, FullScreen kind);
  void CloseFullScreen(bool notify);
  const TestAdFormatSettings& FormatSettings(AdFormat format) const;

  void CompleteLoads(double now);
  void CompleteLoad(const std::shared_ptr<Ad>& ad, double now);
  void TakeTaps();
  void Activate(const Hit& hit);
  void AdvanceVideo(double now);
  void DeliverEvents();
  Hit HitTest(Vec2 screen) const;
  static bool SameHit(const Hit& a, const Hit& b);
  Rect ScreenRect() const;

  void EnsurePainter();
  void Paint(RenderSystem& render);
  void PrepareLabel(RenderSystem& render, LabelTexture& label, std::string_view text, int px);
  void DropTextures();
  void DrawLabel(RenderSystem& render, const LabelTexture& label, Vec2 centre, Color color);

  TestAdNetworkSettings settings_;
  bool initialized_ = false;
  std::string appId_;

  // Every banner and interstitial made, in creation order (later banners draw on top);
  // expired entries are pruned as the list is walked.
  std::vector<std::weak_ptr<Ad>> ads_;
  std::shared_ptr<Video> video_;

  FullScreen fullScreen_ = FullScreen::None;
  std::shared_ptr<Ad> shown_;  // kept alive while it covers the screen
  double videoStart_ = 0.0;
  bool videoFinished_ = false;

  std::vector<PendingEvent> queue_;
  std::vector<PendingEvent> delivering_;

  std::deque<RequestRecord> records_;
  std::size_t totalRequests_ = 0;
  bool warnedUninitialised_ = false;

  Press press_;

  RenderSystem* painterOwner_ = nullptr;
  int painterId_ = 0;
  bool raisePainter_ = false;  // a full-screen ad opened: draw after every other painter
  AdTextRasteriser text_;
  LabelTexture labels_[static_cast<int>(Label::Count)];
  std::vector<LabelTexture> countdown_;  // "Reward in N s", by N
  std::vector<std::uint8_t> scratch_;
};

}  // namespace engine
