#include "game/ui/ui_controller.h"

#include "engine/core/runtime.h"
#include "game/ui/ui_game_continue.h"
#include "game/ui/ui_screen.h"
#include "game/world/world_controller.h"
#include "game/world/world_screens.h"

namespace game {

void UIController::Awake() {
  if (!ClaimAndPersist()) return;
  WorldScreens::Get().runNeedsDecision = [] {
    if (UIController* ui = Instance()) ui->DisplayRunEnd();
  };
  TellWorld();
}

void UIController::OnInstanceDestroy() {
  WorldScreens& screens = WorldScreens::Get();
  screens.top = WorldScreens::Top::None;
  screens.runNeedsDecision = {};
}

void UIController::TellWorld() const {
  if (!Claimed()) return;
  WorldScreens::Get().top =
      _activeUI == UIType::Game ? WorldScreens::Top::Game : WorldScreens::Top::Other;
}

void UIController::DisplayRunEnd() {
  UIGameContinue* cont = UIGameContinue::Instance();
  if (cont && cont->GameContinueEnabled() && !cont->GameContinueUsed())
    DisplayUIGameContinue();
  else
    DisplayUIGameOver();
}

void UIController::StartRun() {
  UIController* ui = Instance();
  WorldController* world = WorldController::Instance();
  if (!ui || !world) return;
  while (ui->ActiveUI() != UIType::Display && ui->ActiveUI() != UIType::Game) ui->PopUI();
  if (ui->ActiveUI() != UIType::Game) ui->PushUI(UIType::Game);
  if (UIGameContinue* cont = UIGameContinue::Instance()) cont->SetGameContinueUsed(false);
  world->ResetGame();
  world->StartGame();
}

void UIController::PushUI(UIType activeUI) {
  _previousUI = _activeUI;
  _uiStack.push_back(activeUI);
  _activeUI = activeUI;
  TellWorld();
}

void UIController::PopUI() {
  _previouslyUsedUI = _activeUI;
  // The bottom entry stays: popping past it would leave no active screen at all.
  if (_uiStack.size() > 1) _uiStack.pop_back();
  _activeUI = _uiStack.back();
  TellWorld();
}

void UIController::RegisterScreen(UIScreen* screen) {
  if (!screen) return;
  auto i = static_cast<std::size_t>(screen->Type());
  if (i < _screens.size()) _screens[i] = screen;
}

UIScreen* UIController::Screen(UIType type) const {
  auto i = static_cast<std::size_t>(type);
  return i < _screens.size() ? _screens[i].Get() : nullptr;
}

void UIController::SetUIBackgroundToPreviousUI() {
  // The shared background comes with the full registry.
}

const char* UITypeName(UIController::UIType type) {
  switch (type) {
    case UIController::UIType::Display:
      return "Display";
    case UIController::UIType::Game:
      return "Game";
    case UIController::UIType::Privacy:
      return "Privacy";
    case UIController::UIType::MainMenu:
      return "MainMenu";
    case UIController::UIType::Options:
      return "Options";
    case UIController::UIType::Credits:
      return "Credits";
    case UIController::UIType::Shop:
      return "Shop";
    case UIController::UIType::Mission:
      return "Mission";
    case UIController::UIType::Pause:
      return "Pause";
    case UIController::UIType::GameContinue:
      return "GameContinue";
    case UIController::UIType::GameOver:
      return "GameOver";
    case UIController::UIType::Tutorial:
      return "Tutorial";
    case UIController::UIType::RateGame:
      return "RateGame";
    case UIController::UIType::Confirm:
      return "Confirm";
    case UIController::UIType::Info:
      return "Info";
  }
  return "Unknown";
}

}  // namespace game
