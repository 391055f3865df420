#pragma once
// The registry operations the two dialogs lean on, in one place. Where the registry does not
// offer an operation yet, the dialog does the least that keeps the stack right: it shows or
// hides itself with the shared background, clicking where the registry would.
#include "engine/ui/selectable.h"
#include "game/audio/audio_controller.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_screen.h"

namespace game::dialog {

template <class UI>
void DisplayConfirm(UI* ui, UIScreen* confirm) {
  if constexpr (requires { ui->DisplayUIConfirm(); }) {
    if (ui) ui->DisplayUIConfirm();
  } else if (confirm) {
    confirm->Display(true);
  }
}

template <class UI>
void DisplayInfo(UI* ui, UIScreen* info) {
  if constexpr (requires { ui->DisplayUIInfo(); }) {
    if (ui) ui->DisplayUIInfo();
  } else if (info) {
    AudioController::Play(SoundEffectType::ButtonClick);
    if (!ui || ui->ActiveUI() != UIController::UIType::Confirm) info->Display(true);
  }
}

// A dialog keeps the background when it was opened over a screen that shows it too.
inline bool KeepsBackground(UIController::UIType self, UIController::UIType below) {
  using T = UIController::UIType;
  if (below == self) return false;
  return below == T::Pause || below == T::GameOver || below == T::Tutorial ||
         below == T::RateGame || below == T::Confirm || below == T::Info;
}

template <class UI>
void Close(UI* ui, UIScreen* dialog) {
  if constexpr (requires { ui->UIHide(); }) {
    if (ui) ui->UIHide();
  } else if (dialog && ui && ui->ActiveUI() == dialog->Type()) {
    AudioController::Play(SoundEffectType::ButtonClick);
    dialog->Hide(!KeepsBackground(dialog->Type(), ui->PreviousUI()));
  }
}

// Taps on the shared background do nothing from then on.
template <class UI>
void LockBackground(UI* ui, engine::Button* backgroundButton) {
  if constexpr (requires { ui->RemoveUIBackgroundButtonListeners(); }) {
    if (ui) ui->RemoveUIBackgroundButtonListeners();
  } else if (backgroundButton) {
    backgroundButton->SetEnabled(false);
  }
}

}  // namespace game::dialog
