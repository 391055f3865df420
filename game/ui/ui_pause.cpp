#include "game/ui/ui_pause.h"

#include "engine/core/runtime.h"

namespace game {

void UIPause::Awake() {
  ClaimInstance();
}

}  // namespace game
