/*
 * Runs two tweens on one circle image for each accepted press, its scale from 0 to 1 and its alpha
 * from 1 to 0. Awake looks up the button and the circle's rect, Start puts the circle at rest, and
 * OnPointerDown restarts both tweens at the new point. Awake has to come first: without the rect
 * it finds, the other two return early.
 */
#include "game/anim/button_press_animation.h"

#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace game {

UIButtonAndroidNativeAnimation::UIButtonAndroidNativeAnimation(const Config& config)
    : _pressedColor(config.pressedColor),
      _circleImage(config.circleImage),
      _animationDuration(config.animationDuration) {}

void UIButtonAndroidNativeAnimation::Awake() {
  _button = GetComponent<engine::Button>();
  if (engine::Image* circle = _circleImage.Get())
    _circleRect = circle->GetComponent<engine::RectTransform>();
}

void UIButtonAndroidNativeAnimation::Start() {
  engine::RectTransform* circle = _circleRect.Get();
  if (!circle) return;
  circle->SetAnchoredPosition({0.f, 0.f});
  circle->transform().SetLocalScale({0.f, 0.f, 0.f});
  if (engine::Image* image = _circleImage.Get()) image->SetColor(_pressedColor);
}

void UIButtonAndroidNativeAnimation::OnPointerDown(engine::PointerEventData& e) {
  engine::Button* button = _button.Get();
  engine::RectTransform* circle = _circleRect.Get();
  engine::Image* image = _circleImage.Get();
  auto* buttonRect = GetComponent<engine::RectTransform>();
  if (!button || !button->IsInteractable() || !circle || !image || !buttonRect) return;

  // A press during the last one's fade starts it afresh.
  engine::Tweens::Kill(circle->gameObject());
  // The fade below is targeted at the image, so it is killed by that key; an old fade left running
  // would write alpha against the new one.
  engine::Tweens::Kill(image);
  circle->SetAnchoredPosition(buttonRect->WorldToLocal(e.position));
  circle->transform().SetLocalScale({0.f, 0.f, 0.f});
  image->SetAlpha(1.f);
  engine::Tweens::Scale(circle->transform(), 1.f, _animationDuration).SetUpdate(true);
  engine::Tweens::ToAlpha([image] { return image->GetColor(); },
                          [image](engine::Color c) { image->SetColor(c); }, 0.f, _animationDuration)
      .SetUpdate(true)
      .SetTarget(image);
}

}  // namespace game
