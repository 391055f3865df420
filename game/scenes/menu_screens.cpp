#include "game/scenes/screens.h"

namespace game {

void BuildUIMainMenu(const ScreenContext&) {}
void BuildUIOptions(const ScreenContext&) {}
void BuildUICredits(const ScreenContext&) {}

}  // namespace game
