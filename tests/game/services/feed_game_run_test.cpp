// The whole game, headless with its renderer, against the local feed server serving the
// sample game list: the banner probe arrives with a record the server reads as the five
// fields, and the first main menu slides in the cross-promotion button with the downloaded
// icon. The last frame is kept as feed-main-menu.png beside the test binary.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/backend/backend.h"
#include "engine/core/asset_path.h"
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/platform/network.h"
#include "engine/render/render_system.h"
#include "feed_server.h"
#include "game/frame/save_game_format.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/game_world.h"
#include "game/scenes/scenes.h"
#include "game/services/cross_promotion.h"
#include "game/services/custom_ad_controller.h"
#include "game/services/ui_rect_web_view.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_marketing_controller.h"
#include "game/world/world_controller.h"
#include "tests/game/frame/temp_folder.h"
#include "tests/game/services/feed_fixture.h"

namespace {

// The source tree's sample, beside the game's assets.
std::filesystem::path SampleFolder() {
  return (engine::AssetRoot() / "..").lexically_normal() / "tools" / "feedserver" / "sample";
}

TEST(FeedGameRun, TheMainMenuShowsTheOtherGameAndTheServerReadsTheRecord) {
  if (!engine::IsNetworkReachable()) GTEST_SKIP() << "the platform reports no network";
  ASSERT_TRUE(std::filesystem::exists(SampleFolder() / "games.json")) << SampleFolder();
  engine::SetLogEchoLevel(engine::LogLevel::Error);

  feedserver::FeedServerOptions serverOptions;
  serverOptions.dataFolder = SampleFolder();
  serverOptions.cipher =
      *feedserver::FeedCipher::FromText(game::test::kFeedKey, game::test::FeedIV());
  feedserver::FeedServer server(std::move(serverOptions));
  std::string why;
  ASSERT_TRUE(server.Start(&why)) << why;

  // An adult's save from an earlier session: no age question stands in the way.
  ::test::TempFolder data;
  ASSERT_TRUE(engine::SetDataFolder(data.path()));
  game::SaveGameData saved;
  saved.AgeRangeType = game::AgeRangeType::EighteenAndOlder;
  ::test::WriteFile(data / "GameData.dat", game::SerializeWithDigest(saved));

  std::string error;
  auto backend = engine::Backend::Create({.headless = true}, &error);
  ASSERT_TRUE(backend) << error;
  engine::Runtime rt({.headless = true});
  backend->Install(rt);
  game::InstallGameSystems(rt, {.input = false});
  game::SceneOptions options;
  options.Deployment.AdFeedHost = server.BaseUrl();
  options.Deployment.AndroidFeedId = 5;
  options.Deployment.FeedKey = game::test::kFeedKey;
  options.Deployment.FeedIV = game::test::FeedIV();
  options.Templates = game::WorldTemplates();
  options.ContentStages.push_back([](engine::Scene& s) { game::BuildGameWorld(s); });
  auto status = game::RegisterScenes(rt, options);

  // Real time for the requests, game time for the logo and the slide.
  auto marketing = [] { return game::UIMarketingController::Instance(); };
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end &&
         !(marketing() && marketing()->CrossPromotionDisplayed())) {
    rt.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(status->Failed) << status->Message;
  ASSERT_TRUE(marketing() && marketing()->CrossPromotionDisplayed());
  rt.RunSeconds(1.0);  // the slide and a punch

  EXPECT_EQ(game::UIController::Instance()->ActiveUI(), game::UIController::UIType::MainMenu);
  EXPECT_EQ(marketing()->PidList(), (std::vector<std::int32_t>{3, 7}));  // 5 is the game itself
  EXPECT_EQ(marketing()->CrossPromotionButton()->IconWidth(), 128);
  EXPECT_FLOAT_EQ(marketing()->CrossPromotionRect()->AnchoredPosition().x, -8.f);

  // The probe and the web view's page load each carried the record.
  ASSERT_TRUE(game::CustomAdController::Instance());
  EXPECT_TRUE(game::CustomAdController::Instance()->CustomAdInitialized());
  ASSERT_GE(server.Records().size(), 1u);
  const feedserver::FeedRecord record = server.Records()[0];
  EXPECT_EQ(record.FeedId, "5");
  std::string product = engine::ProductName();
  for (char& c : product) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(record.ProductName, product);
  EXPECT_EQ(record.Model, engine::DeviceModel());
  EXPECT_EQ(record.DeviceId, engine::DeviceUniqueIdentifier());
  EXPECT_EQ(server.BadRecords(), 0);

  engine::RenderSystem* render = backend->Render();
  const std::filesystem::path shot = engine::ExecutableDirectory() / "feed-main-menu.png";
  render->RequestScreenshot(shot);
  render->DrawFrame();
  EXPECT_TRUE(std::filesystem::exists(shot));

  // The web banner as the ad controller would show it: the server's page, drawn on top.
  game::CustomAdController* feed = game::CustomAdController::Instance();
  ASSERT_TRUE(feed->DisplayCustomBanner());
  engine::WebView& view = feed->CustomBannerAdvertisementWebView()->View();
  end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end && !view.HasImage()) {
    rt.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(view.HasImage());
  EXPECT_TRUE(game::UIController::Instance()->customAdDisplaying());
  rt.Frame();
  render->RequestScreenshot(shot.parent_path() / "feed-web-banner.png");
  render->DrawFrame();
}

}  // namespace
