// The shop screen as its builder makes it, opened from a stand-in main menu: the rows on a
// fresh save, a purchase then an equip through the rows' buttons, the failed-purchase notice
// and its video offer, and leaving the shop back on the first page.
#include "game/ui/ui_shop.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/scenes/screen_kit.h"
#include "game/scenes/screens.h"
#include "game/ui/snap_scroll.h"
#include "game/ui/ui_confirm.h"
#include "game/ui/ui_info.h"
#include "game/ui/ui_shop_item.h"
#include "tests/game/progression/shop_fixture.h"

namespace {

using game::UIShop;
using UIType = game::UIController::UIType;

// Builds the shop and the notice dialog over a plain main menu screen and plays through the rows'
// buttons. A tap on a row leads to a purchase, an equip or the failed-purchase notice, depending
// on the save; the tests then read the row's text and price tag, the coins, the train's look and
// the registry's active screen. Coins are set in the save before the shop is opened. The fixture
// is an ordinary object that each test creates for itself.
constexpr const char* kItems = "Canvas/UI Shop/Content/Shop Panel/Shelf/Shop Scroll/Shop Items/";

struct ShopScreen : game::test::ShopFixture {
  ShopScreen() {
    registry = canvasObject->AddComponent<game::UIController>();
    engine::GameObject* background = canvasObject->CreateChild("UI Background");
    game::ScreenContext context{canvasObject, registry, {}};
    // The background goes into the context before the screens are made, because the menu, the shop
    // and the dialog all receive this context's animator settings.
    context.animator.backgroundRect = game::kit::Fill(background);
    context.animator.backgroundButton = background->AddComponent<engine::Button>();
    registry->SetUIBackground(context.animator.backgroundRect, context.animator.backgroundButton);
    engine::GameObject* menu =
        game::kit::ScreenObject(canvasObject, "Main Menu", context.animator, nullptr);
    // A bare screen registered under the main menu's type is enough to give the shop something to
    // lie over and to return to.
    registry->RegisterScreen(menu->AddComponent<game::UIScreen>(UIType::MainMenu));
    game::BuildUIShop(context);
    game::BuildUIInfo(context);
    runtime.Frame();
    registry->Screen(UIType::MainMenu)->Display(false);
    shopScreen = UIShop::Instance();
  }

  void OpenShop() {
    registry->DisplayUIShop();
    RunFor(0.6);
  }
  // Rows are counted from 0, and an index past the end throws instead of reading outside the list.
  game::ShopItem* Row(int index) { return shopScreen->Rows().at(static_cast<std::size_t>(index)); }
  std::string Line(int index) { return std::string(Row(index)->ItemInfoText()->GetText()); }
  // The objects are numbered from 1, so Tap(1) presses "Shop Item (2)", the same item as Row(1).
  void Tap(int index) {
    engine::GameObject* o =
        runtime.FindObject(kItems + std::string("Shop Item (") + std::to_string(index + 1) + ")");
    ASSERT_NE(o, nullptr);
    o->GetComponent<engine::Button>()->Press();
  }
  // Gives null only when no such object is found; a hidden button is still returned, so tests can
  // ask whether it is active.
  engine::Button* Offer() {
    engine::GameObject* o = runtime.FindObject("Canvas/UI Info/Content/Panel/Watch Video Button");
    return o ? o->GetComponent<engine::Button>() : nullptr;
  }

  game::UIController* registry = nullptr;
  UIShop* shopScreen = nullptr;
};

TEST(UIShopTest, AFreshSaveShowsTheFirstItemWornAndEveryOtherForSale) {
  ShopScreen f;
  f.OpenShop();
  ASSERT_EQ(f.shopScreen->Rows().size(), 50u);
  EXPECT_EQ(f.Line(0), "EQUIPPED");
  EXPECT_FALSE(f.Row(0)->PriceTag()->ActiveSelf());
  for (int i = 1; i < 50; ++i) {
    EXPECT_EQ(f.Line(i), "TAP TO PURCHASE") << i;
    EXPECT_TRUE(f.Row(i)->PriceTag()->ActiveSelf()) << i;
  }
  // The second item costs 25, the price on which the coin amounts of the next two tests rest.
  auto* price = f.runtime.FindObject(std::string(kItems) + "Shop Item (2)/Card/Price Tag/Price");
  EXPECT_EQ(price->GetComponent<engine::Text>()->GetText(), "25");
  EXPECT_EQ(f.Events(), std::vector<std::string>{"UIShop"});
}

TEST(UIShopTest, ATapBuysTheItemAndASecondTapPutsItOn) {
  ShopScreen f;
  // Exactly the price, so the purchase must succeed and leave 25 - 25 = 0.
  f.Data().Coin = 25;
  f.OpenShop();
  f.Tap(1);
  EXPECT_EQ(f.Data().Coin, 0);
  EXPECT_EQ(f.Line(1), "TAP TO EQUIP");
  EXPECT_FALSE(f.Row(1)->PriceTag()->ActiveSelf());
  // Buying does not equip: the first item stays on and the train keeps its look until the second
  // tap.
  EXPECT_EQ(f.Line(0), "EQUIPPED");
  EXPECT_EQ(f.TrainLook(), "train/train_skin_01");

  f.Tap(1);
  EXPECT_EQ(f.Line(1), "EQUIPPED");
  // Only one item is worn at a time, so the former one goes back to being owned and ready to
  // equip.
  EXPECT_EQ(f.Line(0), "TAP TO EQUIP");
  EXPECT_EQ(f.TrainLook(), "train/train_skin_02");
  EXPECT_EQ(f.registry->ActiveUI(), UIType::Shop);
}

TEST(UIShopTest, ACoinShortOpensTheFailedPurchaseNoticeAndChangesNothing) {
  ShopScreen f;
  // One coin below the price, the nearest amount that has to be refused.
  f.Data().Coin = 24;
  f.OpenShop();
  f.Tap(1);
  EXPECT_EQ(f.registry->ActiveUI(), UIType::Info);
  EXPECT_EQ(game::UIInfo::Instance()->Info(), game::UIInfo::InfoType::FailedShopItemPurchase);
  EXPECT_EQ(f.Data().Coin, 24);
  EXPECT_EQ(f.Line(1), "TAP TO PURCHASE");
  // No video can be offered here: OK stands alone.
  ASSERT_NE(f.Offer(), nullptr);
  EXPECT_FALSE(f.Offer()->gameObject()->ActiveSelf());
}

TEST(UIShopTest, TheNoticeOffersAVideoForCoinsWhenOneCanPlay) {
  ShopScreen f;
  int videos = 0;
  // Giving the hook a function is what makes the offer appear. It is set before the tap, as the
  // notice opened by that tap decides whether to show the button.
  game::ConfirmHooks::Get().displayCurrencyVideo = [&videos] { ++videos; };
  f.OpenShop();
  f.Tap(1);
  ASSERT_TRUE(f.Offer()->gameObject()->ActiveSelf());
  f.Offer()->Press();
  EXPECT_EQ(videos, 1);
  // Taking the offer also closes the notice, which leaves the shop on top.
  EXPECT_EQ(f.registry->ActiveUI(), UIType::Shop);
}

TEST(UIShopTest, LeavingTheShopOpensItOnTheFirstItemNextTime) {
  ShopScreen f;
  f.OpenShop();
  auto* snap = f.runtime.FindObject("Canvas/UI Shop/Content/Shop Panel/Shelf/Shop Scroll")
                   ->GetComponent<game::UIScrollRectSnapScroll>();
  snap->NextPage();
  snap->NextPage();
  // Lets the movement over two pages, from 0 to 2, finish before the page is read.
  f.RunFor(0.5);
  ASSERT_EQ(snap->CurrentPage(), 2);
  f.registry->UIHide();
  EXPECT_EQ(f.registry->ActiveUI(), UIType::MainMenu);
  // No time has run since the shop was hidden, so the page and the content's position are set back
  // at once and not scrolled back.
  EXPECT_EQ(snap->CurrentPage(), 0);
  auto* content = snap->GetComponent<engine::ScrollRect>()->Content();
  EXPECT_EQ(content->AnchoredPosition(), snap->PagePositions().front());
}

}  // namespace
