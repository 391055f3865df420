/*
 * Gives the coin counter its saved value, with 0 standing in when no save controller exists, and
 * registers it on Start.
 */
#include "game/ui/ui_view_coin.h"

#include "game/frame/save_game_controller.h"

namespace game {

int UIViewCoin::SavedValue() const {
  SaveGameController* save = SaveGameController::Instance();
  return save ? save->SaveGameData().Coin : 0;
}

void UIViewCoin::Start() {
  if (!Counting()) ShowAtOnce(SavedValue());
  if (GameController* gc = GameController::Instance()) gc->SetCoinCounter(this);
}

}  // namespace game
