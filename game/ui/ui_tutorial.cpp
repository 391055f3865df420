#include "game/ui/ui_tutorial.h"

#include "engine/core/runtime.h"

namespace game {

void UITutorial::Awake() {
  if (instance_ && instance_ != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance_ = this;
}

void UITutorial::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

}  // namespace game
