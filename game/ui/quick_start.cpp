/*
 * Checks each frame which screen is active and moves the run loop along. An idle Display screen
 * starts a run, a GameContinue offer is declined, and GameOver shows the banner and then waits for
 * a key, click or tap. waiting_ separates the frame that shows the banner from those that read
 * input, and Begin resets it for the next run.
 */
#include "game/ui/quick_start.h"

#include <fmt/format.h>

#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_game_continue.h"
#include "game/world/world_controller.h"

namespace game {

using UIType = UIController::UIType;
using State = WorldController::GameStateType;

void QuickStart::Begin() {
  if (!UIController::Instance() || !WorldController::Instance()) return;
  UIController::StartRun();
  waiting_ = false;
  if (_banner) _banner->gameObject()->Parent()->SetActive(false);
}

void QuickStart::Update() {
  UIController* ui = UIController::Instance();
  WorldController* world = WorldController::Instance();
  if (!ui || !world) return;
  if (ui->ActiveUI() == UIType::Display && world->CurrentGameState() == State::GameNotPlaying) {
    Begin();
    return;
  }
  if (ui->ActiveUI() == UIType::GameContinue) {
    // No video to watch yet: the offer is declined at once.
    ui->PopUI();
    if (UIGameContinue* cont = UIGameContinue::Instance()) cont->SetGameContinueUsed(true);
    world->UIGameContinueFailed();
    return;
  }
  if (ui->ActiveUI() != UIType::GameOver) return;
  // The first GameOver frame only shows the banner and reads no input, so a press made in that
  // frame cannot start the next run. The score is written once, here.
  if (!waiting_) {
    waiting_ = true;
    if (_banner) {
      _banner->SetText(
          fmt::format("RUN OVER - SCORE {}\n<size=30><#FFD479FF>press SPACE or tap to ride "
                      "again</color></size>",
                      world->CurrentScore()));
      _banner->gameObject()->Parent()->SetActive(true);
    }
    return;
  }
  bool again = engine::Input::GetKeyDown(engine::KeyCode::Space) ||
               engine::Input::GetKeyDown(engine::KeyCode::Return) ||
               engine::Input::GetMouseButtonDown(0) ||
               (engine::Input::TouchCount() > 0 &&
                engine::Input::GetTouch(0).phase == engine::TouchPhase::Began);
  if (again) Begin();
}

}  // namespace game
