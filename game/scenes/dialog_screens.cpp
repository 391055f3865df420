#include "game/scenes/screens.h"

namespace game {

void BuildUIConfirm(const ScreenContext&) {}
void BuildUIInfo(const ScreenContext&) {}

}  // namespace game
