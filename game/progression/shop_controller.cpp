/*
 * Applies the shop's rules directly to the save record, keeping no copy of coins, ownership or
 * equipped item. InteractItem is the path that changes them: it buys an item that is not owned, or
 * equips one that is, and reports the outcome. The queries combine the item data with the save and
 * fall back to null, 0, false or Locked when either is absent. Awake installs the reset step and
 * three state-dump entries, which OnInstanceDestroy withdraws.
 */
#include "game/progression/shop_controller.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "game/frame/asset_controller.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/services/analytics_controller.h"
#include "game/world/player_controller.h"
#include "game/world/train_controller.h"

namespace game {

using nlohmann::json;

namespace {

const ShopItemAsset* Asset() {
  AssetController* assets = AssetController::Instance();
  return assets && assets->IsLoaded() ? &assets->ShopItemAsset() : nullptr;
}

}  // namespace

void ShopController::Awake() {
  if (!ClaimAndPersist()) return;
  SaveGameResetSteps().EquipShopItem = [] {
    if (ShopController* shop = Instance()) shop->EquipShopItem();
  };
  // Reports null without a save, which keeps that case distinct from item 0 being equipped.
  equippedDump_ = engine::StateDump::Register("equippedItem", [] {
    ShopController* shop = Instance();
    return shop && shop->Save() ? json(shop->EquippedItem()) : json(nullptr);
  });
  ownedDump_ = engine::StateDump::Register("ownedItems", [] {
    json owned = json::array();
    if (ShopController* shop = Instance(); shop && shop->Save())
      for (int i = 0; i < static_cast<int>(SaveGameData::kShopItemCount); ++i)
        if (shop->Owns(i)) owned.push_back(i);
    return owned;
  });
  coinsDump_ = engine::StateDump::Register("coins", [] {
    ShopController* shop = Instance();
    return shop && shop->Save() ? json(shop->Coins()) : json(nullptr);
  });
}

void ShopController::OnInstanceDestroy() {
  SaveGameResetSteps().EquipShopItem = {};
  equippedDump_.Reset();
  ownedDump_.Reset();
  coinsDump_.Reset();
}

SaveGameData* ShopController::Save() const {
  SaveGameController* save = SaveGameController::Instance();
  return save ? &save->SaveGameData() : nullptr;
}

// The last item's value is an index, hence the + 1: a last item of 7 means 8 items.
int ShopController::ItemCount() const {
  const ShopItemAsset* asset = Asset();
  if (!asset) return 0;
  // The save keeps fifty ownership flags; an item past them could never be owned.
  return std::min(static_cast<int>(asset->LastShopItemType) + 1,
                  static_cast<int>(SaveGameData::kShopItemCount));
}

const ShopItemData* ShopController::Item(int index) const {
  const ShopItemAsset* asset = Asset();
  if (!asset || index < 0 || index >= ItemCount()) return nullptr;
  return asset->ShopItemDictionary.Find(static_cast<ShopItemType>(index));
}

// An unknown item also yields 0, so a zero price does not show that an item exists; CanBuy checks
// the record first.
int ShopController::Price(int index) const {
  const ShopItemData* item = Item(index);
  // A negative price would pay the player for buying.
  return item ? std::max(0, item->Price) : 0;
}

// The bound is the save's flag count, not ItemCount, so ownership of an item past the shop's
// current range still reads true.
bool ShopController::Owns(int index) const {
  const SaveGameData* data = Save();
  if (!data || index < 0 || index >= static_cast<int>(SaveGameData::kShopItemCount)) return false;
  return data->OwnShopItemArray[static_cast<std::size_t>(index)];
}

int ShopController::OwnedCount() const {
  const SaveGameData* data = Save();
  return data ? static_cast<int>(
                    std::count(data->OwnShopItemArray.begin(), data->OwnShopItemArray.end(), true))
              : 0;
}

int ShopController::EquippedItem() const {
  const SaveGameData* data = Save();
  return data ? data->CurrentEquippedShopItem : 0;
}

int ShopController::Coins() const {
  const SaveGameData* data = Save();
  return data ? data->Coin : 0;
}

ShopController::ItemState ShopController::State(int index) const {
  if (!Owns(index)) return ItemState::Locked;
  return index == EquippedItem() ? ItemState::Equipped : ItemState::Owned;
}

bool ShopController::CanBuy(int index) const {
  return Item(index) && !Owns(index) && Coins() >= Price(index);
}

ShopController::Outcome ShopController::InteractItem(int index) {
  SaveGameData* data = Save();
  if (!data || !Item(index)) return Outcome::Unavailable;
  // A non-null Item proves the index lies between 0 and ItemCount() - 1, and that count is capped
  // at the number of flags, so it can index the array.
  const auto slot = static_cast<std::size_t>(index);
  if (!data->OwnShopItemArray[slot]) {
    const int price = Price(index);
    if (data->Coin < price) return Outcome::NotEnoughCoins;
    // The flag is set before the coins are taken because both branches below write the save; a
    // write made first would record the payment without the item.
    data->OwnShopItemArray[slot] = true;
    if (GameController* gc = GameController::Instance()) {
      gc->RemoveCoin(price, kCoinCountDuration);  // counts down and writes the file
    } else {
      data->Coin -= price;
      if (SaveGameController* save = SaveGameController::Instance()) save->SaveGame();
    }
    // OwnedCount already includes this purchase, since the flag was set above.
    AnalyticsController::CustomEvent(PurchaseEventName(OwnedCount()));
    return Outcome::Bought;
  }
  if (data->CurrentEquippedShopItem == index) return Outcome::AlreadyEquipped;
  // The index must be stored before EquipShopItem runs, as that call receives no index.
  data->CurrentEquippedShopItem = index;
  if (SaveGameController* save = SaveGameController::Instance()) save->SaveGame();
  EquipShopItem();
  return Outcome::Equipped;
}

// The train is addressed directly only when there is no player. With neither present nothing
// happens, and the choice remains in the save.
void ShopController::EquipShopItem() {
  if (PlayerController* player = PlayerController::Instance()) {
    player->EquipShopItem();
  } else if (TrainController* train = TrainController::Instance()) {
    train->EquipShopItem();
  }
}

// Item 0 is included in the count: the first purchase leaves 2 owned and gives the single event,
// the second leaves 3 and gives the multiple one.
std::string_view ShopController::PurchaseEventName(int ownedCount) {
  return ownedCount >= 3 ? "UIShopItemMultipleBought" : "UIShopItemBought";
}

}  // namespace game
