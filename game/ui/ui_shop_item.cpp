#include "game/ui/ui_shop_item.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/anim/looping_animator.h"
#include "game/progression/shop_controller.h"
#include "game/ui/ui_shop.h"

namespace game {

ShopItem::ShopItem(const Def& def)
    : _titleText(def.titleText),
      _itemImage(def.itemImage),
      _priceText(def.priceText),
      _priceTag(def.priceTag),
      _itemInfoText(def.itemInfoText),
      _lockObject(def.lockObject),
      _equippedObject(def.equippedObject),
      _equippedBadge(def.equippedBadge),
      _affordablePulse(def.affordablePulse),
      _punch(def.punch),
      _priceColor(def.priceColor),
      _shortPriceColor(def.shortPriceColor) {}

engine::Image* ShopItem::ItemImage() const {
  return _itemImage.Get();
}
engine::Text* ShopItem::ItemInfoText() const {
  return _itemInfoText.Get();
}
engine::GameObject* ShopItem::PriceTag() const {
  return _priceTag.Get();
}

void ShopItem::Awake() {
  _index = gameObject()->SiblingIndex();
}

void ShopItem::UpdateDisplay() {
  ShopController* shop = ShopController::Instance();
  const ShopItemData* item = shop ? shop->Item(_index) : nullptr;
  if (!item) return;
  if (engine::Text* t = _titleText.Get()) t->SetText(item->Title);
  if (engine::Image* i = _itemImage.Get()) i->SetSprite(item->Sprite);
  if (engine::Text* t = _priceText.Get()) {
    auto written = fmt::format_to_n(_priceBuffer, sizeof(_priceBuffer), "{}", shop->Price(_index));
    t->SetText(std::string_view(_priceBuffer, std::min(written.size, sizeof(_priceBuffer))));
  }
}

void ShopItem::UpdateItemInfoDisplay() {
  ShopController* shop = ShopController::Instance();
  if (!shop) return;
  const ShopController::ItemState state = shop->State(_index);
  const bool owned = state != ShopController::ItemState::Locked;
  if (engine::GameObject* tag = _priceTag.Get()) tag->SetActive(!owned);
  if (engine::GameObject* lock = _lockObject.Get()) lock->SetActive(!owned);
  const bool equipped = state == ShopController::ItemState::Equipped;
  if (engine::GameObject* frame = _equippedObject.Get()) frame->SetActive(equipped);
  if (engine::GameObject* badge = _equippedBadge.Get()) badge->SetActive(equipped);
  const bool affordable = shop->Coins() >= shop->Price(_index);
  if (engine::Text* t = _priceText.Get()) t->SetColor(affordable ? _priceColor : _shortPriceColor);
  if (LoopingAnimator* pulse = _affordablePulse.Get()) {
    if (!owned && affordable)
      pulse->StartAnimation();
    else
      pulse->StopAnimation();
  }
  if (engine::Text* t = _itemInfoText.Get()) {
    switch (state) {
      case ShopController::ItemState::Locked:
        t->SetText(kTapToPurchase);
        break;
      case ShopController::ItemState::Owned:
        t->SetText(kTapToEquip);
        break;
      case ShopController::ItemState::Equipped:
        t->SetText(kEquipped);
        break;
    }
  }
}

void ShopItem::Punch() {
  if (LoopingAnimator* punch = _punch.Get()) {
    // A second tap mid-spring starts it again from rest.
    punch->StopAnimation();
    punch->StartAnimation();
  }
}

void ShopItem::InteractItem() {
  if (UIShop* shop = UIShop::Instance()) shop->InteractItem(_index);
}

}  // namespace game
