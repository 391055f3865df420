#pragma once
// One row of the shop: an item's title, its look, its price tag and a state line, with a
// button that buys or equips it. The row's item is its sibling position under the shop's
// row container, taken when it wakes. It reads everything from the shop controller, so a
// row refreshed after any change shows the truth:
//   not owned: price tag shown, "TAP TO PURCHASE", the lock on, the price in the warning
//              shade while the balance falls short;
//   owned:     price tag hidden, "TAP TO EQUIP";
//   equipped:  price tag hidden, "EQUIPPED", the gold frame and badge on.
// A price the balance covers pulses; Punch() springs the card when it is bought or equipped.
// Main thread only.
#include <cstddef>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class LoopingAnimator;

class ShopItem : public engine::Component {
 public:
  static constexpr const char* kEquipped = "EQUIPPED";
  static constexpr const char* kTapToEquip = "TAP TO EQUIP";
  static constexpr const char* kTapToPurchase = "TAP TO PURCHASE";

  // The builder's parts; any may be null.
  struct Def {
    engine::Text* titleText = nullptr;
    engine::Image* itemImage = nullptr;
    engine::Text* priceText = nullptr;
    engine::GameObject* priceTag = nullptr;  // shown while the item is not owned
    engine::Text* itemInfoText = nullptr;
    engine::GameObject* lockObject = nullptr;      // shown while not owned
    engine::GameObject* equippedObject = nullptr;  // shown while equipped
    engine::GameObject* equippedBadge = nullptr;   // shown while equipped
    engine::Color priceColor = engine::Color::White();
    engine::Color shortPriceColor = engine::Color::White();  // the balance does not cover it
    LoopingAnimator* affordablePulse = nullptr;  // on the price tag: runs while affordable
    LoopingAnimator* punch = nullptr;            // on the card: one spring per Punch()
  };

  ShopItem() = default;
  explicit ShopItem(const Def& def);

  void Awake() override;

  // Title, sprite and price from the item's record.
  void UpdateDisplay();
  // State line, price tag, lock and frame from the save.
  void UpdateItemInfoDisplay();
  // The row's button: buy or equip through the shop screen.
  void InteractItem();
  // The card springs once: it was just bought or put on.
  void Punch();

  int Index() const { return _index; }
  engine::Image* ItemImage() const;
  engine::Text* ItemInfoText() const;
  engine::GameObject* PriceTag() const;

 private:
  engine::Ref<engine::Text> _titleText;
  engine::Ref<engine::Image> _itemImage;
  engine::Ref<engine::Text> _priceText;
  engine::Ref<engine::GameObject> _priceTag;
  engine::Ref<engine::Text> _itemInfoText;
  engine::Ref<engine::GameObject> _lockObject;
  engine::Ref<engine::GameObject> _equippedObject;
  engine::Ref<engine::GameObject> _equippedBadge;
  engine::Ref<LoopingAnimator> _affordablePulse;
  engine::Ref<LoopingAnimator> _punch;
  engine::Color _priceColor;
  engine::Color _shortPriceColor;
  int _index = 0;
  char _priceBuffer[16] = {};
};

}  // namespace game
