#include "game/ui/ui_screen.h"

#include "game/ui/ui_animator.h"

namespace game {

UIAnimator* UIScreen::Animator() const {
  return GetComponent<UIAnimator>();
}

void UIScreen::Display(bool displayUIBackground) {
  if (!CanDisplay()) return;
  UIAnimator* animator = Animator();
  if (animator && displayUIBackground) animator->DisplayBackgroundAnimation();
  if (animator) animator->DisplayAnimation();
  if (UIController* ui = UIController::Instance()) ui->PushUI(type_);
  OnDisplay();
}

void UIScreen::Hide(bool hideUIBackground) {
  UIAnimator* animator = Animator();
  UIController* ui = UIController::Instance();
  if (hideUIBackground) {
    if (animator) animator->HideBackgroundAnimation();
  } else if (ui) {
    ui->SetUIBackgroundToPreviousUI();
  }
  if (animator) animator->HideAnimation();
  if (ui) ui->PopUI();
  OnHide();
}

}  // namespace game
