#pragma once
// What the run's HUD and the pause screen share: the registry moves their buttons ask for,
// and the HUD's shadowed labels.
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/text.h"

namespace engine {
class GameObject;
}

namespace game {

class UIController;

namespace hud {

// The registry's moves from the run and the pause screen, each with its click: pause from the
// run, close the pause screen, home from the pause screen (the run ends behind it). A request
// that does not fit the screen on top is refused with the registry's log line.
void DisplayUIPause(UIController* ui);
void UIHide(UIController* ui);
void DisplayUIMainMenu(UIController* ui);

// A label with a dark copy 2 units down and right drawn behind it (a sibling placed first),
// so it reads over anything that passes below. Returns the label on `name`.
engine::Text* ShadowLabel(engine::GameObject* parent, std::string_view name, engine::Vec2 anchor,
                          engine::Vec2 pivot, engine::Vec2 position, engine::Vec2 size,
                          engine::TextAnchor align, float fontSize, engine::Color color);

}  // namespace hud
}  // namespace game
