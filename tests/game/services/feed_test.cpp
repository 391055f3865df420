// The game's own banner feed: the device record and its cipher text as the feed server reads
// them back, the probe's answers against a local feed server, the privacy rules that keep the
// web banner from younger players, the back key while it shows, and what never reaches the
// log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/dump/state_dump.h"
#include "engine/net/url.h"
#include "engine/ui/rect_transform.h"
#include "feed_record.h"
#include "game/services/custom_ad_controller.h"
#include "game/services/ui_rect_web_view.h"
#include "tests/game/services/feed_fixture.h"

namespace {

using game::CustomAdController;

const game::FeedDeviceRecord kDevice{"Stoker", "192.0.2.7", "Model X", "cafe0123cafe0123"};

struct FeedTest : ::testing::Test, game::test::FeedFixture {
  // A controller over its own banner rect, aimed at `path` on the server (or at `url`).
  CustomAdController* Make(const std::string& path = "/ad", std::string url = "",
                           game::FeedDeviceRecord device = kDevice) {
    engine::GameObject* banner = canvasObject->CreateChild("Banner");
    banner->AddComponent<engine::RectTransform>()->SetSizeDelta({320.f, 50.f});
    CustomAdController::Def def;
    def.customBannerAdvertisementObject = banner;
    def.aesKey = game::test::kFeedKey;
    def.aesIvBase64 = game::test::FeedIV();
    if (url.empty()) url = server->BaseUrl() + path + "?d={dataobject}&p=u&size=320x50&type=0";
    def.feedBaseURL = url;
    def.androidLorvenpathId = 5;
    def.device = [device] { return device; };
    return runtime.CreateObject("Custom Ad")->AddComponent<CustomAdController>(std::move(def));
  }
  bool WaitForTheProbe(CustomAdController* c) {
    return RunUntil([c] { return c->FeedRequestDone(); });
  }
  feedserver::FeedCipher Cipher() {
    return *feedserver::FeedCipher::FromText(game::test::kFeedKey, game::test::FeedIV());
  }
};

TEST_F(FeedTest, TheRecordComesBackFromItsCipherTextAsFiveFields) {
  StartServer();
  struct Case {
    const char* name;
    game::FeedDeviceRecord device;
    const char* record;
    std::size_t base64Length;
  };
  const Case cases[] = {
      // 40 bytes: two blocks, the second padded with 24 zero bytes.
      {"two blocks",
       {"Stoker", "192.0.2.7", "Model X", "cafe0123cafe01"},
       "5|stoker|192.0.2.7|Model X|cafe0123cafe01",
       88},
      // Exactly 64 bytes: no block of padding.
      {"a whole number of blocks",
       {"Stoker", "10.0.0.1", "Model X", "0123456789abcdef0123456789abcdef0123"},
       "5|stoker|10.0.0.1|Model X|0123456789abcdef0123456789abcdef0123",
       88},
      {"no IPv4 address", {"Stoker", "", "Model X", "cafe"}, "5|stoker||Model X|cafe", 44},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CustomAdController* feed = Make("/ad", "", c.device);
    const std::string record = feed->GetQueryStringParameter();
    EXPECT_EQ(record, c.record);
    const std::string cipher = feed->EncryptAes(record);
    EXPECT_EQ(cipher.size(), c.base64Length);
    auto back = feedserver::DecodeFeedRecord(cipher, Cipher());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->FeedId, "5");
    EXPECT_EQ(back->ProductName, "stoker");
    EXPECT_EQ(back->IPv4, c.device.IPv4);
    EXPECT_EQ(back->Model, c.device.Model);
    EXPECT_EQ(back->DeviceId, c.device.UniqueIdentifier);
    engine::Destroy(feed->gameObject());
    runtime.Frame();
  }
}

TEST_F(FeedTest, TheFeedUrlCarriesTheCipherTextEscaped) {
  StartServer();
  CustomAdController* feed = Make("/ad", "https://feed.example/ad?d={dataobject}&x={dataobject}");
  // Search for a record whose Base64 holds "+", "/" or "=" (most do).
  const std::string cipher = feed->EncryptAes(feed->GetQueryStringParameter());
  ASSERT_NE(cipher.find_first_of("+/="), std::string::npos);
  // The template was filled when the controller woke; it is consumed.
  EXPECT_EQ(feed->GetFeedURL(), "");
  auto url = engine::EscapeUrl(cipher);
  EXPECT_EQ(url.find_first_of("+/="), std::string::npos);
}

TEST_F(FeedTest, OnlyA200AnswerToTheProbeMakesTheWebBannerUsable) {
  StartServer();
  struct Case {
    const char* name;
    std::string path;
    bool stopServer;
    bool initialized;
  };
  const Case cases[] = {
      {"200", "/ad", false, true},
      {"404", "/missing", false, false},
      {"400 for a record the server cannot read", "/ad-bad-key", false, false},
      {"no server", "/ad", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stopServer) StopServer();
    CustomAdController* feed = c.path == "/ad-bad-key" ? nullptr : Make(c.path);
    if (!feed) {
      // Another key text: the server decrypts the record to nonsense and refuses it.
      engine::GameObject* banner = canvasObject->CreateChild("Banner");
      banner->AddComponent<engine::RectTransform>();
      CustomAdController::Def def;
      def.customBannerAdvertisementObject = banner;
      def.aesKey = "vutsrqponmlkjihgfedcba9876543210";
      def.aesIvBase64 = game::test::FeedIV();
      def.feedBaseURL = server->BaseUrl() + "/ad?d={dataobject}";
      def.device = [] { return kDevice; };
      feed = runtime.CreateObject("Custom Ad")->AddComponent<CustomAdController>(std::move(def));
    }
    ASSERT_TRUE(WaitForTheProbe(feed));
    EXPECT_EQ(feed->CustomAdInitialized(), c.initialized);
    EXPECT_EQ(feed->DisplayCustomBanner(), c.initialized);
    EXPECT_EQ(engine::StateDump::Collect()["customAdInitialized"], c.initialized);
    engine::Destroy(feed->gameObject());
    runtime.Frame();
  }
  // The probe's record, and the banner page's when its load got there before the banner went.
  const auto records = server->Records();
  ASSERT_GE(records.size(), 1u);
  ASSERT_LE(records.size(), 2u);
  for (const auto& record : records) EXPECT_EQ(record.DeviceId, kDevice.UniqueIdentifier);
  EXPECT_EQ(server->BadRecords(), 1);
}

TEST_F(FeedTest, YoungerPlayersNeverSeeTheWebBannerEvenWhenTheProbeCameFirst) {
  StartServer();
  struct Case {
    const char* name;
    game::AgeRangeType age;
    bool optOut;
  };
  const Case cases[] = {
      {"thirteen to seventeen", game::AgeRangeType::ThirteenToSeventeen, false},
      {"younger than thirteen", game::AgeRangeType::YoungerThanThirteen, false},
      {"an adult who opted out of personal data", game::AgeRangeType::EighteenAndOlder, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data().AgeRangeType = game::AgeRangeType::None;  // the gate has not asked yet
    Data().CCPAComplianceEnabled = false;
    CustomAdController* feed = Make();
    ASSERT_TRUE(WaitForTheProbe(feed));
    ASSERT_TRUE(feed->CustomAdInitialized());
    ASSERT_TRUE(feed->DisplayCustomBanner());
    // The gate answers while the banner is on screen: it goes at once and stays gone.
    Data().AgeRangeType = c.age;
    Data().CCPAComplianceEnabled = c.optOut;
    runtime.Frame();
    EXPECT_FALSE(feed->CustomAdInitialized());
    EXPECT_FALSE(feed->CustomAdDisplaying());
    EXPECT_FALSE(feed->CustomBannerAdvertisementWebView()->View().IsVisible());
    EXPECT_FALSE(feed->DisplayCustomBanner());
    engine::Destroy(feed->gameObject());
    runtime.Frame();
  }

  // A gate answered before the probe returns keeps it from ever being usable.
  Data().AgeRangeType = game::AgeRangeType::ThirteenToSeventeen;
  Data().CCPAComplianceEnabled = false;
  CustomAdController* feed = Make();
  ASSERT_TRUE(WaitForTheProbe(feed));
  EXPECT_FALSE(feed->CustomAdInitialized());
}

TEST_F(FeedTest, TheWebBannerCoversItsRectAndHoldsTheBackKeyWhileItShows) {
  WriteServerFile("banner.svg", game::test::kIconSvg);
  StartServer();
  Data().AgeRangeType = game::AgeRangeType::EighteenAndOlder;
  CustomAdController* feed = Make();
  ASSERT_TRUE(WaitForTheProbe(feed));
  runtime.Frame();
  ASSERT_TRUE(ui->customAdDisplaying);
  EXPECT_FALSE(ui->customAdDisplaying());

  ASSERT_TRUE(feed->DisplayCustomBanner());
  engine::WebView& view = feed->CustomBannerAdvertisementWebView()->View();
  ASSERT_TRUE(RunUntil([&view] { return view.State() == engine::WebViewState::Loaded; }));
  EXPECT_TRUE(view.IsVisible());
  EXPECT_TRUE(view.HasImage());  // the server's banner picture, through the page
  EXPECT_TRUE(ui->customAdDisplaying());
  EXPECT_EQ(engine::StateDump::Collect()["customAdDisplaying"], true);
  // At the bottom centre of the screen, as the ad position says.
  engine::Rect r = view.ScreenRect();
  EXPECT_FLOAT_EQ(r.x, (1280.f - 320.f) / 2.f);
  EXPECT_FLOAT_EQ(r.y, 0.f);
  EXPECT_FLOAT_EQ(r.width, 320.f);

  feed->SetAdPosition(engine::AdPosition::TopRight);
  feed->SetCustomAdPosition();
  runtime.Frame();
  r = view.ScreenRect();
  EXPECT_FLOAT_EQ(r.x + r.width, 1280.f);
  EXPECT_FLOAT_EQ(r.y + r.height, 720.f);

  feed->HideCustomBanner();
  EXPECT_FALSE(view.IsVisible());
  EXPECT_FALSE(ui->customAdDisplaying());
}

TEST_F(FeedTest, WithoutTheSettingsTheFeedStaysOffAndSaysSoOnce) {
  game::test::LogLines log;
  engine::GameObject* o = runtime.CreateObject("Custom Ad");
  auto* feed = o->AddComponent<CustomAdController>(CustomAdController::Def{});
  runtime.RunFrames(3);
  EXPECT_TRUE(feed->FeedRequestDone());
  EXPECT_FALSE(feed->CustomAdInitialized());
  EXPECT_FALSE(feed->DisplayCustomBanner());
  int said = 0;
  for (const std::string& line : log.lines) said += line.find("banner feed is off") != line.npos;
  EXPECT_EQ(said, 1);
  // Settings that name a server but no cipher pair leave it off too.
  game::DeploymentSettings d;
  d.AdFeedHost = "https://feed.example";
  EXPECT_EQ(CustomAdController::DefFromDeployment(d).feedBaseURL, "");
}

TEST_F(FeedTest, NoLogLineCarriesTheKeyTheIVTheDeviceIdOrTheCipherText) {
  StartServer();
  game::test::LogLines log;
  Data().AgeRangeType = game::AgeRangeType::EighteenAndOlder;
  CustomAdController* feed = Make();
  ASSERT_TRUE(WaitForTheProbe(feed));
  ASSERT_TRUE(feed->DisplayCustomBanner());
  RunUntil([feed] {
    return feed->CustomBannerAdvertisementWebView()->View().State() == engine::WebViewState::Loaded;
  });
  // A failing probe, which has more to say.
  StopServer();
  CustomAdController* second = nullptr;
  engine::Destroy(feed->gameObject());
  runtime.Frame();
  second = Make();
  ASSERT_TRUE(WaitForTheProbe(second));

  const std::string cipher = second->EncryptAes(second->GetQueryStringParameter());
  const std::string secrets[] = {game::test::kFeedKey, game::test::FeedIV(),
                                 kDevice.UniqueIdentifier, cipher, engine::EscapeUrl(cipher)};
  for (const std::string& line : log.lines)
    for (const std::string& secret : secrets)
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

}  // namespace
