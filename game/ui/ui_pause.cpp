#include "game/ui/ui_pause.h"

#include "engine/core/runtime.h"
#include "game/world/world_screens.h"

namespace game {

void UIPause::Awake() {
  if (!Claim()) return;
  WorldScreens::Get().allowPause = [](bool allowed) {
    if (UIPause* pause = Instance()) pause->SetPause(allowed);
  };
}

void UIPause::OnInstanceDestroy() {
  WorldScreens::Get().allowPause = {};
}

}  // namespace game
