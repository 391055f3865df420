/*
 * Switches marked objects on or off, one kind by the age range in force, the other by platform.
 */
#include "game/ui/ui_privacy_hidden.h"

#include "engine/core/game_object.h"
#include "engine/platform/app.h"
#include "game/ui/ui_privacy_age.h"

namespace game {

void HiddenOnUnderAge::DisabledOnUnderAge() {
  gameObject()->SetActive(!Privacy::UnderThirteen());
}

void HiddenNotOnIOS::Awake() {
  if (engine::UsesAndroidBranches()) gameObject()->SetActive(false);
}

}  // namespace game
