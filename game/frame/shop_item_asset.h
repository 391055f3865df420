#pragma once
// The designer's shop items: one record per ShopItemType, plus the shop screen's designer
// settings that travel with them (the last item sold and the display type).
#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "game/frame/data_enums.h"
#include "game/frame/enum_dictionary.h"

namespace game {

struct ShopItemData {
  std::string Title;            // the name on the shop row
  std::string Sprite;           // sprite name, e.g. "train/train_skin_07": the row and the train
  std::string ObjectTemplate;   // template name of the item's world object (Custom display)
  engine::Vec3 ObjectPosition;  // world position of that object
  std::int32_t Price = 0;       // coins
  ShopItemDisplayType _shopItemDisplayType = ShopItemDisplayType::Default;

  // Keeps the record's copy of the shop's display type.
  void SetShopItemType(ShopItemDisplayType type) { _shopItemDisplayType = type; }
};

struct ShopItemAsset {
  EnumDictionary<ShopItemType, ShopItemData> ShopItemDictionary;
  // Rows exist for the items up to and including this one.
  ShopItemType LastShopItemType = ShopItemType::ShopItem50;
  ShopItemDisplayType ShopItemDisplay = ShopItemDisplayType::Default;
};

}  // namespace game
