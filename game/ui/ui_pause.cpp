#include "game/ui/ui_pause.h"

#include "engine/core/runtime.h"

namespace game {

void UIPause::Awake() {
  if (instance_ && instance_ != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance_ = this;
}

void UIPause::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

}  // namespace game
