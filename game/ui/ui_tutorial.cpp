#include "game/ui/ui_tutorial.h"

#include "engine/core/runtime.h"
#include "game/world/world_screens.h"

namespace game {

void UITutorial::Awake() {
  if (!Claim()) return;
  WorldScreens::Get().tutorialInProgress = _tutorialInProgress;
}

void UITutorial::OnInstanceDestroy() {
  WorldScreens::Get().tutorialInProgress = false;
}

void UITutorial::SetTutorialInProgress(bool on) {
  _tutorialInProgress = on;
  if (Claimed()) WorldScreens::Get().tutorialInProgress = on;
}

}  // namespace game
