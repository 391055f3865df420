#pragma once
// The tutorial's things in the world: the move targets, laid out from the tuning data under
// one container, and the lesson's single piece of coal (a plain object, not pooled), both
// hidden until a lesson asks for them and handed to the director.
#include "engine/core/game_object.h"
#include "game/frame/tuning_asset.h"

namespace game {

class WorldController;

// `coal` is a coal piece the scene built; it becomes the tutorial's own.
void BuildTutorialProps(WorldController& world, const TutorialDef& def, engine::GameObject* coal);

}  // namespace game
