/*
 * Maps a pointer position on a track to a value in a range, and the value back to anchors for the
 * fill and handle. Presses and drags go through UpdateDrag to a 0 to 1 fraction, and value changes
 * meet in Set, which clamps, stores, redraws and then notifies.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/ui/ui_system.h"

namespace engine {

float Slider::Clamp(float v) const {
  // std::clamp needs its low bound first, so the ends are sorted to allow a range given in
  // reverse.
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::SetRange(float min, float max) {
  min_ = min;
  max_ = max;
  // Fits the current value to the new range: 8 in 0 to 10 becomes 5 when the range shrinks to 0 to
  // 5, and listeners hear of it.
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  Set(value_, true);
}

void Slider::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

float Slider::NormalizedValue() const {
  // An empty range would divide by zero, so it reads as the start.
  return min_ == max_ ? 0.f : math::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float t) {
  SetValue(math::Lerp(min_, max_, t));
}

void Slider::Set(float v, bool notify) {
  float c = Clamp(v);
  bool changed = c != value_;
  value_ = c;
  UpdateVisuals();
  // Listeners run last, so they see the new value and visuals; setting an equal value redraws but
  // raises nothing.
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetFillRect(RectTransform* r) {
  fill_ = r;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
  handle_ = r;
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float t = NormalizedValue();
  bool reverse = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
  if (RectTransform* f = fill_.Get()) {
    Vec2 min{0.f, 0.f}, max{1.f, 1.f};
    float& lo = vertical ? min.y : min.x;
    float& hi = vertical ? max.y : max.x;
    // Anchors are fractions of the parent, so resizing needs no update. At t = 0.25 the fill spans
    // 0 to 0.25, or 0.75 to 1 when reversed, and the handle's two anchors meet at 0.25 or 0.75.
    if (reverse)
      lo = 1.f - t;
    else
      hi = t;
    f->SetAnchors(min, max);
  }
  if (RectTransform* h = handle_.Get()) {
    Vec2 min{0.f, 0.f}, max{1.f, 1.f};
    float at = reverse ? 1.f - t : t;
    if (vertical)
      min.y = max.y = at;
    else
      min.x = max.x = at;
    h->SetAnchors(min, max);
  }
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::UpdateDrag(const PointerEventData& e) {
  // The track is the rect the handle (or fill) moves in.
  RectTransform* track = nullptr;
  if (RectTransform* h = handle_.Get()) track = h->ParentRect();
  if (!track)
    if (RectTransform* f = fill_.Get()) track = f->ParentRect();
  if (!track) track = GetComponent<RectTransform>();
  UiSystem* ui = UiSystem::Current();
  if (!track || !ui) return;
  Vec2 local = ui->ScreenToLocal(*track, e.position);
  Rect r = track->rect();
  bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
  float t = vertical ? (r.height > 0.f ? (local.y - r.y) / r.height : 0.f)
                     : (r.width > 0.f ? (local.x - r.x) / r.width : 0.f);
  // Dragging beyond the track holds the value at its end. At 50 along a 200 wide track t is 0.25;
  // right to left it becomes 0.75, which is 7.5 in a range of 0 to 10.
  t = math::Clamp01(t);
  if (direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom) t = 1.f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // The value jumps to the pointer on the press itself, without waiting for movement.
  if (IsActiveAndEnabled() && IsInteractable()) UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
  e.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& e) {
  // Checked on each drag event, so a slider disabled mid-drag stops following the pointer.
  if (IsActiveAndEnabled() && IsInteractable()) UpdateDrag(e);
}

}  // namespace engine
