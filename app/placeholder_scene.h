#pragma once
// A stand-in scene until the game's scenes are assembled: a camera over the backdrop, a
// train, a stoker, some coal and a gear, so a window or a screenshot shows the renderer.
#include "engine/core/runtime.h"

namespace app {

inline constexpr const char* kPlaceholderSceneName = "Placeholder";
void RegisterPlaceholderScene(engine::Runtime& runtime);

}  // namespace app
