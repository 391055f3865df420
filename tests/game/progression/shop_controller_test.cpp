// The shop's rules: item states on a fresh save, buying with exact coins and equipping, the
// analytics names of successive purchases, the game reset's shop step, the train's look at
// once and after a restart, and what the state dump reports.
#include "game/progression/shop_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dump/state_dump.h"
#include "tests/game/progression/shop_fixture.h"

namespace {

using game::ShopController;
using game::test::ShopFixture;
using Outcome = ShopController::Outcome;
using State = ShopController::ItemState;

// Items are addressed from zero, while the sprites count from one: item 0 wears train_skin_01,
// item 5 train_skin_06. The valid indices are therefore 0 to 49.
TEST(ShopControllerTest, AFreshSaveOwnsAndWearsTheFirstItemOnly) {
  ShopFixture f;
  EXPECT_EQ(f.shop->ItemCount(), 50);
  EXPECT_EQ(f.shop->State(0), State::Equipped);
  for (int i = 1; i < 50; ++i) EXPECT_EQ(f.shop->State(i), State::Locked) << i;
  EXPECT_EQ(f.shop->OwnedCount(), 1);
  EXPECT_EQ(f.TrainLook(), "train/train_skin_01");
}

// One row of the tap table. The fields from coins to tapped set up the state and the tap, the rest
// are what must hold afterwards. Rows are filled by position, so a new field has to be added to
// every row in the same place.
struct TapCase {
  const char* name;
  int coins;
  std::vector<int> owned;  // besides item 0
  int equipped;
  int tapped;
  Outcome outcome;
  int coinsAfter;
  bool ownedAfter;
  int equippedAfter;
  // Whether the tap may cause the save file to be written; a refused tap must leave it alone.
  bool saved;
};

class ShopTapTest : public ::testing::TestWithParam<TapCase> {};

TEST_P(ShopTapTest, ChangesExactlyWhatTheTapPays) {
  const TapCase& c = GetParam();
  ShopFixture f;
  f.Data().Coin = c.coins;
  // The state goes straight into the save data, past the controller, so the train keeps the first
  // skin the fixture gave it whatever c.equipped says.
  for (int i : c.owned) f.Data().OwnShopItemArray[static_cast<std::size_t>(i)] = true;
  f.Data().CurrentEquippedShopItem = c.equipped;
  // Counted after the row's own items are in, so only a purchase by the tap can raise it:
  // EquipOwned starts and ends at 2.
  const int ownedBefore = f.shop->OwnedCount();

  EXPECT_EQ(f.shop->InteractItem(c.tapped), c.outcome);
  f.Settle();
  EXPECT_EQ(f.Data().Coin, c.coinsAfter);
  EXPECT_EQ(f.shop->Owns(c.tapped), c.ownedAfter);
  EXPECT_EQ(f.Data().CurrentEquippedShopItem, c.equippedAfter);
  EXPECT_EQ(f.shop->OwnedCount(), ownedBefore + (c.outcome == Outcome::Bought ? 1 : 0));
  // The fixture zeroes the counter after its own first save, and Settle() has drained the
  // background writer, so any write counted here comes from the tap.
  EXPECT_EQ(f.writes > 0, c.saved);
  // Only equipping changes the look; a purchase leaves it as it was.
  const std::string look = f.shop->Item(c.equippedAfter)->Sprite;
  if (c.outcome == Outcome::Equipped) {
    EXPECT_EQ(f.TrainLook(), look);
  } else {
    // This holds for AlreadyOwnedAndWorn too: the save names item 2, but no tap equipped it, so
    // the sprite never changed.
    EXPECT_EQ(f.TrainLook(), "train/train_skin_01");
  }
}

// Item 1 costs 25 and item 2 costs 30, so 25 coins buy item 1 and leave 0, while 24 are refused
// and stay 24. Taps at 50 and -1 sit just outside the range on either side, with 900 coins so that
// money cannot be the reason for refusal.
INSTANTIATE_TEST_SUITE_P(
    Taps, ShopTapTest,
    ::testing::Values(
        TapCase{"PriceEqualToCoins", 25, {}, 0, 1, Outcome::Bought, 0, true, 0, true},
        TapCase{"OneCoinShort", 24, {}, 0, 1, Outcome::NotEnoughCoins, 24, false, 0, false},
        TapCase{"AlreadyOwnedAndWorn", 40, {2}, 2, 2, Outcome::AlreadyEquipped, 40, true, 2, false},
        TapCase{"EquipOwned", 40, {2}, 0, 2, Outcome::Equipped, 40, true, 2, true},
        TapCase{"EquipNotOwnedBuysInstead", 30, {}, 0, 2, Outcome::Bought, 0, true, 0, true},
        TapCase{
            "EquipNotOwnedWithoutCoins", 0, {}, 0, 2, Outcome::NotEnoughCoins, 0, false, 0, false},
        TapCase{"PastTheLastItem", 900, {}, 0, 50, Outcome::Unavailable, 900, false, 0, false},
        TapCase{"BeforeTheFirstItem", 900, {}, 0, -1, Outcome::Unavailable, 900, false, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShopControllerTest, ANegativePriceIsChargedAsNothing) {
  // A data slip must not pay the player for buying.
  ShopFixture f;
  // ShopItem4 is index 3. Subtracting its price of -10 unchecked would turn 5 coins into 15.
  f.assets->ShopItemAsset().ShopItemDictionary[game::ShopItemType::ShopItem4].Price = -10;
  f.Data().Coin = 5;
  EXPECT_EQ(f.shop->InteractItem(3), Outcome::Bought);
  EXPECT_EQ(f.Data().Coin, 5);
}

TEST(ShopControllerTest, TheSecondAndLaterPurchasesAreReportedAsMultiple) {
  ShopFixture f;
  f.Data().Coin = 1000;
  for (int item : {1, 2, 3}) ASSERT_EQ(f.shop->InteractItem(item), Outcome::Bought);
  // Comparing the whole list also fixes the order and rules out extra events, one per purchase.
  EXPECT_EQ(f.Events(), (std::vector<std::string>{"UIShopItemBought", "UIShopItemMultipleBought",
                                                  "UIShopItemMultipleBought"}));
}

TEST(ShopControllerTest, TheGameResetPutsTheFirstLookBackOnWhileTheControllerLives) {
  ShopFixture f;
  f.Data().Coin = 100;
  ASSERT_EQ(f.shop->InteractItem(5), Outcome::Bought);
  ASSERT_EQ(f.shop->InteractItem(5), Outcome::Equipped);
  ASSERT_EQ(f.TrainLook(), "train/train_skin_06");

  // The reset is called on the save data, not on the shop; the look changes through the
  // EquipShopItem step checked below.
  f.Data().ResetGame();
  EXPECT_EQ(f.TrainLook(), "train/train_skin_01");
  EXPECT_EQ(f.shop->State(5), State::Locked);
  EXPECT_EQ(f.shop->State(0), State::Equipped);

  // Once the controller is gone the step must be empty, or a later reset would call into a
  // destroyed object.
  f.runtime.Destroy(f.shop->gameObject());
  f.runtime.Frame();
  EXPECT_FALSE(game::SaveGameResetSteps().EquipShopItem);
}

TEST(ShopControllerTest, TheTrainWearsTheBoughtLookAfterARestart) {
  game::test::ShopFolder folder;
  {
    // The fixture points the data folder at its own, so the outer folder has to be set again after
    // this scope, before the second SaveGameController is created.
    ShopFixture f;
    f.Data().Coin = 30;
    ASSERT_EQ(f.shop->InteractItem(2), Outcome::Bought);
    ASSERT_EQ(f.shop->InteractItem(2), Outcome::Equipped);
    f.Settle();
    // Settle() comes first so that the copied file holds both the purchase and the equipping.
    std::filesystem::copy_file(f.folder / "GameData.dat", folder.folder / "GameData.dat");
  }
  (void)engine::SetDataFolder(folder.folder.path());
  engine::Runtime runtime{{.headless = true}};
  auto* services = runtime.CreateObject("Services");
  services->AddComponent<game::SaveGameController>();
  ASSERT_EQ(services->AddComponent<game::AssetController>()->LoadAll(), std::nullopt);
  runtime.CreateObject("Shop Controller")->AddComponent<ShopController>();
  engine::GameObject* train = runtime.CreateObject("Train");
  auto* sprite = train->AddComponent<engine::SpriteRenderer>();
  // Starting from the first skin means that only the saved item 2 can produce train_skin_03.
  sprite->SetSprite("train/train_skin_01");
  train->AddComponent<game::TrainController>();
  runtime.Frame();
  ASSERT_NE(sprite->GetSprite(), nullptr);
  EXPECT_EQ(sprite->GetSprite()->name, "train/train_skin_03");
}

TEST(ShopControllerTest, ReportsTheWornItemTheOwnedItemsAndTheCoins) {
  ShopFixture f;
  f.Data().Coin = 70;
  ASSERT_EQ(f.shop->InteractItem(2), Outcome::Bought);
  ASSERT_EQ(f.shop->InteractItem(2), Outcome::Equipped);
  nlohmann::json dump = engine::StateDump::Collect();
  EXPECT_EQ(dump["equippedItem"], 2);
  // Item 0 is listed although it was never bought, and the coins are 70 - 30 = 40.
  EXPECT_EQ(dump["ownedItems"], nlohmann::json::array({0, 2}));
  EXPECT_EQ(dump["coins"], 40);
}

}  // namespace
