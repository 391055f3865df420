#include "game/scenes/screens.h"

namespace game {

void BuildUIPause(const ScreenContext&) {}

}  // namespace game
