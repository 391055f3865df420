/*
 * Drives the test ad network through a headless runtime: ads are requested, shown and tapped, and
 * the events they raise are compared as lists of strings. Make creates an ad and Wire connects its
 * events to a log; calls into the ad only queue work, and running frames delivers the answers. The
 * fixture counts events that arrive inside a call and fails the test at the end if there were any.
 * Later tests add a render system and read back pixels to see where ads are drawn.
 */
#include "engine/ads/test_ad_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/time/time.h"

using namespace engine;

namespace {

using Events = std::vector<std::string>;

// Set while the test is inside a call into an ad, so handlers can tell if they were called
// from within it.
bool g_insideAdCall = false;
// Counted here and checked in TearDown, so a test need not look for early events itself.
int g_reentrantCalls = 0;

// The handlers keep a reference to the log, so it must stay at the same address for as long as the
// ad can raise events. Each handler holds its own copy of note, which is why note may go out of
// scope here.
template <class A>
void Wire(A& ad, Events& out) {
  auto note = [&out](std::string what) {
    if (g_insideAdCall) ++g_reentrantCalls;
    out.push_back(std::move(what));
  };
  ad.OnAdLoaded.Add([note] { note("loaded"); });
  ad.OnAdFailedToLoad.Add(
      [note](const AdError& e) { note("failed " + std::to_string(e.code) + " " + e.message); });
  ad.OnAdOpening.Add([note] { note("opening"); });
  ad.OnAdClosed.Add([note] { note("closed"); });
  ad.OnAdLeavingApplication.Add([note] { note("left"); });
  // Only the rewarded format has these two events; the check is made at compile time, so the same
  // template serves banners and interstitials.
  if constexpr (requires { ad.OnAdRewarded; }) {
    ad.OnAdStarted.Add([note] { note("started"); });
    ad.OnAdRewarded.Add([note](const AdReward& r) {
      note("rewarded " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
    });
  }
}

// One ad of any format with its event log, driven the same way.
struct Probe {
  // Make fills in exactly one of banner, interstitial and video, and the calls below go to
  // whichever is set.
  AdFormat format;
  std::shared_ptr<BannerView> banner;
  std::shared_ptr<InterstitialAd> interstitial;
  RewardBasedVideoAd* video = nullptr;
  Events events;

  // The flag is up just for the length of the call. A handler that runs before LoadAd returns is
  // counted as re-entrant; one that runs in a later frame is not.
  void Load(const AdRequest& request = {}) {
    g_insideAdCall = true;
    if (banner) banner->LoadAd(request);
    if (interstitial) interstitial->LoadAd(request);
    if (video) video->LoadAd(request, "video-unit");
    g_insideAdCall = false;
  }
  // With neither of the first two set it goes straight to video, so a Probe that did not come from
  // Make must not be asked.
  bool IsLoaded() const {
    return banner         ? banner->IsLoaded()
           : interstitial ? interstitial->IsLoaded()
                          : video->IsLoaded();
  }
  void Show() {
    g_insideAdCall = true;
    if (banner) banner->Show();
    if (interstitial) interstitial->Show();
    if (video) video->Show();
    g_insideAdCall = false;
  }
};

// Gives each test a new runtime with input and an ad network whose loads have no latency, so an
// answer is due on the next frame. Tests that are about waiting raise the latency themselves.
class TestAdNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_reentrantCalls = 0;
    input = rt.AddSystem(std::make_unique<InputSystem>());
    TestAdNetworkSettings s;
    s.banner.latencySeconds = s.interstitial.latencySeconds = s.rewardedVideo.latencySeconds = 0;
    s.scale = 1.f;
    net = TestAdNetwork::Install(rt, s);
    net->Initialize("app-1");
  }
  void TearDown() override {
    // The scripted source is a local of the test body and is gone by now, so the pointer to it
    // must not stay behind for the next test.
    Random::SetSource(nullptr);
    EXPECT_EQ(g_reentrantCalls, 0) << "an event was delivered from inside the call that caused it";
  }

  // The returned reference stays good while more probes are made, because a deque does not move
  // its elements when it grows at the end.
  Probe& Make(AdFormat format, AdPosition position = AdPosition::Bottom) {
    Probe& p = probes.emplace_back();
    p.format = format;
    switch (format) {
      case AdFormat::Banner:
        p.banner = net->CreateBannerView("banner-unit", AdSize::Banner(), position);
        Wire(*p.banner, p.events);
        break;
      case AdFormat::Interstitial:
        p.interstitial = net->CreateInterstitial("interstitial-unit");
        Wire(*p.interstitial, p.events);
        break;
      case AdFormat::RewardedVideo:
        // The instance is shared: the newest probe takes its events over.
        p.video = &net->RewardBasedVideo();
        // Without clearing, handlers of an earlier probe would go on writing to that probe's log,
        // and a test would see the same event in two places.
        p.video->OnAdLoaded.Clear();
        p.video->OnAdFailedToLoad.Clear();
        p.video->OnAdOpening.Clear();
        p.video->OnAdStarted.Clear();
        p.video->OnAdRewarded.Clear();
        p.video->OnAdClosed.Clear();
        p.video->OnAdLeavingApplication.Clear();
        Wire(*p.video, p.events);
        break;
    }
    return p;
  }
  // Returns a reference into the live settings, so an assignment through it affects later
  // requests, and stays in force until it is changed again.
  TestAdFormatSettings& FormatSettings(AdFormat format) {
    auto& s = net->Settings();
    return format == AdFormat::Banner         ? s.banner
           : format == AdFormat::Interstitial ? s.interstitial
                                              : s.rewardedVideo;
  }

  // A press and a release a frame later, by finger or by mouse.
  void Tap(Vec2 down, Vec2 up, bool mouse = false) {
    // The press gets a frame of its own so that the network sees it before the release.
    if (mouse) {
      input->InjectMouse(down, true);
      rt.Frame();
      input->InjectMouse(up, false);
    } else {
      input->InjectTouch(1, TouchPhase::Began, down);
      rt.Frame();
      // A finger that lifts where it landed sends no move, so a plain tap stays a plain tap.
      if (!(up == down)) input->InjectTouch(1, TouchPhase::Moved, up);
      input->InjectTouch(1, TouchPhase::Ended, up);
    }
    // One frame handles the release, and the second gives the events it queued time to arrive.
    rt.Frame();
    rt.Frame();
  }
  // The rectangle is there only while a full-screen ad shows; calling this at any other time makes
  // value() throw.
  Vec2 CloseButton() const { return net->CloseButtonRect().value().Center(); }

  // Members are destroyed in reverse order, so the probes let go of their ads while the runtime
  // that holds the network still exists.
  Runtime rt{{.headless = true}};
  InputSystem* input = nullptr;
  TestAdNetwork* net = nullptr;
  std::deque<Probe> probes;  // stable addresses: handlers write into them
};

const AdFormat kFormats[] = {AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedVideo};

TEST_F(TestAdNetworkTest, EveryFormatLoadsWithFillAndFailsWithoutIt) {
  struct Case {
    float fill;
    std::optional<AdError> forced;
    Events expected;
    bool loaded;
  };
  const Case cases[] = {
      {1.f, std::nullopt, {"loaded"}, true},
      {0.f, std::nullopt, {"failed 3 No fill."}, false},
      // A forced failure wins over fill.
      {1.f, AdError{AdError::kNetworkError, "offline"}, {"failed 2 offline"}, false},
  };
  for (AdFormat format : kFormats) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(AdFormatName(format)) + " fill " + std::to_string(c.fill));
      // Both settings are written for each case, since a forced failure left from the case before
      // would decide the next one too.
      FormatSettings(format).fillRatio = c.fill;
      FormatSettings(format).forcedFailure = c.forced;
      Probe& p = Make(format);
      p.Load();
      EXPECT_TRUE(p.events.empty()) << "events wait for the network's update";
      rt.RunFrames(3);
      EXPECT_EQ(p.events, c.expected);
      EXPECT_EQ(p.IsLoaded(), c.loaded);
    }
  }
}

// The latency is one second: at 0.9 s nothing has come, at 1.1 s the answer has.
TEST_F(TestAdNetworkTest, LoadsAnswerAfterTheirLatencyInRealTime) {
  net->Settings().interstitial.latencySeconds = 1.0;
  Time::SetTimeScale(0.f);  // a paused game does not hold the network up
  Probe& p = Make(AdFormat::Interstitial);
  p.Load();
  rt.RunSeconds(0.9);
  EXPECT_TRUE(p.events.empty());
  EXPECT_FALSE(p.IsLoaded());
  rt.RunSeconds(0.2);
  EXPECT_EQ(p.events, Events{"loaded"});

  // Loading again replaces the load on its way: one answer, for the newer one.
  p.events.clear();
  // The first load would answer at 1.0 s, but the second, made at 0.5 s, puts the answer off to
  // 1.5 s. So the log is still empty at 1.2 s and holds a single event at 1.6 s.
  p.Load();
  rt.RunSeconds(0.5);
  p.Load();
  rt.RunSeconds(0.7);
  EXPECT_TRUE(p.events.empty());
  rt.RunSeconds(0.4);
  EXPECT_EQ(p.events, Events{"loaded"});
}

// Hands out a fixed list of rolls and counts them. Drawing more than were given throws from at(),
// so an unexpected extra roll cannot go unnoticed.
class ScriptedRolls : public Random::Source {
 public:
  explicit ScriptedRolls(std::vector<float> rolls) : rolls_(std::move(rolls)) {}
  float Value() override { return rolls_.at(next_++); }
  int Index(int) override { return 0; }
  std::size_t Drawn() const { return next_; }

 private:
  std::vector<float> rolls_;
  std::size_t next_ = 0;
};

// The ratio is 0.3 and a roll must be strictly below it to fill: 0.29 fills, 0.3 itself does not.
// Six requests must use up exactly six rolls.
TEST_F(TestAdNetworkTest, FillRatioRollsOncePerRequestAndFillsBelowTheRatio) {
  ScriptedRolls rolls({0.1f, 0.5f, 0.29f, 0.3f, 0.31f, 0.f});
  Random::SetSource(&rolls);
  net->Settings().banner.fillRatio = 0.3f;
  std::vector<bool> filled;
  for (int i = 0; i < 6; ++i) {
    Probe& p = Make(AdFormat::Banner);
    p.Load();
    rt.Frame();
    filled.push_back(p.IsLoaded());
  }
  EXPECT_EQ(filled, (std::vector<bool>{true, false, true, false, false, true}));
  EXPECT_EQ(rolls.Drawn(), 6u);

  // Certain fills and forced failures leave the game's random sequence alone.
  net->Settings().banner.fillRatio = 1.f;
  Make(AdFormat::Banner).Load();
  net->Settings().banner.fillRatio = 0.f;
  Make(AdFormat::Banner).Load();
  // A ratio of 0.5 would normally need a roll, and the script has none left; the forced failure
  // has to be settled before the ratio is looked at.
  net->Settings().banner.fillRatio = 0.5f;
  net->Settings().banner.forcedFailure = AdError{0, "forced"};
  Make(AdFormat::Banner).Load();
  EXPECT_EQ(rolls.Drawn(), 6u);
}

// Of 400 requests at a ratio of 0.25 about 100 should fill. The bounds of 60 and 140 lie more than
// four standard deviations away (one is about 8.7), so they catch a wrong ratio without depending
// on the exact sequence.
TEST_F(TestAdNetworkTest, SeededFillsRepeatAndFollowTheRatio) {
  net->Settings().interstitial.fillRatio = 0.25f;
  auto pattern = [&] {
    Random::Seed(1234);
    std::vector<bool> fills;
    for (int i = 0; i < 400; ++i) {
      Make(AdFormat::Interstitial).Load();
      // Whether a request will fill is settled when it is made, so the record can be read without
      // running a frame.
      fills.push_back(net->Requests().back().willFill);
    }
    return fills;
  };
  const std::vector<bool> first = pattern();
  EXPECT_EQ(pattern(), first);
  const auto count = std::count(first.begin(), first.end(), true);
  EXPECT_GT(count, 60);
  EXPECT_LT(count, 140);
}

TEST_F(TestAdNetworkTest, RewardedVideoPaysAtTheEndAndClosesWhenThePlayerCloses) {
  net->Settings().rewardedVideoSeconds = 5.0;
  net->Settings().reward = {"coins", 20};
  Probe& p = Make(AdFormat::RewardedVideo);
  p.Load();
  rt.Frame();
  p.Show();
  EXPECT_FALSE(p.IsLoaded()) << "a shown video is used up";
  EXPECT_TRUE(net->IsShowingFullScreenAd());
  // The video lasts 5 s, so the reward must be missing at 4.9 s and present at 5.1 s.
  rt.RunSeconds(4.9);
  EXPECT_EQ(p.events, (Events{"loaded", "opening", "started"}));
  rt.RunSeconds(0.2);
  EXPECT_EQ(p.events, (Events{"loaded", "opening", "started", "rewarded coins 20"}));
  // The end card waits for the player.
  rt.RunSeconds(3);
  EXPECT_TRUE(net->IsShowingFullScreenAd());
  Tap(CloseButton(), CloseButton());
  EXPECT_FALSE(net->IsShowingFullScreenAd());
  EXPECT_EQ(p.events, (Events{"loaded", "opening", "started", "rewarded coins 20", "closed"}));
}

TEST_F(TestAdNetworkTest, RewardedVideoClosedEarlyPaysNothing) {
  Probe& p = Make(AdFormat::RewardedVideo);
  p.Load();
  rt.Frame();
  p.Show();
  rt.RunSeconds(2);
  Tap(CloseButton(), CloseButton(), /*mouse=*/true);
  // The extra time would let a reward still on its way show up in the log.
  rt.RunSeconds(6);
  EXPECT_EQ(p.events, (Events{"loaded", "opening", "started", "closed"}));
}

TEST_F(TestAdNetworkTest, RewardedVideoCanCloseByItselfOnceItPaid) {
  net->Settings().closeRewardedVideoWhenDone = true;
  net->Settings().rewardedVideoSeconds = 1.0;
  Probe& p = Make(AdFormat::RewardedVideo);
  p.Load();
  rt.Frame();
  p.Show();
  // Nobody taps here: the reward comes at 1 s and the close follows by itself. The test sets no
  // reward, so the log shows the default one.
  rt.RunSeconds(1.1);
  EXPECT_FALSE(net->IsShowingFullScreenAd());
  EXPECT_EQ(p.events, (Events{"loaded", "opening", "started", "rewarded Reward 1", "closed"}));
}

// A tap counts by where it starts and where it ends: both on the close button closes the ad, both
// on the body leaves for the advertiser, and a mix of the two does nothing.
TEST_F(TestAdNetworkTest, TapsOnAShownInterstitial) {
  const Vec2 body{200.f, 200.f};
  struct Case {
    const char* name;
    bool pressOnClose, releaseOnClose;
    bool mouse;
    Events expected;
    bool stillShowing;
  };
  const Case cases[] = {
      {"close button", true, true, false, {"opening", "closed"}, false},
      {"close button by mouse", true, true, true, {"opening", "closed"}, false},
      {"ad body: the player left for the advertiser",
       false,
       false,
       false,
       {"opening", "left"},
       true},
      {"pressed on close, let go on the body", true, false, false, {"opening"}, true},
      {"pressed on the body, let go on close", false, true, false, {"opening"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe& p = Make(AdFormat::Interstitial);
    p.Load();
    rt.Frame();
    // Drops the loaded event so that the expected lists begin with what Show causes.
    p.events.clear();
    p.Show();
    rt.Frame();
    Tap(c.pressOnClose ? CloseButton() : body, c.releaseOnClose ? CloseButton() : body, c.mouse);
    EXPECT_EQ(p.events, c.expected);
    EXPECT_EQ(net->IsShowingFullScreenAd(), c.stillShowing);
    // An ad left open would make the network refuse the next case's Show, so it is closed here.
    if (net->IsShowingFullScreenAd()) Tap(CloseButton(), CloseButton());
    EXPECT_FALSE(p.IsLoaded()) << "an interstitial is shown once";
  }
}

// A banner has no screen to open or close, yet one tap reports the whole visit: opening, left,
// closed.
TEST_F(TestAdNetworkTest, ATapOnABannerIsAVisitToTheAdvertiser) {
  Probe& p = Make(AdFormat::Banner, AdPosition::Top);
  p.Load();
  rt.Frame();
  const Rect r = net->BannerRect(AdSize::Banner(), AdPosition::Top);
  Tap(r.Center(), r.Center());
  EXPECT_EQ(p.events, (Events{"loaded", "opening", "left", "closed"}));

  // A hidden banner takes no taps.
  p.events.clear();
  p.banner->Hide();
  Tap(r.Center(), r.Center());
  EXPECT_TRUE(p.events.empty());
}

// Two refusals are checked: a video that was never loaded, and a loaded one asked for while an
// interstitial is up. Neither may raise an event, and the second must leave the video loaded for
// another try.
TEST_F(TestAdNetworkTest, ShowDoesNothingUntilLoadedOrWhileAnotherAdCoversTheScreen) {
  Probe& video = Make(AdFormat::RewardedVideo);
  video.Show();
  rt.Frame();
  EXPECT_FALSE(net->IsShowingFullScreenAd());
  EXPECT_TRUE(video.events.empty());

  Probe& interstitial = Make(AdFormat::Interstitial);
  interstitial.Load();
  video.Load();
  rt.Frame();
  interstitial.Show();
  video.Show();
  rt.Frame();
  EXPECT_EQ(net->ShowingFullScreen(), TestAdNetwork::FullScreen::Interstitial);
  EXPECT_EQ(video.events, Events{"loaded"});
  EXPECT_TRUE(video.IsLoaded()) << "the refused show did not use the video up";
}

TEST_F(TestAdNetworkTest, HandlersThatLoadOrShowAgainGetTheirEventsOnALaterFrame) {
  // A handler that reloads on failure must not spin inside one delivery.
  net->Settings().rewardedVideo.fillRatio = 0.f;
  RewardBasedVideoAd& video = net->RewardBasedVideo();
  int failures = 0;
  std::vector<std::int64_t> frames;
  video.OnAdFailedToLoad.Add([&](const AdError&) {
    ++failures;
    frames.push_back(Time::FrameCount());
    video.LoadAd({}, "again");
  });
  // Each failure handler asks again at once, and that request is answered one frame later: three
  // frames give three failures, on frames 1, 2 and 3. Answering within the same delivery would
  // never end.
  video.LoadAd({}, "first");
  rt.RunFrames(3);
  EXPECT_EQ(failures, 3);
  EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2, 3}));
  // The video is shared and its handler refers to locals of this test. Left in place, it would
  // also go on reloading through the frames run below.
  video.OnAdFailedToLoad.Clear();

  // Showing from the loaded handler: opening comes on a later frame than loaded.
  Probe& p = Make(AdFormat::Interstitial);
  std::int64_t loadedFrame = -1, openingFrame = -1;
  p.interstitial->OnAdLoaded.Add([&] {
    loadedFrame = Time::FrameCount();
    p.interstitial->Show();
  });
  p.interstitial->OnAdOpening.Add([&] { openingFrame = Time::FrameCount(); });
  p.Load();
  rt.RunFrames(3);
  EXPECT_GT(loadedFrame, 0);
  // Show runs inside the loaded handler on frame N, and the opening it queues is delivered on N +
  // 1.
  EXPECT_EQ(openingFrame, loadedFrame + 1);
}

TEST_F(TestAdNetworkTest, DestroyedAdsGetNoMoreEvents) {
  net->Settings().banner.latencySeconds = 0.5;
  Probe& banner = Make(AdFormat::Banner);
  banner.Load();
  // Destroy comes while the load is still on its way; the run of 1 s passes the 0.5 s at which it
  // would have answered.
  banner.banner->Destroy();
  rt.RunSeconds(1);
  EXPECT_TRUE(banner.events.empty());
  EXPECT_FALSE(banner.banner->IsVisible());

  // Dropping the last handle ends the ad as well; a queued event then goes nowhere.
  int calls = 0;
  // Made directly and not through Make, because a Probe would hold a second shared pointer and
  // keep the ad alive after the reset below.
  auto interstitial = net->CreateInterstitial("dropped");
  interstitial->OnAdLoaded.Add([&] { ++calls; });
  net->Settings().interstitial.latencySeconds = 0;
  interstitial->LoadAd({});
  interstitial.reset();
  rt.RunFrames(2);
  EXPECT_EQ(calls, 0);
}

// The child-directed tag has three states, and the cases cover them all: true, false, and never
// set, which the JSON shows as null.
TEST_F(TestAdNetworkTest, RequestsAreRecordedWithTheirExtrasAndChildDirectedTag) {
  struct Case {
    AdFormat format;
    AdRequest request;
    nlohmann::ordered_json extras;
    nlohmann::ordered_json childDirected;
  };
  const Case cases[] = {
      {AdFormat::Banner,
       AdRequest::Builder()
           .TagForChildDirectedTreatment(true)
           .AddExtra("max_ad_content_rating", "G")
           .AddExtra("max_ad_content_rating", "PG")  // replaces the value in place
           .Build(),
       {{"max_ad_content_rating", "PG"}},
       true},
      {AdFormat::Interstitial,
       AdRequest::Builder()
           .AddExtra("tag_for_under_age_of_consent", "true")
           .AddExtra("max_ad_content_rating", "T")
           .Build(),
       {{"tag_for_under_age_of_consent", "true"}, {"max_ad_content_rating", "T"}},
       nullptr},
      {AdFormat::RewardedVideo, AdRequest::Builder().TagForChildDirectedTreatment(false).Build(),
       nlohmann::ordered_json::object(), false},
  };
  // Moves the clock off zero, so that the check of the recorded time cannot pass on a field that
  // was never filled in.
  rt.RunFrames(10);
  for (const Case& c : cases) {
    Probe& p = Make(c.format);
    p.Load(c.request);
  }
  ASSERT_EQ(net->Requests().size(), 3u);
  const auto& first = net->Requests().front();
  EXPECT_EQ(first.adUnitId, "banner-unit");
  EXPECT_EQ(first.appId, "app-1");
  EXPECT_EQ(first.request.ChildDirectedTreatment(), std::optional<bool>(true));
  ASSERT_NE(first.request.FindExtra("max_ad_content_rating"), nullptr);
  EXPECT_EQ(*first.request.FindExtra("max_ad_content_rating"), "PG");
  // No frame has run since the requests were made, so the current time is still the time of the
  // request.
  EXPECT_DOUBLE_EQ(first.time, Time::UnscaledTime());

  const nlohmann::ordered_json dump = net->ToJson();
  ASSERT_EQ(dump["requests"].size(), 3u);
  const char* units[] = {"banner-unit", "interstitial-unit", "video-unit"};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& r = dump["requests"][i];
    EXPECT_EQ(r["format"], std::string(AdFormatName(cases[i].format)));
    EXPECT_EQ(r["adUnitId"], units[i]);
    EXPECT_EQ(r["extras"], cases[i].extras);
    EXPECT_EQ(r["extras"].dump(), cases[i].extras.dump()) << "extras keep their order";
    EXPECT_EQ(r["childDirected"], cases[i].childDirected);
  }
  EXPECT_EQ(dump["totalRequests"], 3);
}

// Ten requests carry the keywords 0 to 9. With room for four the record holds 6 to 9, oldest
// first, while the total still counts all ten.
TEST_F(TestAdNetworkTest, TheRecordKeepsTheLatestRequests) {
  net->Settings().maxRecords = 4;
  auto ad = net->CreateInterstitial("unit");
  for (int i = 0; i < 10; ++i)
    ad->LoadAd(AdRequest::Builder().AddKeyword(std::to_string(i)).Build());
  ASSERT_EQ(net->Requests().size(), 4u);
  EXPECT_EQ(net->Requests().front().request.Keywords(), std::vector<std::string>{"6"});
  EXPECT_EQ(net->TotalRequests(), 10u);
}

// Current() on the base class gives a usable network even before one is installed, so callers need
// no null check; the one on TestAdNetwork returns null until Install has run.
TEST(AdNetworkCurrentTest, WithoutANetworkAdsNeverLoadAndNothingBreaks) {
  Runtime rt{{.headless = true}};
  AdNetwork* none = AdNetwork::Current();
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(TestAdNetwork::Current(), nullptr);
  auto banner = none->CreateBannerView("b", AdSize::Banner(), AdPosition::Top);
  bool any = false;
  banner->OnAdLoaded.Add([&] { any = true; });
  banner->LoadAd({});
  none->RewardBasedVideo().LoadAd({}, "v");
  rt.RunFrames(5);
  EXPECT_FALSE(any);
  EXPECT_FALSE(banner->IsLoaded());
  EXPECT_FALSE(none->RewardBasedVideo().IsLoaded());

  // From here on both lookups give the installed network.
  TestAdNetwork* installed = TestAdNetwork::Install(rt);
  EXPECT_EQ(AdNetwork::Current(), installed);
  EXPECT_EQ(TestAdNetwork::Current(), installed);
}

// --- what the player sees ------------------------------------------------------------------

class TestAdDrawingTest : public TestAdNetworkTest {
 protected:
  // The base SetUp goes first because it creates the network whose ads are to be drawn. Sprites
  // are not loaded, as these tests look only at the ads' own colours.
  void SetUp() override {
    TestAdNetworkTest::SetUp();
    RenderSystemOptions o;
    o.width = 640;
    o.height = 360;
    o.loadSprites = false;
    render = rt.AddSystem(std::make_unique<RenderSystem>(o));
    ASSERT_TRUE(render->Ok());
  }
  // The drawn colour at a screen point (origin bottom-left).
  Color PixelAt(Vec2 p) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    render->DrawFrame();
    EXPECT_TRUE(render->ReadPixels(rgba, w, h));
    // Pixel rows come from the top down while screen points count from the bottom: at a height of
    // 360, y = 0 reads row 359 and y = 310 reads row 49. The point must lie inside the picture,
    // since the index is not checked.
    const int x = static_cast<int>(p.x), y = h - 1 - static_cast<int>(p.y);
    const std::uint8_t* px = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
    return Color::FromBytes(px[0], px[1], px[2], px[3]);
  }
  // Allows about 5 steps of 255 in each channel for rounding, and ignores alpha.
  static bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f &&
           std::abs(a.b - b.b) < 0.02f;
  }
  RenderSystem* render = nullptr;
};

const Color kBannerYellow = Color::FromBytes(250, 204, 64);

TEST_F(TestAdDrawingTest, BannersSitAtTheirPosition) {
  struct Case {
    AdPosition position;
    Rect expected;  // 320 x 50 on a 640 x 360 screen
  };
  // A centred strip starts at (640 - 320) / 2 = 160, a top one at 360 - 50 = 310, and the middle
  // one at (360 - 50) / 2 = 155.
  const Case cases[] = {
      {AdPosition::Top, {160, 310, 320, 50}},    {AdPosition::Bottom, {160, 0, 320, 50}},
      {AdPosition::TopLeft, {0, 310, 320, 50}},  {AdPosition::TopRight, {320, 310, 320, 50}},
      {AdPosition::BottomLeft, {0, 0, 320, 50}}, {AdPosition::BottomRight, {320, 0, 320, 50}},
      {AdPosition::Center, {160, 155, 320, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(AdPositionName(c.position)));
    EXPECT_EQ(net->BannerRect(AdSize::Banner(), c.position), c.expected);
    Probe& p = Make(AdFormat::Banner, c.position);
    p.Load();
    rt.Frame();
    // Inside the strip, clear of the caption in its middle.
    const Vec2 inside{c.expected.x + 8, c.expected.y + c.expected.height * 0.5f};
    EXPECT_TRUE(Near(PixelAt(inside), kBannerYellow));
    p.banner->Hide();
    // PixelAt draws again but no runtime frame runs in between, so hiding must take effect without
    // waiting for an update.
    EXPECT_FALSE(Near(PixelAt(inside), kBannerYellow)) << "hidden at once";
    p.banner->Destroy();
  }
}

TEST_F(TestAdDrawingTest, AFullScreenAdCoversTheBannerAndTheScale) {
  net->Settings().scale = 2.f;
  Probe& banner = Make(AdFormat::Banner, AdPosition::BottomLeft);
  banner.Load();
  rt.Frame();
  EXPECT_EQ(net->BannerRect(AdSize::Banner(), AdPosition::BottomLeft), (Rect{0, 0, 640, 100}));
  // At scale 2 the strip is 100 high, so y = 90 is inside it; at scale 1 it would end at 50 and
  // this point would miss.
  const Vec2 inBanner{100, 90};
  EXPECT_TRUE(Near(PixelAt(inBanner), kBannerYellow));

  Probe& video = Make(AdFormat::RewardedVideo);
  video.Load();
  rt.Frame();
  video.Show();
  rt.Frame();
  EXPECT_TRUE(Near(PixelAt(inBanner), Color::FromBytes(56, 22, 72)));
  const Rect close = net->CloseButtonRect().value();
  const Rect card = net->CardRect().value();
  // The sizes here are screen pixels with the scale of 2 already applied: a button 80 wide, set 24
  // in from the card's top right corner.
  EXPECT_EQ(close.width, 80.f);
  EXPECT_EQ(close.xMax(), card.xMax() - 24.f);
  EXPECT_EQ(close.yMax(), card.yMax() - 24.f);
  EXPECT_TRUE(Near(PixelAt({close.x + 6, close.y + 6}), Color::FromBytes(235, 235, 235)));
}

}  // namespace
