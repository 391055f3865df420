#include "game/ui/ui_shop_coins.h"

#include "game/frame/save_game_controller.h"

namespace game {

int ShopCoinCounter::SavedValue() const {
  SaveGameController* save = SaveGameController::Instance();
  return save ? save->SaveGameData().Coin : 0;
}

void ShopCoinCounter::Start() {
  seen_ = SavedValue();
  ShowAtOnce(seen_);
}

void ShopCoinCounter::Update() {
  if (const int saved = SavedValue(); saved != seen_) {
    seen_ = saved;
    SetValue(saved, kCountDuration);
  }
  UIViewCounter::Update();
}

}  // namespace game
