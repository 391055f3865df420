#include "game/ui/ui_controller.h"

#include "engine/core/runtime.h"

namespace game {

void UIController::Awake() {
  if (!ClaimPersistentInstance()) return;
}

void UIController::PushUI(UIType activeUI) {
  _previousUI = _activeUI;
  _uiStack.push_back(activeUI);
  _activeUI = activeUI;
}

void UIController::PopUI() {
  _previouslyUsedUI = _activeUI;
  // The bottom entry stays: popping past it would leave no active screen at all.
  if (_uiStack.size() > 1) _uiStack.pop_back();
  _activeUI = _uiStack.back();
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
