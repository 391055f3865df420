#pragma once
// The press effect of a button: a circle (an image below the button) springs up where the
// pointer went down, grows to full size and fades out, in real time so it plays over a paused
// game. A button that is not interactable shows nothing. The circle rests at the button's
// centre, at scale 0, in the pressed colour.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"

namespace engine {
class Button;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class UIButtonAndroidNativeAnimation final : public engine::Component,
                                             public engine::IPointerDownHandler {
 public:
  struct Config {
    engine::Image* circleImage = nullptr;  // a child of the button
    engine::Color pressedColor = engine::Color::White();
    float animationDuration = 0.5f;  // growth and fade, seconds
  };

  UIButtonAndroidNativeAnimation() = default;
  explicit UIButtonAndroidNativeAnimation(const Config& config);

  void Awake() override;
  void Start() override;
  void OnPointerDown(engine::PointerEventData& e) override;

  engine::RectTransform* CircleRect() const { return _circleRect.Get(); }

 private:
  engine::Color _pressedColor = engine::Color::White();
  engine::Ref<engine::Image> _circleImage;
  engine::Ref<engine::RectTransform> _circleRect;
  engine::Ref<engine::Button> _button;
  float _animationDuration = 0.5f;
};

}  // namespace game
