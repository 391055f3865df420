/*
 * Turns a list of waypoints into one tween sequence per cycle, each waypoint adding its pause and
 * then its move. CycleWait sums the same pauses and moves, so the wait and the sequence stay in
 * step. Timing and easing come from each waypoint; the shared duration, ease and rest settings are
 * not read here. No starting position is recorded: a reset goes to the first waypoint's marker.
 */
#include "game/anim/waypoint_animators.h"

#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {

using engine::Tweens;
using engine::Vec2;

namespace {

// Works on both waypoint types, as they name these fields alike. Pauses of 0.5 and 0 s with moves
// of 1 and 2 s give 3.5 s; an empty list gives 0.
template <class Data>
float SumOfWaypoints(const std::vector<Data>& waypoints) {
  float sum = 0.f;
  for (const Data& w : waypoints) sum += w.DelayUntilStart + w.Duration;
  return sum;
}

}  // namespace

// --- anchored position -----------------------------------------------------------------------

void UIRectAnchoredPositionAnimator::Awake() {
  _uiRect = GetComponent<engine::RectTransform>();
}

float UIRectAnchoredPositionAnimator::CycleWait() const {
  return SumOfWaypoints(_uiRectAnchoredPositionAnimatorDataArray);
}

// Despite the name, this runs after a waypoint's pause and before its move. An empty image
// reference skips the change.
void UIRectAnchoredPositionAnimator::AnimationOnComplete(engine::Image* image,
                                                         const std::string& sprite,
                                                         engine::Color color) {
  if (!image) return;
  image->SetSprite(sprite);
  image->SetColor(color);
}

void UIRectAnchoredPositionAnimator::BuildCycle(engine::Sequence& sequence) {
  engine::RectTransform* rect = _uiRect.Get();
  if (!rect) return;
  auto get = [rect] { return rect->AnchoredPosition(); };
  auto set = [rect](Vec2 v) { rect->SetAnchoredPosition(v); };
  for (std::size_t i = 0; i < _uiRectAnchoredPositionAnimatorDataArray.size(); ++i) {
    const UIRectAnchoredPositionAnimatorData& w = _uiRectAnchoredPositionAnimatorDataArray[i];
    if (w.DelayUntilStart > 0.f) sequence.AppendInterval(w.DelayUntilStart);
    // Appended between the pause and the move, so the image changes just as the move begins. The
    // callback holds an index and not a reference to the waypoint, because SetWaypoints can
    // replace the vector and a reference into it would dangle.
    if (w.ChangeImageOnStart)
      sequence.AppendCallback([this, i] {
        // Read at the time of the change: the list may have been edited since.
        if (i >= _uiRectAnchoredPositionAnimatorDataArray.size()) return;
        const auto& now = _uiRectAnchoredPositionAnimatorDataArray[i];
        AnimationOnComplete(now.Image.Get(), now.SpriteOnStart, now.ColorOnStart);
      });
    engine::RectTransform* marker = w.Position.Get();
    // Without a marker the goal is where the rect stands while the cycle is being built, not where
    // the earlier legs will have taken it.
    const Vec2 to = marker ? marker->AnchoredPosition() : rect->AnchoredPosition();
    sequence.Append(Tweens::To(get, set, to, w.Duration).SetEase(w.EaseType).SetTarget(rect));
  }
}

void UIRectAnchoredPositionAnimator::ResetToSource() {
  engine::RectTransform* rect = _uiRect.Get();
  // With no waypoints, or no marker on the first one, there is no resting place to return to, so
  // the rect stays put.
  if (!rect || _uiRectAnchoredPositionAnimatorDataArray.empty()) return;
  if (engine::RectTransform* marker =
          _uiRectAnchoredPositionAnimatorDataArray.front().Position.Get())
    rect->SetAnchoredPosition(marker->AnchoredPosition());
}

// --- world position --------------------------------------------------------------------------

float TransformWorldPositionAnimator::CycleWait() const {
  return SumOfWaypoints(_transformWorldPositionAnimatorDataArray);
}

void TransformWorldPositionAnimator::BuildCycle(engine::Sequence& sequence) {
  for (const TransformWorldPositionAnimatorData& w : _transformWorldPositionAnimatorDataArray) {
    if (w.DelayUntilStart > 0.f) sequence.AppendInterval(w.DelayUntilStart);
    engine::Transform* marker = w.Position.Get();
    // Read once per cycle: a marker that moves during a leg does not bend that leg.
    const engine::Vec3 to = marker ? marker->Position() : transform().Position();
    sequence.Append(Tweens::Move(transform(), to, w.Duration).SetEase(w.EaseType));
  }
}

void TransformWorldPositionAnimator::ResetToSource() {
  if (_transformWorldPositionAnimatorDataArray.empty()) return;
  if (engine::Transform* marker = _transformWorldPositionAnimatorDataArray.front().Position.Get())
    transform().SetPosition(marker->Position());
}

}  // namespace game
