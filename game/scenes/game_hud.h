#pragma once
// The HUD's shadowed labels.
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/text.h"

namespace engine {
class GameObject;
}

namespace game {

namespace hud {

// A label with a dark copy 2 units down and right drawn behind it (a sibling placed first),
// so it reads over anything that passes below. Returns the label on `name`.
engine::Text* ShadowLabel(engine::GameObject* parent, std::string_view name, engine::Vec2 anchor,
                          engine::Vec2 pivot, engine::Vec2 position, engine::Vec2 size,
                          engine::TextAnchor align, float fontSize, engine::Color color);

}  // namespace hud
}  // namespace game
