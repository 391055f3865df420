#pragma once
// Re-anchoring a UI rect to one of sixteen presets, and moving its pivot without moving the
// rect. These work on UIRectLayout, the rect's placement values as plain data, so they hold
// no dependency on the UI toolkit: the toolkit's rect copies its values in and out (or
// applies AnchorsOf / PivotShift itself).
#include "engine/core/math.h"

namespace game {

// A UI rect's placement within its parent. Anchors are normalised in the parent
// ((0, 0) bottom-left, (1, 1) top-right); the pivot is normalised in the rect itself.
struct UIRectLayout {
  engine::Vec2 AnchorMin{0.5f, 0.5f};
  engine::Vec2 AnchorMax{0.5f, 0.5f};
  engine::Vec2 Pivot{0.5f, 0.5f};
  engine::Vec2 AnchoredPosition{};
  engine::Vec2 SizeDelta{100.f, 100.f};
  bool operator==(const UIRectLayout&) const = default;
};

class UIRectExtension {
 public:
  UIRectExtension() = delete;

  enum class AnchorPreset {
    TopLeft,
    TopCenter,
    TopRight,
    TopStretch,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    MiddleStretch,
    BottomLeft,
    BottomCenter,
    BottomRight,
    BottomStretch,
    StretchLeft,
    StretchCenter,
    StretchRight,
    StretchStretch,
  };
  struct Anchors {
    engine::Vec2 min, max;
  };
  static Anchors AnchorsOf(AnchorPreset preset);

  // Each sets only the two anchors; position, size and pivot stay as they are.
  static void SetAnchor(UIRectLayout& rect, AnchorPreset preset);
  static void SetTopLeftAnchor(UIRectLayout& r) { SetAnchor(r, AnchorPreset::TopLeft); }
  static void SetTopCenterAnchor(UIRectLayout& r) { SetAnchor(r, AnchorPreset::TopCenter); }
  static void SetTopRightAnchor(UIRectLayout& r) { SetAnchor(r, AnchorPreset::TopRight); }
  static void SetTopStretchAnchor(UIRectLayout& r) { SetAnchor(r, AnchorPreset::TopStretch); }
  static void SetMiddleLeftAnchor(UIRectLayout& r) { SetAnchor(r, AnchorPreset::MiddleLeft); }
  static void SetMiddleCenterAnchor(UIRectLayout& r) { SetAnchor(r, AnchorPreset::MiddleCenter); }
  static void SetMiddleRightAnchor(UIRectLayout& r) { SetAnchor(r, AnchorPreset::MiddleRight); }
  static void SetMiddleStretchAnchor(UIRectLayout& r) { SetAnchor(r, AnchorPreset::MiddleStretch); }
  static void SetBottomLeftAnchor(UIRectLayout& r) { SetAnchor(r, AnchorPreset::BottomLeft); }
  static void SetBottomCenterAnchor(UIRectLayout& r) { SetAnchor(r, AnchorPreset::BottomCenter); }
  static void SetBottomRightAnchor(UIRectLayout& r) { SetAnchor(r, AnchorPreset::BottomRight); }
  static void SetBottomStretchAnchor(UIRectLayout& r) { SetAnchor(r, AnchorPreset::BottomStretch); }
  static void SetStretchLeftAnchor(UIRectLayout& r) { SetAnchor(r, AnchorPreset::StretchLeft); }
  static void SetStretchCenterAnchor(UIRectLayout& r) { SetAnchor(r, AnchorPreset::StretchCenter); }
  static void SetStretchRightAnchor(UIRectLayout& r) { SetAnchor(r, AnchorPreset::StretchRight); }
  static void SetStretchStretchAnchor(UIRectLayout& r) {
    SetAnchor(r, AnchorPreset::StretchStretch);
  }

  // How far the rect's position must move, in its parent's space, when its pivot goes from
  // `oldPivot` to `newPivot` so that the drawn rect stays put. `localScale` and
  // `localRotationDegrees` (about z) are the rect's own, relative to its parent. Exact for
  // point anchors; with stretched anchors, exact while unscaled and unrotated.
  static engine::Vec2 PivotShift(engine::Vec2 oldPivot, engine::Vec2 newPivot,
                                 engine::Vec2 sizeDelta, engine::Vec2 localScale,
                                 float localRotationDegrees);

  // Sets the pivot and moves the anchored position by PivotShift, so the rect stays where
  // it was on screen.
  static void SetPivot(UIRectLayout& rect, engine::Vec2 pivot, engine::Vec2 localScale = {1.f, 1.f},
                       float localRotationDegrees = 0.f);
};

}  // namespace game
