#include "game/ui/ui_tutorial.h"

#include "engine/core/runtime.h"

namespace game {

void UITutorial::Awake() {
  ClaimInstance();
}

}  // namespace game
