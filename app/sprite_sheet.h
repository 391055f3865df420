#pragma once
// The sprite-sheet page (`stoker --sprite-sheet`): every sprite of the atlas laid out over
// the game's own backdrop and labelled, a few of the train skins, the hero train with its
// chimney smoke, the player and the three enemy kinds cycling through their animation
// states, and the game's particle effects firing in a loop. It is how the art, the effects
// and the clips are checked together by eye.
#include "engine/core/launch_options.h"
#include "engine/core/runtime.h"

namespace app {

inline constexpr const char* kSpriteSheetSceneName = "SpriteSheet";

// Adds the effect, animation and UI systems the page needs (outside a frame) and registers
// its scene.
void RegisterSpriteSheetScene(engine::Runtime& runtime);

// A whole run of the page with the usual backend, limits, screenshot and dumps; the exit code
// is Run's: 0, 1 when an output could not be written, 2 when there is no window.
int RunSpriteSheet(const engine::LaunchOptions& options);

}  // namespace app
