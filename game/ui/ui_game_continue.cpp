#include "game/ui/ui_game_continue.h"

#include "engine/core/runtime.h"

namespace game {

void UIGameContinue::Awake() {
  if (instance_ && instance_ != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance_ = this;
}

void UIGameContinue::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

}  // namespace game
