#include "game/scenes/screens.h"

namespace game {

void BuildUIGameContinue(const ScreenContext&) {}
void BuildUIGameOver(const ScreenContext&) {}

}  // namespace game
