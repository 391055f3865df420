#pragma once
// The parts every screen is assembled from, in the game's one look: parchment-coloured bold
// text, sliced wooden panels and buttons from the UI art set, icons on small round buttons.
// Screen builders use these so that every screen looks like it belongs to the same game.
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/text.h"
#include "game/ui/ui_animator.h"

namespace engine {
class Button;
class Image;
class RectTransform;
}  // namespace engine

namespace game::kit {

inline const engine::Color kInk = engine::Color::FromBytes(255, 244, 220);    // text on wood
inline const engine::Color kGold = engine::Color::FromBytes(217, 162, 61);    // titles, accents
inline const engine::Color kDim = engine::Color(0.05f, 0.04f, 0.03f, 0.62f);  // shared background

// A rect anchored at one point of its parent (anchor and pivot), placed and sized.
engine::RectTransform* Rect(engine::GameObject* o, engine::Vec2 anchor, engine::Vec2 pivot,
                            engine::Vec2 position, engine::Vec2 size);
// A rect that fills its parent, inset by `inset` on every side.
engine::RectTransform* Fill(engine::GameObject* o, float inset = 0.f);
engine::Image* Img(engine::GameObject* o, std::string_view sprite,
                   engine::Color color = engine::Color::White());
engine::Image* Sliced(engine::GameObject* o, std::string_view sprite, float border);
engine::Text* Label(engine::GameObject* o, engine::TextAnchor align, float size,
                    engine::Color color = kInk);

// A screen object under the canvas: the screen's object (carrying its animator, made from
// `def`) and its content, a full-screen rect that is its first child. The screen component
// is added by the caller to the returned object; the content is `*content`.
engine::GameObject* ScreenObject(engine::GameObject* canvas, std::string_view name,
                                 const UIAnimator::Def& def, engine::GameObject** content);
// A centred sliced panel with a gold title along its top (empty title: none).
engine::GameObject* Panel(engine::GameObject* parent, std::string_view name, std::string_view title,
                          engine::Vec2 position, engine::Vec2 size);
// A wide wooden button with a caption.
engine::Button* TextButton(engine::GameObject* parent, std::string_view name,
                           std::string_view caption, engine::Vec2 anchor, engine::Vec2 position,
                           engine::Vec2 size);
// A round button with an icon from the art set ("ui/icon_pause").
engine::Button* IconButton(engine::GameObject* parent, std::string_view name, std::string_view icon,
                           engine::Vec2 anchor, engine::Vec2 position, float size);

}  // namespace game::kit
