#include "game/ui/ui_game_continue.h"

#include "engine/core/runtime.h"

namespace game {

void UIGameContinue::Awake() {
  Claim();
}

}  // namespace game
