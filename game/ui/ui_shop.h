#pragma once
// The shop screen: a page-snapping strip of item rows (ShopItem), one page per item, so the
// scroll's current page is the item in view. A tap on a row buys or equips its item through
// the shop controller; a purchase the balance does not cover opens the failed-purchase
// notice and changes nothing. The rows are refreshed on every show and after every tap, and
// the price tags follow the saved coins while the shop is up (a rewarded video may pay out
// while it is). Leaving snaps the strip back to the first item.
//
// With the Custom display each row hides its image and the item's own object, built into
// the world once on the first frame, is shown for the page in view instead.
// Main thread only.
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "game/frame/data_enums.h"
#include "game/frame/singleton_component.h"
#include "game/ui/ui_screen.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class ShopItem;
class UIScrollRectSnapScroll;

class UIShop : public SingletonComponent<UIShop, UIScreen> {
 public:
  using ShopItemType = game::ShopItemType;
  using ShopItemDisplayType = game::ShopItemDisplayType;

  struct Def {
    engine::GameObject* shopItemContainer = nullptr;  // the rows are its children
    UIScrollRectSnapScroll* snapScroll = nullptr;     // pages over the rows
    ShopItemDisplayType shopItemDisplay = ShopItemDisplayType::Default;
    ShopItemType lastShopItemType = ShopItemType::ShopItem2;
    engine::Text* pageText = nullptr;  // "7 / 50" (may be null)
    // Custom display: makes item k's world object under `parent` (null result: none).
    std::function<engine::GameObject*(int k, engine::GameObject* parent)> customObject;
  };

  UIShop() : SingletonComponent(UIController::UIType::Shop) {}
  explicit UIShop(Def def);

  void Awake() override;
  void Start() override;
  void Update() override;

  // A row's tap.
  void InteractItem(int index);
  // The equipped item's look onto the train.
  void EquipShopItem();
  // Every active row, the equipped look and the Custom object.
  void UpdateAllDisplay();
  void DisplayCustomShopItem();
  void HideAllCustomShopItem();

  ShopItemDisplayType ShopItemDisplay() const { return _shopItemDisplay; }
  ShopItemType LastShopItemType() const { return _lastShopItemType; }
  const std::vector<ShopItem*>& Rows() const { return _shopItemArray; }
  // The Custom display's world objects by item (empty with the Default display).
  const std::vector<engine::GameObject*>& CustomObjects() const { return _customShopItemArray; }

 protected:
  void OnDisplay() override;
  void OnHide() override;

 private:
  void UpdateItemInfoDisplay();
  void ShowPage();
  bool Shown() const;

  engine::Ref<engine::GameObject> _shopItemContainer;
  engine::Ref<UIScrollRectSnapScroll> _uiScrollRectSnapScroll;
  ShopItemDisplayType _shopItemDisplay = ShopItemDisplayType::Default;
  ShopItemType _lastShopItemType = ShopItemType::ShopItem2;
  engine::Ref<engine::Text> _pageText;
  std::function<engine::GameObject*(int, engine::GameObject*)> _customObject;
  std::vector<ShopItem*> _shopItemArray;
  std::vector<engine::GameObject*> _customShopItemArray;
  int _shownCoins = -1;
  int _shownPage = -1;
  char _pageBuffer[16] = {};
};

}  // namespace game
