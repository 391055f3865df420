#pragma once
// The root of a UI tree. An overlay canvas covers the screen: its rect is the screen divided
// by the scale factor, and its world space is screen pixels (origin bottom-left, y up), so
// every rect below it is laid out in canvas units. A world canvas keeps the rect and
// transform it is given and draws through the main camera (floating UI over world objects).
// A canvas below another one is part of its parent's tree unless it overrides the sorting.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;

class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  // 2^lerp(log2(w / refW), log2(h / refH), match).
  static float ComputeScaleFactor(Vec2 screen, Vec2 reference, float match);

  RenderMode GetRenderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  ScaleMode GetScaleMode() const { return scaleMode_; }
  void SetScaleMode(ScaleMode mode);
  Vec2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vec2 resolution);
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match);
  // Used by ConstantPixelSize.
  void SetConstantScaleFactor(float s);
  // Canvas units → screen pixels; 1 for world canvases (the camera decides there).
  float ScaleFactor() const;

  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  // A nested canvas draws as its own layer at its sorting order when set.
  bool OverrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool on) { overrideSorting_ = on; }

  bool IsRootCanvas() const;
  Canvas* RootCanvas();
  RectTransform* Rect() const;

  // Lays the root rect over a screen of this size in pixels. Called by the UI system when
  // the screen changes; tests call it directly.
  void ApplyScreenSize(Vec2 screenPixels);
  Vec2 ScreenSize() const { return screen_; }

  // Set when something below changed since this canvas was last laid out (a new canvas
  // starts so); the UI system lays out only such canvases.
  bool LayoutDirty() const { return layoutDirty_; }
  void MarkLayoutDirty() { layoutDirty_ = true; }
  void ClearLayoutDirty() { layoutDirty_ = false; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Refresh();

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution_{1280.f, 720.f};
  float match_ = 0.5f;
  float constantScale_ = 1.f;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  Vec2 screen_{1280.f, 720.f};
  bool layoutDirty_ = true;
};

}  // namespace engine
