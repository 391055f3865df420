/*
 * Sets the anchors of a UI rect from presets and changes its pivot without moving the rect on
 * screen. SetPivot works out through PivotShift how far the new pivot would displace the rect,
 * then takes that off the anchored position.
 */
#include "game/util/ui_rect_extension.h"

#include <cmath>

namespace game {

// Each result is {min, max} with y = 1 at the top. Equal values pin an axis to a point; 0 and 1
// stretch it.
UIRectExtension::Anchors UIRectExtension::AnchorsOf(AnchorPreset preset) {
  switch (preset) {
    case AnchorPreset::TopLeft:
      return {{0.f, 1.f}, {0.f, 1.f}};
    case AnchorPreset::TopCenter:
      return {{0.5f, 1.f}, {0.5f, 1.f}};
    case AnchorPreset::TopRight:
      return {{1.f, 1.f}, {1.f, 1.f}};
    case AnchorPreset::TopStretch:
      return {{0.f, 1.f}, {1.f, 1.f}};
    case AnchorPreset::MiddleLeft:
      return {{0.f, 0.5f}, {0.f, 0.5f}};
    case AnchorPreset::MiddleCenter:
      return {{0.5f, 0.5f}, {0.5f, 0.5f}};
    case AnchorPreset::MiddleRight:
      return {{1.f, 0.5f}, {1.f, 0.5f}};
    case AnchorPreset::MiddleStretch:
      return {{0.f, 0.5f}, {1.f, 0.5f}};
    case AnchorPreset::BottomLeft:
      return {{0.f, 0.f}, {0.f, 0.f}};
    case AnchorPreset::BottomCenter:
      return {{0.5f, 0.f}, {0.5f, 0.f}};
    case AnchorPreset::BottomRight:
      return {{1.f, 0.f}, {1.f, 0.f}};
    case AnchorPreset::BottomStretch:
      return {{0.f, 0.f}, {1.f, 0.f}};
    case AnchorPreset::StretchLeft:
      return {{0.f, 0.f}, {0.f, 1.f}};
    case AnchorPreset::StretchCenter:
      return {{0.5f, 0.f}, {0.5f, 1.f}};
    case AnchorPreset::StretchRight:
      return {{1.f, 0.f}, {1.f, 1.f}};
    case AnchorPreset::StretchStretch:
      return {{0.f, 0.f}, {1.f, 1.f}};
  }
  // Reached only by a value outside the enumerators; it gets the centre.
  return {{0.5f, 0.5f}, {0.5f, 0.5f}};
}

// Position and size keep their numbers, now measured from the new anchors.
void UIRectExtension::SetAnchor(UIRectLayout& rect, AnchorPreset preset) {
  Anchors a = AnchorsOf(preset);
  rect.AnchorMin = a.min;
  rect.AnchorMax = a.max;
}

engine::Vec2 UIRectExtension::PivotShift(engine::Vec2 oldPivot, engine::Vec2 newPivot,
                                         engine::Vec2 sizeDelta, engine::Vec2 localScale,
                                         float localRotationDegrees) {
  // Pivot (0, 0) to (0.5, 0.5) on a 100 by 40 rect, unscaled and unrotated, gives a shift of (-50,
  // -20).
  engine::Vec2 d = oldPivot - newPivot;
  float dx = d.x * sizeDelta.x * localScale.x;
  float dy = d.y * sizeDelta.y * localScale.y;
  // The rect's own rotation, not its world rotation: the position lives in the parent's
  // space, so a rotated parent must not turn the shift a second time.
  float a = localRotationDegrees * (3.1415927f / 180.f);
  float c = std::cos(a), s = std::sin(a);
  return {dx * c - dy * s, dx * s + dy * c};
}

void UIRectExtension::SetPivot(UIRectLayout& rect, engine::Vec2 pivot, engine::Vec2 localScale,
                               float localRotationDegrees) {
  // Has to run before rect.Pivot is overwritten, or the difference would be zero.
  engine::Vec2 shift =
      PivotShift(rect.Pivot, pivot, rect.SizeDelta, localScale, localRotationDegrees);
  rect.Pivot = pivot;
  // Subtracting (-50, -20) moves the position by (+50, +20), to where the new pivot lies.
  rect.AnchoredPosition -= shift;
}

}  // namespace game
