/*
 * Ties showing and hiding the pause screen to the game's clock, and lets the world director's hook
 * change its permission.
 */
#include "game/ui/ui_pause.h"

#include "engine/core/runtime.h"
#include "game/frame/game_controller.h"
#include "game/ui/ui_animator.h"
#include "game/world/world_screens.h"

namespace game {

void UIPause::Awake() {
  if (!Claim()) return;
  WorldScreens::Get().allowPause = [](bool allowed) {
    // The instance is looked up on each call, so the hook does nothing when no pause screen is
    // live.
    if (UIPause* pause = Instance()) pause->SetPause(allowed);
  };
}

void UIPause::Start() {
  UIController* ui = UIController::Instance();
  if (ui && ui->ActiveUI() == Type()) return;
  if (UIAnimator* animator = Animator()) animator->HideUI();
}

void UIPause::OnInstanceDestroy() {
  WorldScreens::Get().allowPause = {};
}

void UIPause::OnDisplay() {
  GameController::PauseGame();
}

void UIPause::OnHide() {
  GameController::ResumeGame();
}

}  // namespace game
