#pragma once
// The root of a UI tree. An overlay canvas covers the screen: its rect is the screen divided
// by the scale factor, and its world space is screen pixels (origin bottom-left, y up), so
// every rect below it is laid out in canvas units. A world canvas keeps the rect and
// transform it is given and draws through the main camera (floating UI over world objects).
// A canvas below another one is part of its parent's tree unless it overrides the sorting.
#include <vector>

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

  // Set when the whole canvas is to be laid out again (a new canvas starts so, and a new
  // screen size makes it so); the UI system lays out only such canvases, and otherwise only
  // the subtrees below that changed.
  bool LayoutDirty() const { return layoutDirty_; }
  void MarkLayoutDirty() { layoutDirty_ = true; }
  // Also forgets the dirty subtrees: a pass over the whole canvas covers them.
  void ClearLayoutDirty();

  // A subtree below that changed (the rect at the top of what its change can move): it is
  // laid out in the UI system's next pass. Subtrees inside one already listed are not listed
  // again, and one that takes in listed ones replaces them. The list has a fixed room; past it
  // the whole canvas is laid out, so marking never allocates.
  void MarkSubtreeDirty(const RectTransform& root);
  bool HasDirtySubtrees() const { return !dirtySubtrees_.empty(); }
  // Hands the listed subtrees to `out` (which must be empty) and leaves the list empty with
  // the same room, for what the pass itself marks.
  void TakeDirtySubtrees(std::vector<ObjectId>& out);
  // A pass over `root` has started: the listed subtrees inside it need no pass of their own.
  void ForgetDirtySubtreesWithin(const GameObject* root);
  static constexpr std::size_t kDirtySubtreeRoom = 32;

  Canvas();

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
  std::vector<ObjectId> dirtySubtrees_;
};

}  // namespace engine
