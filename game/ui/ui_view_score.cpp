/*
 * Starts the score display from the save, unless a count is already running, then hands the
 * counter to the GameController.
 */
#include "game/ui/ui_view_score.h"

#include "game/frame/save_game_controller.h"

namespace game {

int UIViewScore::SavedValue() const {
  SaveGameController* save = SaveGameController::Instance();
  return save ? save->SaveGameData().Score : 0;
}

void UIViewScore::Start() {
  if (!Counting()) ShowAtOnce(SavedValue());
  if (GameController* gc = GameController::Instance()) gc->SetScoreCounter(this);
}

}  // namespace game
