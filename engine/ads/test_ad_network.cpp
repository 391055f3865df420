/*
 * Simulates an ad network inside the game: loads answer after a set delay, and placeholder
 * banners, interstitials and rewarded videos are drawn over the screen. A load or show marks the
 * ad's state; Update then finishes due loads, reads taps, moves the video on and delivers the
 * queued events, while LateUpdate makes the text textures that Paint draws. Callbacks go through
 * queue_ and run from DeliverEvents, not from inside the game's own call. Ads point back at the
 * network without owning it, and the network watches banners and interstitials weakly, holding
 * just the video and the ad on screen.
 */
#include "engine/ads/test_ad_network.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/time/time.h"

namespace engine {
namespace {

enum EventKind { kLoaded, kFailedToLoad, kOpening, kStarted, kRewarded, kClosed, kLeaving };

const char* EventName(int kind) {
  switch (kind) {
    case kLoaded:
      return "OnAdLoaded";
    case kFailedToLoad:
      return "OnAdFailedToLoad";
    case kOpening:
      return "OnAdOpening";
    case kStarted:
      return "OnAdStarted";
    case kRewarded:
      return "OnAdRewarded";
    case kClosed:
      return "OnAdClosed";
    case kLeaving:
      return "OnAdLeavingApplication";
  }
  return "OnAd";
}

// Placeholder colours: loud enough that nobody mistakes them for the game's art.
constexpr Color kBannerFill = Color::FromBytes(250, 204, 64);
constexpr Color kBannerEdge = Color::FromBytes(60, 40, 10);
constexpr Color kInterstitialFill = Color::FromBytes(24, 40, 64);
constexpr Color kVideoFill = Color::FromBytes(56, 22, 72);
constexpr Color kCaption = Color::FromBytes(255, 255, 255);
constexpr Color kHint = Color::FromBytes(190, 200, 215);
constexpr Color kButtonFill = Color::FromBytes(235, 235, 235);
constexpr Color kButtonCross = Color::FromBytes(30, 30, 30);
constexpr Color kTrack = Color::FromBytes(255, 255, 255, 60);
constexpr Color kProgress = Color::FromBytes(250, 204, 64);
// The game stays in sight under the card, darkened, so nobody takes the ad for a screen.
constexpr Color kDim = Color::FromBytes(0, 0, 0, 150);

constexpr const char* kBannerText = "TEST AD \u00B7 banner";
constexpr const char* kHeaderText = "TEST AD";
constexpr const char* kInterstitialText = "Interstitial";
constexpr const char* kRewardedText = "Rewarded video";
constexpr const char* kVisitText = "Tap the card to visit the advertiser";
constexpr const char* kRewardEarnedText = "Reward earned \u00B7 close the ad to go on";

// Corner order is bottom left, top left, top right, bottom right with y growing upwards.
// DrawLabel's texture coordinates and Bar's points follow the same order, so a change here must be
// made there too.
Quad Corners(const Rect& r) {
  return {Vec2{r.x, r.y}, Vec2{r.x, r.yMax()}, Vec2{r.xMax(), r.yMax()}, Vec2{r.xMax(), r.y}};
}

void Fill(RenderSystem& render, const Rect& r, Color color) {
  render.SubmitUiQuad(kNoTexture, Corners(r), Quad{}, color, UiLayer::OnTop);
}

// One arm of the close button's cross: a bar through `centre` at `degrees`.
void Bar(RenderSystem& render, Vec2 centre, float length, float thickness, float degrees,
         Color color) {
  // Half the length and half the thickness become two vectors at right angles, and the corners are
  // the centre plus or minus both. At 0 degrees, length 20 and thickness 4, along is (10, 0) and
  // across (0, 2), giving the corner order of Corners.
  const float a = degrees * kDeg2Rad;
  const Vec2 along{std::cos(a) * length * 0.5f, std::sin(a) * length * 0.5f};
  const Vec2 across{-std::sin(a) * thickness * 0.5f, std::cos(a) * thickness * 0.5f};
  const Quad q{centre - along - across, centre - along + across, centre + along + across,
               centre + along - across};
  render.SubmitUiQuad(kNoTexture, q, Quad{}, color, UiLayer::OnTop);
}

std::string_view FullScreenName(TestAdNetwork::FullScreen f) {
  switch (f) {
    case TestAdNetwork::FullScreen::None:
      return "none";
    case TestAdNetwork::FullScreen::Interstitial:
      return "interstitial";
    case TestAdNetwork::FullScreen::RewardedVideo:
      return "rewardedVideo";
  }
  return "none";
}

nlohmann::ordered_json FormatJson(const TestAdFormatSettings& s) {
  nlohmann::ordered_json j;
  j["fillRatio"] = s.fillRatio;
  j["latencySeconds"] = s.latencySeconds;
  if (s.forcedFailure)
    j["forcedFailure"] = {{"code", s.forcedFailure->code}, {"message", s.forcedFailure->message}};
  else
    j["forcedFailure"] = nullptr;
  return j;
}

nlohmann::ordered_json RectJson(const Rect& r) {
  return nlohmann::ordered_json::array({r.x, r.y, r.width, r.height});
}

}  // namespace

// --- the formats ---------------------------------------------------------------------------

class TestAdNetwork::Ad : public std::enable_shared_from_this<Ad> {
 public:
  Ad(TestAdNetwork& network, AdFormat format, std::string_view adUnitId)
      : network_(&network), format_(format), adUnitId_(adUnitId) {}
  virtual ~Ad() = default;

  virtual void Fire(int kind, const AdError& error, const AdReward& reward) = 0;

  AdFormat Format() const { return format_; }
  // False after Destroy and once the network is gone; loading, full-screen shows and event
  // delivery test it first, so a handle kept too long does nothing.
  bool Alive() const { return network_ && !destroyed_; }
  void Detach() { network_ = nullptr; }

  TestAdNetwork* network_;
  AdFormat format_;
  std::string adUnitId_;
  bool destroyed_ = false;
  bool loaded_ = false;
  // The load on its way: when it answers and how.
  bool pending_ = false;
  double due_ = 0.0;
  bool willFill_ = false;
  AdError error_;

 protected:
  void Load(const AdRequest& request) {
    if (Alive()) network_->BeginLoad(*this, request);
  }
  // Clearing pending_ cancels a load on its way, and events already queued are dropped by
  // DeliverEvents because Alive is now false.
  void Kill() {
    destroyed_ = true;
    pending_ = false;
    loaded_ = false;
  }
};

class TestAdNetwork::Banner final : public BannerView, public Ad {
 public:
  Banner(TestAdNetwork& network, std::string_view id, AdSize size, AdPosition position)
      : Ad(network, AdFormat::Banner, id), size_(size), position_(position) {}

  const std::string& AdUnitId() const override { return adUnitId_; }
  AdSize Size() const override { return size_; }
  AdPosition Position() const override { return position_; }
  void LoadAd(const AdRequest& request) override { Load(request); }
  bool IsLoaded() const override { return loaded_; }
  void Show() override { shown_ = true; }
  void Hide() override { shown_ = false; }
  // shown_ is the game's wish and loaded_ the fact; both must hold. Show before the load finishes
  // therefore makes the banner appear when it does.
  bool IsVisible() const override { return Alive() && shown_ && loaded_; }
  void Destroy() override { Kill(); }

  void Fire(int kind, const AdError& error, const AdReward&) override {
    switch (kind) {
      case kLoaded:
        OnAdLoaded.Invoke();
        break;
      case kFailedToLoad:
        OnAdFailedToLoad.Invoke(error);
        break;
      case kOpening:
        OnAdOpening.Invoke();
        break;
      case kClosed:
        OnAdClosed.Invoke();
        break;
      case kLeaving:
        OnAdLeavingApplication.Invoke();
        break;
      default:
        break;
    }
  }

 private:
  AdSize size_;
  AdPosition position_;
  bool shown_ = true;  // a banner shows itself once loaded unless it was hidden
};

class TestAdNetwork::Interstitial final : public InterstitialAd, public Ad {
 public:
  Interstitial(TestAdNetwork& network, std::string_view id)
      : Ad(network, AdFormat::Interstitial, id) {}

  const std::string& AdUnitId() const override { return adUnitId_; }
  void LoadAd(const AdRequest& request) override { Load(request); }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    if (!Alive()) return;
    if (!loaded_) {
      LogWarning("Test ads: an interstitial was shown before it loaded");
      return;
    }
    // shared_from_this needs the ad to be held by a shared_ptr, which CreateInterstitial sees to;
    // the network then keeps the ad alive while it is up, even if the game drops its handle.
    network_->OpenFullScreen(shared_from_this(), FullScreen::Interstitial);
  }
  void Destroy() override {
    // Takes the ad off the screen and gives input back before the ad goes dead. No close event is
    // queued; DeliverEvents would drop it anyway once Kill has run.
    if (Alive() && network_->shown_.get() == this) network_->CloseFullScreen(false);
    Kill();
  }

  void Fire(int kind, const AdError& error, const AdReward&) override {
    switch (kind) {
      case kLoaded:
        OnAdLoaded.Invoke();
        break;
      case kFailedToLoad:
        OnAdFailedToLoad.Invoke(error);
        break;
      case kOpening:
        OnAdOpening.Invoke();
        break;
      case kClosed:
        OnAdClosed.Invoke();
        break;
      case kLeaving:
        OnAdLeavingApplication.Invoke();
        break;
      default:
        break;
    }
  }
};

// One object lives as long as the network and is loaded again for each video, so its unit id
// arrives with LoadAd rather than at creation. It is not in ads_, so CompleteLoads and the
// network's destructor deal with it separately.
class TestAdNetwork::Video final : public RewardBasedVideoAd, public Ad {
 public:
  explicit Video(TestAdNetwork& network) : Ad(network, AdFormat::RewardedVideo, "") {}

  void LoadAd(const AdRequest& request, std::string_view adUnitId) override {
    if (!Alive()) return;
    adUnitId_ = adUnitId;
    Load(request);
  }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    if (!Alive()) return;
    if (!loaded_) {
      LogWarning("Test ads: a rewarded video was shown before it loaded");
      return;
    }
    network_->OpenFullScreen(shared_from_this(), FullScreen::RewardedVideo);
  }
  const std::string& AdUnitId() const override { return adUnitId_; }

  void Fire(int kind, const AdError& error, const AdReward& reward) override {
    switch (kind) {
      case kLoaded:
        OnAdLoaded.Invoke();
        break;
      case kFailedToLoad:
        OnAdFailedToLoad.Invoke(error);
        break;
      case kOpening:
        OnAdOpening.Invoke();
        break;
      case kStarted:
        OnAdStarted.Invoke();
        break;
      case kRewarded:
        OnAdRewarded.Invoke(reward);
        break;
      case kClosed:
        OnAdClosed.Invoke();
        break;
      case kLeaving:
        OnAdLeavingApplication.Invoke();
        break;
      default:
        break;
    }
  }
};

struct TestAdNetwork::PendingEvent {
  std::weak_ptr<Ad> ad;
  int kind = kLoaded;
  AdError error;
  AdReward reward;
};

// --- the network ---------------------------------------------------------------------------

TestAdNetwork::TestAdNetwork(TestAdNetworkSettings settings) : settings_(std::move(settings)) {
  video_ = std::make_shared<Video>(*this);
  queue_.reserve(16);
  delivering_.reserve(16);
  ads_.reserve(8);
}

TestAdNetwork::~TestAdNetwork() {
  if (InputSystem* input = InputSystem::Current()) input->ReleaseCapture(this);
  // The game may hold handles past the network (a test's locals): they go quiet.
  for (auto& weak : ads_)
    if (auto ad = weak.lock()) ad->Detach();
  video_->Detach();
  // While the runtime tears down its systems the lookup is already empty and the renderer
  // may be gone; it draws nothing more then, so there is nothing to take back.
  if (painterOwner_ && RenderSystem::Current() == painterOwner_) {
    painterOwner_->RemovePainter(painterId_);
    DropTextures();
  }
}

TestAdNetwork* TestAdNetwork::Install(Runtime& runtime, TestAdNetworkSettings settings) {
  return static_cast<TestAdNetwork*>(
      AdNetwork::Install(runtime, std::make_unique<TestAdNetwork>(std::move(settings))));
}

TestAdNetwork* TestAdNetwork::Current() {
  return dynamic_cast<TestAdNetwork*>(AdNetwork::Current());
}

void TestAdNetwork::Initialize(std::string_view appId) {
  // An empty id is accepted with a warning. Loads are not held back by a missing Initialize
  // either: BeginLoad warns once and carries on.
  if (appId.empty()) LogWarning("Test ads: initialised without an app id");
  appId_ = appId;
  initialized_ = true;
}

std::shared_ptr<BannerView> TestAdNetwork::CreateBannerView(std::string_view adUnitId, AdSize size,
                                                            AdPosition position) {
  auto banner = std::make_shared<Banner>(*this, adUnitId, size, position);
  // The list holds a weak reference, so the caller must keep the returned handle: dropping it
  // takes the banner off the screen.
  ads_.push_back(banner);
  return banner;
}

std::shared_ptr<InterstitialAd> TestAdNetwork::CreateInterstitial(std::string_view adUnitId) {
  auto ad = std::make_shared<Interstitial>(*this, adUnitId);
  ads_.push_back(ad);
  return ad;
}

RewardBasedVideoAd& TestAdNetwork::RewardBasedVideo() {
  return *video_;
}

const TestAdFormatSettings& TestAdNetwork::FormatSettings(AdFormat format) const {
  switch (format) {
    case AdFormat::Banner:
      return settings_.banner;
    case AdFormat::Interstitial:
      return settings_.interstitial;
    case AdFormat::RewardedVideo:
      return settings_.rewardedVideo;
  }
  return settings_.banner;
}

// Settles a load's outcome up front. A forced failure wins over fillRatio; otherwise a ratio of
// 0.25 takes one random number, and a draw of 0.1 fills while 0.3 gives the no-fill error. error
// is left alone on a fill.
bool TestAdNetwork::Decide(const TestAdFormatSettings& s, AdError& error) {
  if (s.forcedFailure) {
    error = *s.forcedFailure;
    return false;
  }
  // The certain cases draw nothing, so they leave the game's random sequence alone.
  bool fill = s.fillRatio >= 1.f   ? true
              : s.fillRatio <= 0.f ? false
                                   : Random::Value() < s.fillRatio;
  if (!fill) error = AdError{AdError::kNoFill, "No fill."};
  return fill;
}

// Records the request and sets when and how it will be answered; CompleteLoad gives the answer. A
// second load before the first has answered overwrites due_, the outcome and the error, so the ad
// reports once, for the later request, though both are recorded.
void TestAdNetwork::BeginLoad(Ad& ad, const AdRequest& request) {
  if (!initialized_ && !warnedUninitialised_) {
    LogWarning("Test ads: an ad was requested before the network was initialised");
    warnedUninitialised_ = true;
  }
  const TestAdFormatSettings& s = FormatSettings(ad.Format());
  AdError error;
  const bool fill = Decide(s, error);

  RequestRecord record;
  record.format = ad.Format();
  record.adUnitId = ad.adUnitId_;
  record.appId = appId_;
  record.request = request;
  record.time = Time::UnscaledTime();
  record.frame = Time::FrameCount();
  record.willFill = fill;
  // A maxRecords of 0 sets no limit; otherwise the oldest go first, while totalRequests_ still
  // counts them. With a limit of 2, a third request leaves records 2 and 3 and a total of 3.
  records_.push_back(std::move(record));
  ++totalRequests_;
  while (settings_.maxRecords > 0 && records_.size() > settings_.maxRecords) records_.pop_front();

  ad.pending_ = true;
  // A negative latency counts as zero. Even then the answer waits for a CompleteLoads pass, so
  // LoadAd returns before any callback: asked at 10.0 with 0.5 s, the ad answers in the first
  // Update at or after 10.5.
  ad.due_ = Time::UnscaledTime() + std::max(0.0, s.latencySeconds);
  ad.willFill_ = fill;
  ad.error_ = std::move(error);
  // A banner keeps showing its current ad while the next one loads; the full-screen
  // formats are used once, so a new load replaces a ready one.
  if (ad.Format() != AdFormat::Banner) ad.loaded_ = false;
}

void TestAdNetwork::Queue(const std::shared_ptr<Ad>& ad, int kind, const AdError* error) {
  PendingEvent& e = queue_.emplace_back();
  e.ad = ad;
  e.kind = kind;
  // The error and reward are copied into the event, so a new load or changed settings before
  // delivery cannot alter what is reported.
  if (error) e.error = *error;
  if (kind == kRewarded) e.reward = settings_.reward;
}

// Puts a loaded ad on screen and takes the input. Callers have checked that the ad is alive and
// loaded; this adds the rule that one full-screen ad is up at a time. When another is up, the new
// ad stays loaded and can be shown later.
bool TestAdNetwork::OpenFullScreen(const std::shared_ptr<Ad>& ad, FullScreen kind) {
  if (fullScreen_ != FullScreen::None) {
    LogWarning("Test ads: a full-screen ad is already up");
    return false;
  }
  fullScreen_ = kind;
  shown_ = ad;
  raisePainter_ = true;
  ad->loaded_ = false;  // used up
  press_ = {};
  // The ad covers the game: no touch made on it may reach the screens, the joystick or
  // the swing below.
  if (InputSystem* input = InputSystem::Current()) input->Capture(this);
  Queue(ad, kOpening);
  if (kind == FullScreen::RewardedVideo) {
    // The clock starts here rather than when OnAdStarted is delivered, and runs on unscaled time,
    // so a game that sets its time scale to 0 for the ad does not stall the video.
    videoStart_ = Time::UnscaledTime();
    videoFinished_ = false;
    Queue(ad, kStarted);
  }
  return true;
}

void TestAdNetwork::CloseFullScreen(bool notify) {
  if (fullScreen_ == FullScreen::None) return;
  if (notify && shown_) Queue(shown_, kClosed);
  fullScreen_ = FullScreen::None;
  shown_.reset();
  videoFinished_ = false;
  press_ = {};
  if (InputSystem* input = InputSystem::Current()) input->ReleaseCapture(this);
}

double TestAdNetwork::RewardedVideoTimeLeft() const {
  if (fullScreen_ != FullScreen::RewardedVideo || videoFinished_) return 0.0;
  return std::max(0.0, settings_.rewardedVideoSeconds - (Time::UnscaledTime() - videoStart_));
}

// --- the frame -----------------------------------------------------------------------------

void TestAdNetwork::Update() {
  // The order matters. Loads finish before taps are read, so a banner that has just loaded can be
  // pressed in this frame. Taps come before AdvanceVideo, so closing the ad in the very frame the
  // video would end earns no reward. Delivery is last, so what the steps above queue reaches the
  // game in the same frame.
  EnsurePainter();
  const double now = Time::UnscaledTime();
  CompleteLoads(now);
  TakeTaps();
  AdvanceVideo(now);
  DeliverEvents();
}

// Makes the textures that Paint will need, so Paint itself creates nothing. Sizes follow the
// screen and scale, and PrepareLabel remakes a label whose size has changed.
void TestAdNetwork::LateUpdate() {
  EnsurePainter();
  if (!painterOwner_) return;
  RenderSystem& render = *painterOwner_;
  const float s = Scale();
  const Rect screen = ScreenRect();
  if (VisibleBannerCount() > 0)
    PrepareLabel(render, labels_[static_cast<int>(Label::Banner)], kBannerText,
                 std::max(8, math::RoundToInt(18.f * s)));
  if (fullScreen_ == FullScreen::None) return;
  // On a 1080 by 1920 screen the title is 1080 * 0.07 = 75.6, rounded to 76 pixels, the small text
  // 38 and the header 61. The clamp keeps the title between 14 and 120.
  const int title =
      std::clamp(math::RoundToInt(std::min(screen.width, screen.height) * 0.07f), 14, 120);
  const int small = std::max(10, title / 2);
  PrepareLabel(render, labels_[static_cast<int>(Label::Header)], kHeaderText,
               std::max(12, math::RoundToInt(title * 0.8f)));
  if (fullScreen_ == FullScreen::Interstitial) {
    PrepareLabel(render, labels_[static_cast<int>(Label::Interstitial)], kInterstitialText, title);
    PrepareLabel(render, labels_[static_cast<int>(Label::Visit)], kVisitText, small);
    return;
  }
  PrepareLabel(render, labels_[static_cast<int>(Label::Rewarded)], kRewardedText, title);
  if (videoFinished_) {
    PrepareLabel(render, labels_[static_cast<int>(Label::RewardEarned)], kRewardEarnedText, small);
  } else {
    // Rounded up, so 29.3 s left reads 30 and 0 is not shown while time remains. Paint computes
    // the same index.
    const int seconds = static_cast<int>(std::ceil(RewardedVideoTimeLeft()));
    if (seconds >= 0 && seconds < 3600) {
      // One slot per second value, indexed by the seconds left: 30 needs 31 slots. A text is made
      // once per size and then reused, by later videos too; the limit of 3600 bounds the list.
      if (static_cast<int>(countdown_.size()) <= seconds) countdown_.resize(seconds + 1);
      // The text is only built when its texture is (re)made.
      if (countdown_[seconds].pixelSize != small)
        PrepareLabel(render, countdown_[seconds], "Reward in " + std::to_string(seconds) + " s",
                     small);
    }
  }
}

void TestAdNetwork::CompleteLoad(const std::shared_ptr<Ad>& ad, double now) {
  if (!ad->Alive() || !ad->pending_ || now < ad->due_) return;
  ad->pending_ = false;
  if (ad->willFill_) {
    ad->loaded_ = true;
    Queue(ad, kLoaded);
  } else {
    // On failure loaded_ is left as it was, so a banner whose reload fails goes on showing its
    // earlier ad.
    Queue(ad, kFailedToLoad, &ad->error_);
  }
}

void TestAdNetwork::CompleteLoads(double now) {
  // Handles the game has dropped leave the list here. No callback runs during the loop, so game
  // code cannot add to ads_ while it is being walked.
  std::erase_if(ads_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
  for (const auto& weak : ads_)
    if (auto ad = weak.lock()) CompleteLoad(ad, now);
  CompleteLoad(video_, now);
}

void TestAdNetwork::AdvanceVideo(double now) {
  if (fullScreen_ != FullScreen::RewardedVideo || videoFinished_) return;
  if (now - videoStart_ < settings_.rewardedVideoSeconds) return;
  videoFinished_ = true;
  // The reward is queued before any close, so the game hears OnAdRewarded ahead of OnAdClosed; a
  // video closed early does not get here and earns nothing.
  Queue(shown_, kRewarded);
  if (settings_.closeRewardedVideoWhenDone) CloseFullScreen(true);
}

void TestAdNetwork::DeliverEvents() {
  // Handlers may queue more (a reload, the next show): those wait for the next frame.
  delivering_.swap(queue_);
  for (PendingEvent& e : delivering_) {
    // The lock keeps the ad alive through its handler, even if the handler drops the last handle.
    // Alive is tested per event, so an ad destroyed by one handler gets none of the events behind
    // it.
    std::shared_ptr<Ad> ad = e.ad.lock();
    if (!ad || !ad->Alive()) continue;
    try {
      ad->Fire(e.kind, e.error, e.reward);
    } catch (const std::exception& ex) {
      Log(LogLevel::Exception, ex.what(),
          std::string("TestAdNetwork.") + EventName(e.kind) + " ()");
    } catch (...) {
      Log(LogLevel::Exception, "unknown exception",
          std::string("TestAdNetwork.") + EventName(e.kind) + " ()");
    }
  }
  delivering_.clear();
}

// --- taps ----------------------------------------------------------------------------------

Rect TestAdNetwork::ScreenRect() const {
  return {0.f, 0.f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

float TestAdNetwork::Scale() const {
  if (settings_.scale > 0.f) return settings_.scale;
  // 160 dots per inch counts as scale 1, so a 320 dpi screen gives 2; when the dpi is reported as
  // 0 or less, sizes are taken as pixels.
  const float dpi = Screen::Dpi();
  return dpi > 0.f ? dpi / 160.f : 1.f;
}

// Places the banner in screen pixels with y growing upwards, so the top position is the screen
// height minus h. A 320 by 50 size at scale 2 on a 1080 by 1920 screen gives 640 by 100; Top puts
// it at x 220, y 1820. Rounding keeps the size and the centred positions on whole pixels. HitTest,
// Paint and ToJson share this, so taps match what is drawn.
Rect TestAdNetwork::BannerRect(AdSize size, AdPosition position) const {
  const float s = Scale();
  const Rect screen = ScreenRect();
  const float w = std::round(size.width * s), h = std::round(size.height * s);
  const float left = 0.f, centreX = std::round((screen.width - w) * 0.5f), right = screen.width - w;
  const float bottom = 0.f, centreY = std::round((screen.height - h) * 0.5f),
              top = screen.height - h;
  switch (position) {
    case AdPosition::Top:
      return {centreX, top, w, h};
    case AdPosition::Bottom:
      return {centreX, bottom, w, h};
    case AdPosition::TopLeft:
      return {left, top, w, h};
    case AdPosition::TopRight:
      return {right, top, w, h};
    case AdPosition::BottomLeft:
      return {left, bottom, w, h};
    case AdPosition::BottomRight:
      return {right, bottom, w, h};
    case AdPosition::Center:
      return {centreX, centreY, w, h};
  }
  return {centreX, centreY, w, h};
}

std::optional<Rect> TestAdNetwork::CardRect() const {
  if (fullScreen_ == FullScreen::None) return std::nullopt;
  const Rect screen = ScreenRect();
  const float w = std::round(screen.width * kCardWidthShare);
  const float h = std::round(screen.height * kCardHeightShare);
  return Rect{std::round((screen.width - w) * 0.5f), std::round((screen.height - h) * 0.5f), w, h};
}

std::optional<Rect> TestAdNetwork::CloseButtonRect() const {
  const std::optional<Rect> card = CardRect();
  if (!card) return std::nullopt;
  const float s = Scale();
  // The floors keep the button large enough to hit at low scales: at scale 1 side and margin are
  // 40 and 12, at 0.5 they are 32 and 8 rather than 20 and 6.
  const float side = std::round(std::max(32.f, 40.f * s));
  const float margin = std::round(std::max(8.f, 12.f * s));
  return Rect{card->xMax() - margin - side, card->yMax() - margin - side, side, side};
}

int TestAdNetwork::VisibleBannerCount() const {
  int n = 0;
  for (const auto& weak : ads_)
    if (auto ad = weak.lock(); ad && ad->Format() == AdFormat::Banner)
      n += static_cast<const Banner&>(*ad).IsVisible() ? 1 : 0;
  return n;
}

TestAdNetwork::Hit TestAdNetwork::HitTest(Vec2 p) const {
  // While a full-screen ad is up some target is returned for any point, so banners underneath
  // cannot be tapped. The close button is tested before the card because it lies on it.
  if (fullScreen_ != FullScreen::None) {
    if (auto close = CloseButtonRect(); close && close->Contains(p))
      return {Target::CloseButton, {}};
    if (auto card = CardRect(); card && card->Contains(p)) return {Target::FullScreenBody, {}};
    return {Target::Backdrop, {}};
  }
  // Later banners are drawn over earlier ones.
  for (auto it = ads_.rbegin(); it != ads_.rend(); ++it) {
    auto ad = it->lock();
    if (!ad || ad->Format() != AdFormat::Banner) continue;
    const auto& banner = static_cast<const Banner&>(*ad);
    if (banner.IsVisible() && BannerRect(banner.Size(), banner.Position()).Contains(p))
      return {Target::Banner, ad};
  }
  return {};
}

// Tells whether press and release landed on the same thing. For banners, neither owner_before
// holding means both weak pointers share one owner, a test that also works when the banner has
// expired.
bool TestAdNetwork::SameHit(const Hit& a, const Hit& b) {
  if (a.target != b.target) return false;
  if (a.target != Target::Banner) return true;
  return !a.banner.owner_before(b.banner) && !b.banner.owner_before(a.banner);
}

// Turns touches or the mouse into taps. press_ remembers the finger or button that went down and
// what it hit; a tap counts when the release lands on the same target, so sliding off cancels it.
// One press is tracked at a time, and a finger that lands meanwhile is ignored.
void TestAdNetwork::TakeTaps() {
  InputSystem* input = InputSystem::Current();
  if (!input) return;
  bool tapped = false;  // one tap per frame, whatever mix of fingers and mouse made it

  // The back key leaves a full-screen ad as its close button does (a phone's back button).
  if (fullScreen_ != FullScreen::None && input->RawKeyDown(kBackKey)) {
    CloseFullScreen(true);
    return;
  }
  // The real input: while a full-screen ad is up the game's view of it is empty.
  const std::vector<Touch>& touches = input->RawTouches();
  // If a finger vanishes from the list without an Ended or Canceled phase, its press must be
  // dropped, or press_ would stay active and block later ones.
  if (press_.active && press_.touch) {
    bool present = false;
    for (const Touch& t : touches) present = present || t.fingerId == press_.finger;
    if (!present) press_ = {};
  }
  for (const Touch& t : touches) {
    if (t.phase == TouchPhase::Began && !press_.active) {
      Hit hit = HitTest(t.position);
      if (hit.target != Target::None) press_ = {true, true, t.fingerId, std::move(hit)};
    } else if (press_.active && press_.touch && t.fingerId == press_.finger) {
      if (t.phase == TouchPhase::Ended) {
        // press_ is cleared before Activate runs, since closing an ad resets it as well; the moved
        // copy is what Activate uses.
        Hit pressed = std::move(press_.hit);
        press_ = {};
        if (!tapped && SameHit(HitTest(t.position), pressed)) {
          tapped = true;
          Activate(pressed);
        }
      } else if (t.phase == TouchPhase::Canceled) {
        press_ = {};
      }
    }
  }

  // The mouse stands in for a finger when no finger is down.
  if (!press_.active && touches.empty() && input->RawMouseButtonDown(MouseButton::Left)) {
    Hit hit = HitTest(input->MousePosition());
    if (hit.target != Target::None) press_ = {true, false, 0, std::move(hit)};
  }
  // Checked after the press above, so a button that goes down and up within one frame still counts
  // as a click.
  if (press_.active && !press_.touch && input->RawMouseButtonUp(MouseButton::Left)) {
    Hit pressed = std::move(press_.hit);
    press_ = {};
    if (!tapped && SameHit(HitTest(input->MousePosition()), pressed)) Activate(pressed);
  }
}

void TestAdNetwork::Activate(const Hit& hit) {
  switch (hit.target) {
    // A backdrop tap is swallowed: the ad stays up and the game below does not get it.
    case Target::None:
    case Target::Backdrop:
      break;
    case Target::CloseButton:
      CloseFullScreen(true);
      break;
    case Target::FullScreenBody:
      if (shown_) Queue(shown_, kLeaving);
      break;
    case Target::Banner:
      // The visit is over at once here, so opening, leaving and closed are queued together and
      // reach the game in that order in one frame.
      if (auto banner = hit.banner.lock()) {
        Queue(banner, kOpening);
        Queue(banner, kLeaving);
        Queue(banner, kClosed);
      }
      break;
  }
}

// --- drawing -------------------------------------------------------------------------------

void TestAdNetwork::EnsurePainter() {
  RenderSystem* render = RenderSystem::Current();
  if (!render) return;
  if (render == painterOwner_) {
    if (!raisePainter_) return;
    // Painters draw in the order they were added; a full-screen ad must cover the web
    // banner and anything else that draws on top, so it goes to the end of the list.
    render->RemovePainter(painterId_);
  } else {
    // A different renderer: the old textures were its own.
    for (auto& l : labels_) l = {};
    countdown_.clear();
    painterOwner_ = render;
  }
  raisePainter_ = false;
  painterId_ = render->AddUiPainter([this](RenderSystem& r) { Paint(r); });
}

void TestAdNetwork::PrepareLabel(RenderSystem& render, LabelTexture& label, std::string_view text,
                                 int px) {
  // The size is the sole key to what a slot holds, so a slot must be used with one text; a changed
  // string at the same size would not be redrawn.
  if (label.pixelSize == px) return;  // made already (or tried, when there is no font)
  if (label.texture != kNoTexture) render.DestroyTexture(label.texture);
  label = {};
  label.pixelSize = px;
  int w = 0, h = 0;
  if (!text_.Rasterise(text, px, scratch_, w, h)) return;
  label.texture = render.CreateTexture(w, h, scratch_.data(), TextureFilter::Linear);
  label.width = w;
  label.height = h;
}

// Leaves the handles as they are, so it suits the destructor, after which nothing uses them.
// painterOwner_ must still be a live renderer.
void TestAdNetwork::DropTextures() {
  for (auto& l : labels_)
    if (l.texture != kNoTexture) painterOwner_->DestroyTexture(l.texture);
  for (auto& l : countdown_)
    if (l.texture != kNoTexture) painterOwner_->DestroyTexture(l.texture);
}

void TestAdNetwork::DrawLabel(RenderSystem& render, const LabelTexture& label, Vec2 centre,
                              Color color) {
  if (label.texture == kNoTexture) return;
  const float x = std::round(centre.x - label.width * 0.5f);
  const float y = std::round(centre.y - label.height * 0.5f);
  const Rect r{x, y, static_cast<float>(label.width), static_cast<float>(label.height)};
  const Quad uv{Vec2{0, 1}, Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}};
  render.SubmitUiQuad(label.texture, Corners(r), uv, color, UiLayer::OnTop);
}

// Draws back to front: banners in creation order, then the dimmed screen, card, header, body text,
// progress bar and close button. It uses the textures LateUpdate made, and DrawLabel skips a label
// without one, so ads still appear when no font was found.
void TestAdNetwork::Paint(RenderSystem& render) {
  const float s = Scale();
  for (const auto& weak : ads_) {
    auto ad = weak.lock();
    if (!ad || ad->Format() != AdFormat::Banner) continue;
    const auto& banner = static_cast<const Banner&>(*ad);
    if (!banner.IsVisible()) continue;
    const Rect r = BannerRect(banner.Size(), banner.Position());
    const float edge = std::max(1.f, std::round(2.f * s));
    Fill(render, r, kBannerEdge);
    Fill(render, {r.x + edge, r.y + edge, r.width - 2 * edge, r.height - 2 * edge}, kBannerFill);
    DrawLabel(render, labels_[static_cast<int>(Label::Banner)], r.Center(), kBannerEdge);
  }
  if (fullScreen_ == FullScreen::None) return;

  const Rect screen = ScreenRect();
  const Rect card = CardRect().value_or(screen);
  const bool video = fullScreen_ == FullScreen::RewardedVideo;
  Fill(render, screen, kDim);
  const float edge = std::max(2.f, std::round(3.f * s));
  Fill(render, card, kBannerEdge);
  const Rect inner{card.x + edge, card.y + edge, card.width - 2 * edge, card.height - 2 * edge};
  Fill(render, inner, video ? kVideoFill : kInterstitialFill);

  // The header band: "TEST AD" on the banner's yellow, the close button at its right end.
  const float band = std::round(inner.height * 0.22f);
  const Rect header{inner.x, inner.yMax() - band, inner.width, band};
  Fill(render, header, kBannerFill);
  DrawLabel(render, labels_[static_cast<int>(Label::Header)], header.Center(), kBannerEdge);

  const Rect body{inner.x, inner.y, inner.width, inner.height - band};
  const Vec2 centre = body.Center();
  const LabelTexture& title =
      labels_[static_cast<int>(video ? Label::Rewarded : Label::Interstitial)];
  // Title and second line sit half a gap above and below the body's centre; a title 70 pixels high
  // gives a gap of 84, so 42 each way.
  const float gap = title.height > 0 ? title.height * 1.2f : 40.f;
  DrawLabel(render, title, {centre.x, centre.y + gap * 0.5f}, kCaption);
  if (!video) {
    DrawLabel(render, labels_[static_cast<int>(Label::Visit)], {centre.x, centre.y - gap * 0.5f},
              kHint);
  } else {
    if (videoFinished_) {
      DrawLabel(render, labels_[static_cast<int>(Label::RewardEarned)],
                {centre.x, centre.y - gap * 0.5f}, kHint);
    } else {
      const int seconds = static_cast<int>(std::ceil(RewardedVideoTimeLeft()));
      if (seconds >= 0 && seconds < static_cast<int>(countdown_.size()))
        DrawLabel(render, countdown_[seconds], {centre.x, centre.y - gap * 0.5f}, kHint);
    }
    // Guards the division when the video length is set to 0. Two seconds into a 5 s video gives
    // 0.4, so a 500 pixel track is filled for 200.
    const double length = std::max(1e-6, settings_.rewardedVideoSeconds);
    const float done =
        videoFinished_
            ? 1.f
            : math::Clamp01(static_cast<float>((Time::UnscaledTime() - videoStart_) / length));
    const float barHeight = std::max(4.f, std::round(6.f * s));
    const float pad = std::round(std::max(8.f, 12.f * s));
    const Rect track{body.x + pad, body.y + pad, body.width - 2 * pad, barHeight};
    Fill(render, track, kTrack);
    Fill(render, {track.x, track.y, std::round(track.width * done), barHeight}, kProgress);
  }
  if (auto close = CloseButtonRect()) {
    Fill(render, *close, kBannerEdge);
    const float ring = std::max(1.f, std::round(2.f * s));
    Fill(render,
         {close->x + ring, close->y + ring, close->width - 2 * ring, close->height - 2 * ring},
         kButtonFill);
    const float side = close->width;
    Bar(render, close->Center(), side * 0.6f, std::max(2.f, side * 0.12f), 45.f, kButtonCross);
    Bar(render, close->Center(), side * 0.6f, std::max(2.f, side * 0.12f), -45.f, kButtonCross);
  }
}

// --- the dump ------------------------------------------------------------------------------

nlohmann::ordered_json TestAdNetwork::ToJson() const {
  using json = nlohmann::ordered_json;
  json j;
  j["initialized"] = initialized_;
  j["appId"] = appId_;
  json settings;
  settings["banner"] = FormatJson(settings_.banner);
  settings["interstitial"] = FormatJson(settings_.interstitial);
  settings["rewardedVideo"] = FormatJson(settings_.rewardedVideo);
  settings["rewardedVideoSeconds"] = settings_.rewardedVideoSeconds;
  settings["reward"] = {{"type", settings_.reward.type}, {"amount", settings_.reward.amount}};
  settings["closeRewardedVideoWhenDone"] = settings_.closeRewardedVideoWhenDone;
  settings["scale"] = Scale();
  j["settings"] = std::move(settings);

  j["fullScreen"] = FullScreenName(fullScreen_);
  if (fullScreen_ == FullScreen::RewardedVideo) {
    j["rewardedVideoTimeLeft"] = RewardedVideoTimeLeft();
    j["rewardedVideoFinished"] = videoFinished_;
  }
  json banners = json::array(), interstitials = json::array();
  for (const auto& weak : ads_) {
    auto ad = weak.lock();
    if (!ad || !ad->Alive()) continue;
    if (ad->Format() == AdFormat::Banner) {
      const auto& b = static_cast<const Banner&>(*ad);
      banners.push_back({{"adUnitId", b.AdUnitId()},
                         {"position", AdPositionName(b.Position())},
                         {"size", {b.Size().width, b.Size().height}},
                         {"loaded", b.IsLoaded()},
                         {"loading", b.pending_},
                         {"visible", b.IsVisible()},
                         {"rect", RectJson(BannerRect(b.Size(), b.Position()))}});
    } else {
      interstitials.push_back(
          {{"adUnitId", ad->adUnitId_}, {"loaded", ad->loaded_}, {"loading", ad->pending_}});
    }
  }
  j["banners"] = std::move(banners);
  j["interstitials"] = std::move(interstitials);
  j["rewardedVideo"] = {
      {"adUnitId", video_->adUnitId_}, {"loaded", video_->loaded_}, {"loading", video_->pending_}};

  j["totalRequests"] = totalRequests_;
  json requests = json::array();
  // Oldest first, and holding just the records BeginLoad kept, so this list can be shorter than
  // totalRequests.
  for (const RequestRecord& r : records_) {
    json extras = json::object();
    for (const auto& [k, v] : r.request.Extras()) extras[k] = v;
    json entry;
    entry["format"] = AdFormatName(r.format);
    entry["adUnitId"] = r.adUnitId;
    entry["appId"] = r.appId;
    entry["time"] = r.time;
    entry["frame"] = r.frame;
    entry["fill"] = r.willFill;
    // An untagged request gives null, kept apart from an explicit false.
    if (auto tag = r.request.ChildDirectedTreatment())
      entry["childDirected"] = *tag;
    else
      entry["childDirected"] = nullptr;
    entry["extras"] = std::move(extras);
    entry["keywords"] = r.request.Keywords();
    entry["testDevices"] = r.request.TestDevices();
    requests.push_back(std::move(entry));
  }
  j["requests"] = std::move(requests);
  return j;
}

}  // namespace engine
