/*
 * Builds the tween cycles that swing, fully turn or resize a UI rect, and puts the rect back at
 * rest. Awake finds the rect and records its resting value, so it has to run before a cycle is
 * built or a reset is made. The base class then asks for one cycle at a time through BuildCycle
 * and calls ResetToSource on stopping. Without a rect the cycles stay empty and the resets do
 * nothing.
 */
#include "game/anim/rect_animators.h"

#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"

namespace game {

using engine::Tweens;
using engine::Vec2;
using engine::Vec3;

// --- swing -----------------------------------------------------------------------------------

void UIRectRotationAnimator::Awake() {
  _uiRect = GetComponent<engine::RectTransform>();
  _sourceRotation = transform().EulerAngles();
}

void UIRectRotationAnimator::BuildCycle(engine::Sequence& sequence) {
  if (!_uiRect) return;
  sequence
      .Append(
          Tweens::RotateEuler(transform(), _animationRotation, Duration()).SetEase(AnimationEase()))
      .Append(
          Tweens::RotateEuler(transform(), _sourceRotation, Duration()).SetEase(AnimationEase()));
}

void UIRectRotationAnimator::ResetToSource() {
  if (_uiRect) transform().SetEulerAngles(_sourceRotation);
}

// --- full turn -------------------------------------------------------------------------------

void UIRectFullRotationAnimator::Awake() {
  _uiRect = GetComponent<engine::RectTransform>();
  _sourceRotation = transform().EulerAngles();
}

// The turn is worked out here and not per cycle, so a direction or axis set on a running member
// waits for the next start.
void UIRectFullRotationAnimator::BeforeFirstCycle() {
  const float angle = _rotateDirectionType == RotateDirectionType::Forwards ? -360.f : 360.f;
  // Cleared first so that the axis of an earlier start does not linger: going from Z to X must
  // give (-360, 0, 0), not a turn about both.
  turn_ = {};
  switch (_rotateAxisType) {
    case RotateAxisType::X:
      turn_.x = angle;
      break;
    case RotateAxisType::Y:
      turn_.y = angle;
      break;
    case RotateAxisType::Z:
      turn_.z = angle;
      break;
  }
}

void UIRectFullRotationAnimator::BuildCycle(engine::Sequence& sequence) {
  if (!_uiRect) return;
  // Relative to wherever the turn starts, so every cycle is exactly one turn (a rect resting
  // at an angle does not gain a part-turn on its first cycle).
  sequence.Append(
      Tweens::RotateEuler(transform(), turn_, Duration(), engine::RotateMode::FastBeyond360)
          .SetRelative()
          .SetEase(AnimationEase()));
}

void UIRectFullRotationAnimator::ResetToSource() {
  if (_uiRect) transform().SetEulerAngles(_sourceRotation);
}

// --- size ------------------------------------------------------------------------------------

void UIRectSizeDeltaAnimator::Awake() {
  _uiRect = GetComponent<engine::RectTransform>();
  if (_uiRect) _sourceSizeDelta = _uiRect->SizeDelta();
}

void UIRectSizeDeltaAnimator::BuildCycle(engine::Sequence& sequence) {
  engine::RectTransform* rect = _uiRect.Get();
  if (!rect) return;
  auto get = [rect] { return rect->SizeDelta(); };
  auto set = [rect](Vec2 v) { rect->SetSizeDelta(v); };
  sequence
      .Append(Tweens::To(get, set, _animationSizeDelta, Duration())
                  .SetEase(AnimationEase())
                  .SetTarget(rect))
      .Append(Tweens::To(get, set, _sourceSizeDelta, Duration())
                  .SetEase(AnimationEase())
                  .SetTarget(rect));
}

void UIRectSizeDeltaAnimator::ResetToSource() {
  if (engine::RectTransform* rect = _uiRect.Get()) rect->SetSizeDelta(_sourceSizeDelta);
}

}  // namespace game
