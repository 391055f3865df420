#include "game/ui/ui_shop.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/anim/looping_animator.h"
#include "game/audio/audio_controller.h"
#include "game/frame/asset_controller.h"
#include "game/progression/shop_controller.h"
#include "game/services/analytics_controller.h"
#include "game/ui/snap_scroll.h"
#include "game/ui/ui_info.h"
#include "game/ui/ui_shop_item.h"
#include "game/world/world_controller.h"

namespace game {

UIShop::UIShop(Def def)
    : SingletonComponent(UIController::UIType::Shop),
      _shopItemContainer(def.shopItemContainer),
      _uiScrollRectSnapScroll(def.snapScroll),
      _shopItemDisplay(def.shopItemDisplay),
      _lastShopItemType(def.lastShopItemType),
      _pageText(def.pageText),
      _customObject(std::move(def.customObject)) {}

void UIShop::Awake() {
  if (!Claim()) return;
  _shopItemArray.clear();
  if (engine::GameObject* container = _shopItemContainer.Get())
    for (engine::GameObject* child : container->Children())
      if (auto* row = child->GetComponent<ShopItem>()) _shopItemArray.push_back(row);
}

void UIShop::Start() {
  if (!_uiScrollRectSnapScroll)
    _uiScrollRectSnapScroll = GetComponentInChildren<UIScrollRectSnapScroll>();
  if (_shopItemDisplay == ShopItemDisplayType::Custom) {
    WorldController* world = WorldController::Instance();
    engine::Transform* root = world ? world->WorldTransform() : nullptr;
    engine::GameObject* container =
        engine::CreateObject("UI Shop Item Custom Container", root ? root->gameObject() : nullptr);
    const int count = static_cast<int>(_lastShopItemType) + 1;
    _customShopItemArray.assign(static_cast<std::size_t>(count), nullptr);
    AssetController* assets = AssetController::Instance();
    for (int k = 0; k < count; ++k) {
      engine::GameObject* o = _customObject ? _customObject(k, container) : nullptr;
      if (!o) continue;
      o->SetName(fmt::format("Shop Item ({})", k + 1));
      if (assets)
        if (const ShopItemData* item =
                assets->ShopItemAsset().ShopItemDictionary.Find(static_cast<ShopItemType>(k)))
          o->transform().SetPosition(item->ObjectPosition);
      o->SetActive(false);
      _customShopItemArray[static_cast<std::size_t>(k)] = o;
    }
    for (ShopItem* row : _shopItemArray)
      if (engine::Image* image = row->ItemImage()) image->gameObject()->SetActive(false);
  }
  EquipShopItem();
  ShowPage();
}

bool UIShop::Shown() const {
  UIController* ui = UIController::Instance();
  return ui && ui->ActiveUI() == UIController::UIType::Shop;
}

void UIShop::Update() {
  ShowPage();
  if (!Shown()) return;
  // Affordability follows the balance: a video's coins light up the prices they now cover.
  if (ShopController* shop = ShopController::Instance(); shop && shop->Coins() != _shownCoins)
    UpdateItemInfoDisplay();
}

void UIShop::ShowPage() {
  UIScrollRectSnapScroll* snap = _uiScrollRectSnapScroll.Get();
  const int page = snap ? snap->CurrentPage() : 0;
  if (page == _shownPage) return;
  _shownPage = page;
  if (engine::Text* t = _pageText.Get()) {
    const int pages = snap ? std::max(snap->PageCount(), 1) : 1;
    auto written = fmt::format_to_n(_pageBuffer, sizeof(_pageBuffer), "{} / {}", page + 1, pages);
    t->SetText(std::string_view(_pageBuffer, std::min(written.size, sizeof(_pageBuffer))));
  }
  if (Shown()) DisplayCustomShopItem();
}

void UIShop::OnDisplay() {
  UpdateAllDisplay();
  AnalyticsController::CustomEvent("UIShop");
}

void UIShop::OnHide() {
  if (UIScrollRectSnapScroll* snap = _uiScrollRectSnapScroll.Get()) {
    snap->SetPageNoAnimation(0);
    snap->ButtonPageCheck();
  }
  ShowPage();
  HideAllCustomShopItem();
  // Nothing springs or pulses out of view; the next show starts the pulses again.
  if (engine::GameObject* container = _shopItemContainer.Get()) anim::StopAllUnder(container);
}

void UIShop::UpdateAllDisplay() {
  for (ShopItem* row : _shopItemArray) {
    if (!row->gameObject()->ActiveInHierarchy()) continue;
    row->UpdateDisplay();
  }
  UpdateItemInfoDisplay();
  EquipShopItem();
  DisplayCustomShopItem();
}

void UIShop::UpdateItemInfoDisplay() {
  ShopController* shop = ShopController::Instance();
  _shownCoins = shop ? shop->Coins() : 0;
  for (ShopItem* row : _shopItemArray)
    if (row->gameObject()->ActiveInHierarchy()) row->UpdateItemInfoDisplay();
}

void UIShop::InteractItem(int index) {
  ShopController* shop = ShopController::Instance();
  if (!shop) return;
  // A row beside the one in view comes to the middle as well.
  if (UIScrollRectSnapScroll* snap = _uiScrollRectSnapScroll.Get();
      snap && snap->CurrentPage() != index) {
    snap->LerpToPage(index);
    snap->ButtonPageCheck();
  }
  ShopItem* row = index >= 0 && index < static_cast<int>(_shopItemArray.size())
                      ? _shopItemArray[static_cast<std::size_t>(index)]
                      : nullptr;
  switch (shop->InteractItem(index)) {
    case ShopController::Outcome::NotEnoughCoins:
      if (UIInfo* info = UIInfo::Instance()) info->FailedShopItemPurchase();
      break;
    case ShopController::Outcome::Bought:
      AudioController::Play(SoundEffectType::CollectGear);
      UpdateItemInfoDisplay();
      if (row) row->Punch();
      break;
    case ShopController::Outcome::Equipped:
      AudioController::Play(SoundEffectType::ButtonClick);
      UpdateItemInfoDisplay();
      if (row) row->Punch();
      break;
    case ShopController::Outcome::AlreadyEquipped:
    case ShopController::Outcome::Unavailable:
      break;
  }
}

void UIShop::EquipShopItem() {
  if (ShopController* shop = ShopController::Instance()) shop->EquipShopItem();
}

void UIShop::DisplayCustomShopItem() {
  if (_shopItemDisplay != ShopItemDisplayType::Custom) return;
  HideAllCustomShopItem();
  UIScrollRectSnapScroll* snap = _uiScrollRectSnapScroll.Get();
  const int page = snap ? snap->CurrentPage() : 0;
  if (page >= 0 && page < static_cast<int>(_customShopItemArray.size()))
    if (engine::GameObject* o = _customShopItemArray[static_cast<std::size_t>(page)])
      o->SetActive(true);
}

void UIShop::HideAllCustomShopItem() {
  if (_shopItemDisplay != ShopItemDisplayType::Custom) return;
  for (engine::GameObject* o : _customShopItemArray)
    if (o) o->SetActive(false);
}

}  // namespace game
