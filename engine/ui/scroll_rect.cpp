/*
 * Keeps a content rect within a viewport by comparing two boxes, both held in the viewport's space
 * and refreshed by UpdateBounds. Drag and wheel handlers move the content directly,
 * CalculateOffset tells how far a position lies past an end, and the movement type decides what
 * becomes of that excess. LateUpdate springs or glides the content while no drag is on, samples
 * its speed while one is, and raises the change event. Bounds must be fresh before an offset is
 * asked for, since it is worked out from the stored boxes.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/time/time.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// How far content follows a pull past its end: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
  // The result levels off towards viewSize: a pull of 100 in a 400 view gives (1 - 1/1.1375) *
  // 400, about 48. A view with no size returns early because the formula divides by it.
  if (viewSize <= 0.f) return 0.f;
  return (1.f - 1.f / (std::fabs(overStretching) * 0.55f / viewSize + 1.f)) * viewSize *
         (overStretching < 0.f ? -1.f : 1.f);
}

// A critically damped spring towards target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when the smoothing time is zero. velocity carries the spring's
  // state between frames, so the caller must pass the same variable each time.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // The two tests agree when out has reached or passed target from either side; the spring then
  // stops there instead of swinging back.
  if ((target - current > 0.f) == (out > target)) {  // overshot
    out = target;
    velocity = dt > 0.f ? (out - target) / dt : 0.f;
  }
  return out;
}

}  // namespace

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return GetComponent<RectTransform>();
}

// Without a viewport the old boxes stay as they were; without content its box equals the view, so
// no offset arises.
void ScrollRect::UpdateBounds() {
  RectTransform* view = Viewport();
  RectTransform* content = content_.Get();
  if (!view) return;
  Rect vr = view->rect();
  view_ = {{vr.xMin(), vr.yMin()}, {vr.xMax(), vr.yMax()}};
  if (!content) {
    content_bounds_ = view_;
    return;
  }
  // Content corners in the viewport's space.
  Vec2 corners[4];
  content->GetWorldCorners(corners);
  // Boxing all four corners, not just two, still encloses the content when it is turned relative
  // to the viewport.
  Affine2 toView = view->transform().WorldMatrix().Inverse();
  Vec2 mn = toView.Apply(corners[0]), mx = mn;
  for (const Vec2& c : corners) {
    Vec2 p = toView.Apply(c);
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  // Content smaller than the view is treated as view-sized, placed by its pivot, so that it
  // rests where its pivot says instead of sliding about.
  Vec2 size = mx - mn, center = (mn + mx) * 0.5f;
  Vec2 excess = view_.Size() - size;
  Vec2 pivot = content->Pivot();
  // With a 400 view, content from 0 to 100 and pivot 0, excess is 300: the centre moves from 50 to
  // 200 and the box becomes 0 to 400, its low edge still on the content's.
  if (excess.x > 0.f) {
    center.x -= excess.x * (pivot.x - 0.5f);
    size.x = view_.Size().x;
  }
  if (excess.y > 0.f) {
    center.y -= excess.y * (pivot.y - 0.5f);
    size.y = view_.Size().y;
  }
  content_bounds_ = {center - size * 0.5f, center + size * 0.5f};
}

// Returns the correction to add to a position after a move of delta that has not been made yet.
// Content at 30 to 1030 in a view of 0 to 400 leaves a gap of 30 at the low end, giving -30.
// Locked axes give zero.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset{};
  if (movementType == MovementType::Unrestricted) return offset;
  Vec2 mn = content_bounds_.min + delta, mx = content_bounds_.max + delta;
  auto axis = [&](float vmin, float vmax, float cmin, float cmax) {
    float minOffset = vmin - cmin, maxOffset = vmax - cmax;
    if (minOffset < -0.001f) return minOffset;  // a gap at the low end
    if (maxOffset > 0.001f) return maxOffset;   // a gap at the high end
    return 0.f;
  };
  if (horizontal) offset.x = axis(view_.min.x, view_.max.x, mn.x, mx.x);
  if (vertical) offset.y = axis(view_.min.y, view_.max.y, mn.y, mx.y);
  return offset;
}

// A locked axis keeps its present value whatever the caller worked out, and the boxes are
// refreshed after a move so that later reads in the same frame match it.
void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
  RectTransform* content = content_.Get();
  if (!content) return;
  Vec2 cur = content->AnchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) {
    content->SetAnchoredPosition(p);
    UpdateBounds();
  }
}

Vec2 ScrollRect::LocalCursor(const PointerEventData& e) const {
  UiSystem* ui = UiSystem::Current();
  RectTransform* view = Viewport();
  return ui && view ? ui->ScreenToLocal(*view, e.position) : e.position;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& /*e*/) {
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!IsActiveAndEnabled() || !content_.Get()) return;
  UpdateBounds();
  // Measured from where the press was, so the threshold distance is not lost.
  PointerEventData at = e;
  at.position = e.pressPosition;
  pointerStartLocal_ = LocalCursor(at);
  contentStartPosition_ = content_.Get()->AnchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !IsActiveAndEnabled() || !content_.Get()) return;
  UpdateBounds();
  // Working from the start of the drag, not from the last event, keeps rounding and rubber-banding
  // from adding up over a long drag.
  Vec2 delta = LocalCursor(e) - pointerStartLocal_;
  Vec2 position = contentStartPosition_ + delta;
  // The boxes describe the content where it stands now, so the offset needs the difference from
  // there.
  Vec2 offset = CalculateOffset(position - content_.Get()->AnchoredPosition());
  // This puts the content exactly at its end, where Clamped leaves it. Elastic then gives back
  // part of the pull: 100 past the end of a 400 view shows as about 48.
  position += offset;
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0.f) position.x -= RubberDelta(offset.x, view_.Size().x);
    if (offset.y != 0.f) position.y -= RubberDelta(offset.y, view_.Size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& /*e*/) {
  // velocity_ keeps what was sampled during the drag, so LateUpdate can glide on from it.
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& /*e*/, Vec2 wheel) {
  if (!IsActiveAndEnabled() || !content_.Get()) return;
  UpdateBounds();
  Vec2 delta = wheel;
  // A wheel on a view that scrolls only one way moves that way.
  if (vertical && !horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0.f;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0.f;
  }
  // Wheel "away" shows what is above: the content moves down.
  delta.y = -delta.y;
  Vec2 position = content_.Get()->AnchoredPosition() + delta * scrollSensitivity;
  // Elastic content may pass its end here; LateUpdate springs it back.
  if (movementType == MovementType::Clamped)
    position += CalculateOffset(position - content_.Get()->AnchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* content = content_.Get();
  if (!content) return;
  UpdateBounds();
  float dt = Time::UnscaledDeltaTime();
  Vec2 offset = CalculateOffset({});
  if (!dragging_ && (offset != Vec2{} || velocity_ != Vec2{}) && dt > 0.f) {
    Vec2 position = content->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& v = axis == 0 ? velocity_.x : velocity_.y;
      float& p = axis == 0 ? position.x : position.y;
      float off = axis == 0 ? offset.x : offset.y;
      if (movementType == MovementType::Elastic && off != 0.f) {
        // The target is the current position plus its correction, so the spring ends at the edge.
        // A glide that runs past an end brings its speed into the spring through v.
        p = SmoothDamp(p, p + off, v, elasticity, dt);
        if (std::fabs(v) < 1.f) v = 0.f;
      } else if (inertia) {
        // The power makes slowing independent of frame rate: at 0.135, a speed of 1000 falls to
        // 135 after one second, however many frames that took. Decay alone would not reach zero,
        // hence the cut-off below 1.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1.f) v = 0.f;
        p += v * dt;
      } else {
        v = 0.f;
      }
    }
    if (movementType == MovementType::Clamped) {
      Vec2 o = CalculateOffset(position - content->AnchoredPosition());
      position += o;
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0.f) {
    // Needs last frame's prevPosition_, so it must run before that is updated below. Blending by
    // dt * 10, about a sixth at 60 frames per second, keeps one jerky frame from setting the glide
    // speed.
    Vec2 newVelocity = (content->AnchoredPosition() - prevPosition_) / dt;
    velocity_ = Vec2::Lerp(velocity_, newVelocity, dt * 10.f);
  }
  Vec2 pos = content->AnchoredPosition();
  if (!hasPrev_ || !(view_ == prevView_) || !(content_bounds_ == prevContent_) ||
      pos != prevPosition_) {
    // The first pass just records a baseline. pos was read before this call, so a listener that
    // moves the content is noticed as a change next frame.
    if (hasPrev_) onValueChanged.Invoke(NormalizedPosition());
    prevView_ = view_;
    prevContent_ = content_bounds_;
    prevPosition_ = pos;
    hasPrev_ = true;
  }
}

float ScrollRect::NormalizedAxis(int axis) {
  UpdateBounds();
  float cmin = axis == 0 ? content_bounds_.min.x : content_bounds_.min.y;
  float vmin = axis == 0 ? view_.min.x : view_.min.y;
  float csize = axis == 0 ? content_bounds_.Size().x : content_bounds_.Size().y;
  float vsize = axis == 0 ? view_.Size().x : view_.Size().y;
  // With nothing hidden the division would be by about zero, so the answer is one end or the
  // other.
  if (csize <= vsize + 0.001f) return vmin > cmin + 0.001f ? 1.f : 0.f;
  // With content 1000 and view 400, a low edge hidden by 150 gives 150 / 600 = 0.25. An elastic
  // pull past an end gives values outside 0 to 1.
  return (vmin - cmin) / (csize - vsize);
}

float ScrollRect::HorizontalNormalizedPosition() {
  return NormalizedAxis(0);
}
float ScrollRect::VerticalNormalizedPosition() {
  return NormalizedAxis(1);
}
Vec2 ScrollRect::NormalizedPosition() {
  return {NormalizedAxis(0), NormalizedAxis(1)};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  SetNormalizedAxis(p.x, 0);
  SetNormalizedAxis(p.y, 1);
}

void ScrollRect::SetNormalizedAxis(float value, int axis) {
  RectTransform* content = content_.Get();
  if (!content) return;
  // The content's own size may not have been laid out yet (set up in Awake).
  LayoutRebuilder::Rebuild(content->gameObject());
  UpdateBounds();
  float csize = axis == 0 ? content_bounds_.Size().x : content_bounds_.Size().y;
  float vsize = axis == 0 ? view_.Size().x : view_.Size().y;
  float cmin = axis == 0 ? content_bounds_.min.x : content_bounds_.min.y;
  float vmin = axis == 0 ? view_.min.x : view_.min.y;
  // UpdateBounds widens small content to the view, so this is zero when everything fits, and the
  // shift then just closes any gap.
  float hidden = csize - vsize;
  float wantMin = vmin - value * hidden;
  float shift = wantMin - cmin;
  Vec2 ap = content->AnchoredPosition();
  // Writes to the content directly, so it also moves an axis that dragging has locked.
  if (std::fabs(shift) > 0.01f) {
    if (axis == 0)
      ap.x += shift;
    else
      ap.y += shift;
    content->SetAnchoredPosition(ap);
  }
  // Otherwise a running glide would carry the content away from the place just set.
  if (axis == 0)
    velocity_.x = 0.f;
  else
    velocity_.y = 0.f;
  UpdateBounds();
}

}  // namespace engine
