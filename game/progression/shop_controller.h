#pragma once
// The shop's rules over the save record and the shop-item data: which items the player owns,
// which one the train wears, and buying or equipping an item with coins. The shop screen
// (UIShop) shows them and forwards its taps here; the bot and the tests ask here too.
//   - Item 0 is everyone's from the start; exactly one owned item is equipped at a time.
//   - A purchase takes exactly the price in coins (through the game services, which count
//     the coins down and write the save file) and does not equip: a second tap does.
//   - Ownership is only granted here, and cleared by the game reset.
//   - It survives scene loads; while it is the instance it is the game reset's shop step
//     (the equipped look put back on) and reports equippedItem, ownedItems and coins to the
//     state dump.
// Nothing throws: an item without a record, or no save store, changes nothing.
// Main thread only.
#include <string_view>

#include "engine/dump/state_dump.h"
#include "game/frame/shop_item_asset.h"
#include "game/frame/singleton_component.h"

namespace game {

struct SaveGameData;

class ShopController : public SingletonComponent<ShopController> {
 public:
  enum class ItemState { Locked, Owned, Equipped };
  // What a tap on an item did.
  enum class Outcome {
    Bought,           // now owned, coins taken
    Equipped,         // now worn by the train, saved
    AlreadyEquipped,  // nothing changed
    NotEnoughCoins,   // nothing changed
    Unavailable,      // no such item, or no save store: nothing changed
  };

  // Seconds the coin counter takes to count a purchase down.
  static constexpr float kCoinCountDuration = 0.2f;

  void Awake() override;
  void OnInstanceDestroy() override;

  // Items the shop sells: 0 to the data's last item (0 without the data).
  int ItemCount() const;
  // The item's record; null outside the shop or without the data.
  const ShopItemData* Item(int index) const;
  // The price as the shop charges it: never below 0.
  int Price(int index) const;
  ItemState State(int index) const;
  bool Owns(int index) const;
  // Owned items, item 0 included.
  int OwnedCount() const;
  int EquippedItem() const;
  int Coins() const;
  // Not owned, and the balance covers the price.
  bool CanBuy(int index) const;

  // A tap on the item: buys it when it is not owned, equips it when it is owned and not worn.
  Outcome InteractItem(int index);
  // The equipped item's look onto the train (through the player, as a run start does).
  void EquipShopItem();

  // The analytics event of a purchase that leaves `ownedCount` items owned.
  static std::string_view PurchaseEventName(int ownedCount);

 private:
  SaveGameData* Save() const;

  engine::StateDump::Registration equippedDump_, ownedDump_, coinsDump_;
};

}  // namespace game
