#pragma once
// A scroll view: the content rect moves inside the viewport as the pointer drags it, keeps
// gliding with its velocity when let go (inertia, slowed by the deceleration rate per
// second), and springs back when pulled past an end (elastic) or stops there (clamped).
// Other components on the scroll view's object get the same begin / drag / end drag calls
// (a page-snapping helper does). normalizedPosition is (0, 0) at the bottom-left of the
// content and (1, 1) at the top-right; onValueChanged reports it when the content moves.
// It runs in real time, so it scrolls while the game is paused.
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  UiEvent<Vec2> onValueChanged;

  RectTransform* Content() const { return content_.Get(); }
  void SetContent(RectTransform* r) { content_ = r; }
  // Defaults to the scroll view's own rect.
  RectTransform* Viewport() const;
  void SetViewport(RectTransform* r) { viewport_ = r; }

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 30.f;

  Vec2 Velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool Dragging() const { return dragging_; }

  Vec2 NormalizedPosition();
  void SetNormalizedPosition(Vec2 p);
  float HorizontalNormalizedPosition();
  float VerticalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(v, 1); }

  void LateUpdate() override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e, Vec2 wheel) override;

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 Size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
  };
  void UpdateBounds();
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 p);
  void SetNormalizedAxis(float v, int axis);
  float NormalizedAxis(int axis);
  Vec2 LocalCursor(const PointerEventData& e) const;

  Ref<RectTransform> content_, viewport_;
  Vec2 velocity_{};
  bool dragging_ = false;
  Vec2 pointerStartLocal_{}, contentStartPosition_{};
  Bounds view_{}, content_bounds_{};
  Bounds prevView_{}, prevContent_{};
  Vec2 prevPosition_{};
  bool hasPrev_ = false;
};

}  // namespace engine
