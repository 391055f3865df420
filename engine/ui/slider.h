#pragma once
// A value between min and max set by pressing or dragging along the slider: the fill rect
// stretches to the value and the handle sits at it. Drags start at once (no threshold).
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  UiEvent<float> onValueChanged;

  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  void SetRange(float min, float max);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool on);
  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction d);

  float Value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  RectTransform* FillRect() const { return fill_.Get(); }
  void SetFillRect(RectTransform* r);
  RectTransform* HandleRect() const { return handle_.Get(); }
  void SetHandleRect(RectTransform* r);

  void OnEnable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);

  float min_ = 0.f, max_ = 1.f;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  float value_ = 0.f;
  Ref<RectTransform> fill_, handle_;
};

}  // namespace engine
