// The shop screen: a panel with the balance, a strip of item cards that snaps one card into
// the middle (its neighbours stay in view on either side), page buttons and a page count.
// Each card is one page of the snap scroll and one ShopItem row; the whole card is its
// button.
#include <string>

#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/anim/scale_animators.h"
#include "game/frame/asset_controller.h"
#include "game/scenes/screen_kit.h"
#include "game/scenes/screens.h"
#include "game/ui/snap_scroll.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_shop.h"
#include "game/ui/ui_shop_coins.h"
#include "game/ui/ui_shop_item.h"

namespace game {

namespace {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;
using kit::Img;
using kit::Label;
using kit::Rect;

constexpr Vec2 kPanelSize{1220.f, 650.f};
constexpr float kCardsInView = 3.f;
constexpr Vec2 kPageSize{340.f, 400.f};  // one card and its margin; the snap's page
constexpr float kCardInset = 12.f;
constexpr float kStripY = -18.f;

const engine::Color kShortPrice = engine::Color::FromBytes(236, 128, 102);
const engine::Color kHint = kit::kInk.WithAlpha(0.75f);

// The card art is drawn at its own scale: it is made at the size it is shown.
engine::Image* CardArt(GameObject* o, std::string_view sprite) {
  engine::Image* i = kit::Sliced(o, sprite, 36.f);
  i->SetPixelsPerUnitMultiplier(1.f);
  return i;
}

// One card: the page's object carries the row and its button; the gold frame behind the card
// shows while the item is worn.
void BuildCard(GameObject* content, int index) {
  GameObject* page = content->CreateChild("Shop Item (" + std::to_string(index + 1) + ")");
  Rect(page, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, kPageSize);

  GameObject* frame = page->CreateChild("Equipped Frame");
  kit::Fill(frame, kCardInset - 8.f);
  CardArt(frame, "ui/shop_card_frame")->SetRaycastTarget(false);

  GameObject* card = page->CreateChild("Card");
  kit::Fill(card, kCardInset);
  engine::Image* face = CardArt(card, "ui/shop_card");

  GameObject* title = card->CreateChild("Title");
  Rect(title, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -22.f}, {280.f, 44.f});
  engine::Text* titleText = Label(title, TextAnchor::MiddleCenter, 30.f, kit::kGold);

  GameObject* art = card->CreateChild("Item Image");
  // The skins are drawn 5 wide by 2 high; the image keeps that shape.
  Rect(art, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 48.f}, {280.f, 112.f});
  engine::Image* image = Img(art, "train/train_skin_01");
  image->SetRaycastTarget(false);

  GameObject* tag = card->CreateChild("Price Tag");
  Rect(tag, {0.5f, 0.f}, {0.5f, 0.5f}, {0.f, 112.f}, {200.f, 56.f});
  GameObject* lock = tag->CreateChild("Lock");
  Rect(lock, {0.5f, 0.5f}, {0.5f, 0.5f}, {-92.f, 0.f}, {40.f, 40.f});
  Img(lock, "ui/lock")->SetRaycastTarget(false);
  GameObject* coin = tag->CreateChild("Coin");
  Rect(coin, {0.5f, 0.5f}, {0.5f, 0.5f}, {-44.f, 0.f}, {48.f, 48.f});
  Img(coin, "ui/coin")->SetRaycastTarget(false);
  GameObject* price = tag->CreateChild("Price");
  Rect(price, {0.5f, 0.5f}, {0.f, 0.5f}, {-12.f, 0.f}, {120.f, 56.f});
  engine::Text* priceText = Label(price, TextAnchor::MiddleLeft, 40.f);

  GameObject* ribbon = card->CreateChild("Equipped Ribbon");
  Rect(ribbon, {0.5f, 0.f}, {0.5f, 0.5f}, {0.f, 50.f}, {250.f, 66.f});
  Img(ribbon, "ui/ribbon")->SetRaycastTarget(false);

  GameObject* info = card->CreateChild("Item Info");
  Rect(info, {0.5f, 0.f}, {0.5f, 0.5f}, {0.f, 56.f}, {280.f, 40.f});
  engine::Text* infoText = Label(info, TextAnchor::MiddleCenter, 24.f);

  // A price in reach breathes; the card springs when it is bought or put on.
  auto* pulse = tag->AddComponent<UIRectScaleAnimator>();
  pulse->SetAnimationScale({1.12f, 1.12f});
  pulse->SetDuration(0.35f);
  pulse->SetNextAnimationDelay(0.5f);
  auto* punch = card->AddComponent<UIRectPunchScaleAnimator>();
  punch->SetAnimationPunchScale({0.08f, 0.08f, 0.f});
  punch->SetDuration(0.35f);
  punch->SetRepeat(false);

  ShopItem::Def def;
  def.affordablePulse = pulse;
  def.punch = punch;
  def.titleText = titleText;
  def.itemImage = image;
  def.priceText = priceText;
  def.priceTag = tag;
  def.itemInfoText = infoText;
  def.lockObject = lock;
  def.equippedObject = frame;
  def.equippedBadge = ribbon;
  def.priceColor = kit::kInk;
  def.shortPriceColor = kShortPrice;
  auto* row = page->AddComponent<ShopItem>(def);
  auto* button = page->AddComponent<engine::Button>();
  button->SetTargetGraphic(face);
  button->onClick.AddListener([row] { row->InteractItem(); });
}

// A round page button with a chevron; the previous one is the next one mirrored.
engine::Button* PageButton(GameObject* panel, std::string_view name, float x, bool back,
                           engine::Image** chevron) {
  engine::Button* b =
      kit::IconButton(panel, name, "ui/icon_next", {0.5f, 0.5f}, {x, kStripY}, 84.f);
  GameObject* icon = b->gameObject()->Child(0);
  if (back) icon->transform().SetLocalScale({-1.f, 1.f, 1.f});
  *chevron = icon->GetComponent<engine::Image>();
  return b;
}

}  // namespace

void BuildUIShop(const ScreenContext& context) {
  const AssetController* assets = AssetController::Instance();
  UIShop::Def def;
  if (assets && assets->IsLoaded()) {
    def.lastShopItemType = assets->ShopItemAsset().LastShopItemType;
    def.shopItemDisplay = assets->ShopItemAsset().ShopItemDisplay;
  }

  GameObject* content = nullptr;
  GameObject* screen = kit::ScreenObject(context.canvas, "UI Shop", context.animator, &content);
  GameObject* panel = kit::Panel(content, "Shop Panel", "SHOP", {0.f, 0.f}, kPanelSize);

  // The balance, top left.
  GameObject* balance = panel->CreateChild("Balance");
  Rect(balance, {0.f, 1.f}, {0.f, 0.5f}, {48.f, -46.f}, {240.f, 56.f});
  GameObject* coin = balance->CreateChild("Coin");
  Rect(coin, {0.f, 0.5f}, {0.f, 0.5f}, {}, {52.f, 52.f});
  Img(coin, "ui/coin")->SetRaycastTarget(false);
  GameObject* amount = balance->CreateChild("Amount");
  Rect(amount, {0.f, 0.5f}, {0.f, 0.5f}, {64.f, 0.f}, {176.f, 56.f});
  auto* counter = amount->AddComponent<ShopCoinCounter>();
  counter->Bind(Label(amount, TextAnchor::MiddleLeft, 38.f, kit::kGold));

  engine::Button* close =
      kit::IconButton(panel, "Close Button", "ui/icon_close", {1.f, 1.f}, {-26.f, -26.f}, 88.f);
  close->onClick.AddListener([] {
    if (UIController* ui = UIController::Instance()) ui->UIHide();
  });

  // The strip: three pages wide and clipped, with the snap scroll's own view one page wide in
  // its middle, so the cards beside the one in view show (and take taps) too.
  GameObject* strip = panel->CreateChild("Shelf");
  Rect(strip, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, kStripY},
       {kPageSize.x * kCardsInView, kPageSize.y});
  strip->AddComponent<engine::RectMask>();
  GameObject* view = strip->CreateChild("Shop Scroll");
  Rect(view, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, kPageSize);
  // Catches drags that start between the cards.
  Img(view, "ui/white", engine::Color(1.f, 1.f, 1.f, 0.f));
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->horizontal = true;
  scroll->vertical = false;
  GameObject* items = view->CreateChild("Shop Items");
  auto* itemsRect = Rect(items, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {0.f, 0.f});
  itemsRect->SetAnchors({0.5f, 0.f}, {0.5f, 1.f});
  scroll->SetContent(itemsRect);
  for (int i = 0; i <= static_cast<int>(def.lastShopItemType); ++i) BuildCard(items, i);

  UIScrollRectSnapScroll::Def snapDef;
  snapDef.previousPageButton = PageButton(panel, "Previous Page Button", -kPanelSize.x / 2.f + 52.f,
                                          true, &snapDef.previousPageButtonChildImage);
  snapDef.nextPageButton = PageButton(panel, "Next Page Button", kPanelSize.x / 2.f - 52.f, false,
                                      &snapDef.nextPageButtonChildImage);
  auto* snap = view->AddComponent<UIScrollRectSnapScroll>(snapDef);
  snapDef.previousPageButton->onClick.AddListener([snap] { snap->PreviousPage(); });
  snapDef.nextPageButton->onClick.AddListener([snap] { snap->NextPage(); });

  GameObject* page = panel->CreateChild("Page");
  Rect(page, {0.5f, 0.f}, {0.5f, 0.5f}, {0.f, 62.f}, {300.f, 40.f});
  engine::Text* pageText = Label(page, TextAnchor::MiddleCenter, 28.f, kHint);

  def.shopItemContainer = items;
  def.snapScroll = snap;
  def.pageText = pageText;
  // The Custom display stands the item's own look in the world.
  def.customObject = [](int k, GameObject* parent) -> GameObject* {
    const AssetController* a = AssetController::Instance();
    const ShopItemData* item =
        a ? a->ShopItemAsset().ShopItemDictionary.Find(static_cast<ShopItemType>(k)) : nullptr;
    if (!item) return nullptr;
    GameObject* o =
        parent->CreateChild(item->ObjectTemplate.empty() ? item->Title : item->ObjectTemplate);
    o->AddComponent<engine::SpriteRenderer>()->SetSprite(item->Sprite);
    return o;
  };
  auto* shop = screen->AddComponent<UIShop>(std::move(def));
  if (context.ui) context.ui->RegisterScreen(shop);
}

}  // namespace game
