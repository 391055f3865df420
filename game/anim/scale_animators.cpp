/*
 * Builds the tween cycles that grow, double-beat or punch an object's scale, and restores the
 * scale recorded in Awake. The plain and the punch member each have a base that works on any
 * object, and a UI variant that only adds a rect lookup and overrides HasTarget. Both BuildCycle
 * and ResetToSource ask HasTarget first, so a UI variant without a rect leaves the scale alone.
 */
#include "game/anim/scale_animators.h"

#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"

namespace game {

using engine::Tweens;
using engine::Vec3;

// --- grow and shrink -------------------------------------------------------------------------

void TransformScaleAnimator::Awake() {
  _sourceScale = transform().LocalScale();
}

void TransformScaleAnimator::BuildCycle(engine::Sequence& sequence) {
  if (!HasTarget()) return;
  // Only x and y are animated; z takes the resting value so that the tween, which writes all three
  // axes, leaves depth unchanged.
  const Vec3 to{_animationScale.x, _animationScale.y, _sourceScale.z};
  sequence.Append(Tweens::Scale(transform(), to, Duration()).SetEase(AnimationEase()))
      .Append(Tweens::Scale(transform(), _sourceScale, Duration()).SetEase(AnimationEase()));
}

void TransformScaleAnimator::ResetToSource() {
  if (HasTarget()) transform().SetLocalScale(_sourceScale);
}

void UIRectScaleAnimator::Awake() {
  _uiRect = GetComponent<engine::RectTransform>();
  // The base call records the resting scale; without it a stop would snap the object to the
  // default (1, 1, 1).
  TransformScaleAnimator::Awake();
}

// --- two beats -------------------------------------------------------------------------------

void UIRectDoubleScaleAnimator::Awake() {
  _uiRect = GetComponent<engine::RectTransform>();
  _sourceScale = transform().LocalScale();
}

void UIRectDoubleScaleAnimator::BuildCycle(engine::Sequence& sequence) {
  if (!_uiRect) return;
  engine::Transform& t = transform();
  // With the defaults the four legs take 4 x 0.2 = 0.8 s; CycleWait adds 0.05 s and the 0.8 s
  // rest, so cycles start 1.65 s apart.
  sequence.Append(Tweens::Scale(t, _animationFirstScale, _firstScaleDuration))
      .Append(Tweens::Scale(t, _sourceScale, _firstScaleDuration))
      .Append(Tweens::Scale(t, _animationSecondScale, _secondScaleDuration))
      .Append(Tweens::Scale(t, _sourceScale, _secondScaleDuration))
      .SetEase(AnimationEase());
}

void UIRectDoubleScaleAnimator::ResetToSource() {
  if (_uiRect) transform().SetLocalScale(_sourceScale);
}

// --- punch -----------------------------------------------------------------------------------

void TransformPunchScaleAnimator::Awake() {
  _sourceScale = transform().LocalScale();
}

void TransformPunchScaleAnimator::BuildCycle(engine::Sequence& sequence) {
  if (!HasTarget()) return;
  // One tween is the whole cycle, with no return leg, so CycleWait counts Duration() once.
  sequence.Append(Tweens::PunchScale(transform(), _animationPunchScale, Duration(),
                                     _animationVibrato, _animationElasticity)
                      .SetEase(AnimationEase()));
}

void TransformPunchScaleAnimator::ResetToSource() {
  if (HasTarget()) transform().SetLocalScale(_sourceScale);
}

void UIRectPunchScaleAnimator::Awake() {
  _uiRect = GetComponent<engine::RectTransform>();
  TransformPunchScaleAnimator::Awake();
}

}  // namespace game
