// The whole game on a headless runtime, played by the bot from a save with coins to spend:
// on the main menu it goes into the shop, buys the cheapest item it can pay for and puts it
// on, all by tapping the screens' buttons, and the train in the run wears it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/platform/files.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/debug/autoplay_bot.h"
#include "game/frame/save_game_format.h"
#include "game/progression/shop_controller.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/game_world.h"
#include "game/scenes/scenes.h"
#include "game/ui/ui_controller.h"
#include "game/world/train_controller.h"
#include "tests/game/frame/temp_folder.h"

namespace {

TEST(ShopBotTest, TheBotBuysAnItemItCanPayForAndPutsItOnThroughTheButtons) {
  ::test::TempFolder folder;
  engine::SetLogEchoLevel(engine::LogLevel::Error);
  ASSERT_TRUE(engine::SetDataFolder(folder.path()));
  game::SaveGameData saved;
  saved.Coin = 28;  // the second item costs 25, the third 30
  saved.GamePlayCounter = 1;
  saved.AgeRangeType = game::AgeRangeType::EighteenAndOlder;  // a returning player: no age gate
  std::ofstream(folder / "GameData.dat") << game::SerializeWithDigest(saved);

  engine::Random::Seed(5);
  engine::Runtime rt{{.headless = true}};
  game::InstallGameSystems(rt, {.input = true});
  game::SceneOptions options;
  options.Templates = game::WorldTemplates();
  options.ContentStages.push_back([](engine::Scene& s) {
    game::BuildGameWorld(s);
    engine::CreateObject("Autoplay Bot")->AddComponent<game::AutoplayBot>();
  });
  auto status = game::RegisterScenes(rt, options);

  // The logo, the menu, the shop's pages and taps, then the run.
  for (int i = 0; i < 60 * 20; ++i) {
    rt.Frame();
    game::UIController* ui = game::UIController::Instance();
    if (ui && ui->ActiveUI() == game::UIController::UIType::Game) break;
  }
  ASSERT_FALSE(status->Failed) << status->Message;
  game::ShopController* shop = game::ShopController::Instance();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->State(1), game::ShopController::ItemState::Equipped);
  EXPECT_EQ(shop->State(2), game::ShopController::ItemState::Locked);
  EXPECT_EQ(shop->Coins(), 3);
  game::TrainController* train = game::TrainController::Instance();
  ASSERT_NE(train, nullptr);
  const engine::Sprite* look = train->GetComponent<engine::SpriteRenderer>()->GetSprite();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->name, "train/train_skin_02");
  EXPECT_EQ(game::UIController::Instance()->ActiveUI(), game::UIController::UIType::Game);
}

}  // namespace
