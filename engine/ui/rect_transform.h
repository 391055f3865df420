#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle:
//   size            = parent size × (anchorMax − anchorMin) + sizeDelta
//   pivot position  = parent rect min + parent size × lerp(anchorMin, anchorMax, pivot)
//                     + anchoredPosition
// The pivot position is written into the object's Transform (local x, y), so the usual
// transform maths (world position, scale, rotation, TransformPoint) applies to UI too.
// A write to the Transform's local position from elsewhere (a tween, SetParent keeping the
// world position) is adopted as a new anchored position the next time the rect is read.
// Changing a rect's size, anchors or pivot re-lays its descendants at once. A rect watches its
// object, so that whatever can change the layout (size, a move inside a layout group, a
// component or child switched on or off, a new parent) asks for its canvas to be laid out.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class ILayoutElement;
class LayoutElement;
class LayoutGroup;
class RectMask;

// The UI components of one object, sorted by role. The tree walks of layout and drawing
// read this instead of searching the component list (type checks are most of their cost).
// Rebuilt when the object's component list changes; entries may be disabled or
// destroy-pending, so users still check that.
struct UiRoles {
  std::vector<Graphic*> graphics;
  std::vector<std::pair<Component*, ILayoutElement*>> layoutElements;
  LayoutGroup* layoutGroup = nullptr;
  ContentSizeFitter* fitter = nullptr;
  LayoutElement* layoutElement = nullptr;
  CanvasGroup* canvasGroup = nullptr;
  RectMask* mask = nullptr;
  Canvas* canvas = nullptr;
};

class RectTransform : public Component, private ObjectWatcher {
 public:
  ~RectTransform() override;
  void Awake() override;
  void OnDestroy() override;

  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  Vec2 Pivot() const { return pivot_; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  Vec2 AnchoredPosition() const;
  Vec3 AnchoredPosition3D() const;

  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  // The pivot position stays put; the rectangle moves around it.
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetAnchoredPosition3D(Vec3 v);

  // Offsets of the rect's lower-left / upper-right corner from its anchors.
  Vec2 OffsetMin() const;
  Vec2 OffsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  // Fills the parent: stretch anchors, zero offsets.
  void Stretch(Vec2 insetMin = {}, Vec2 insetMax = {});
  // Keeps the anchors and makes the rect this size along one axis.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one edge of the parent and places the rect inset from it with a size.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // The rectangle in the object's own space; its origin is the pivot.
  Rect rect() const;
  Vec2 Size() const;
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vec2 out[4]) const;
  // Axis-aligned bounds of the world corners.
  Rect WorldRect() const;
  // World point → point in this rect's local space (origin at the pivot).
  Vec2 WorldToLocal(Vec2 world) const;
  bool ContainsWorldPoint(Vec2 world) const;

  RectTransform* ParentRect() const {
    GameObject* parent = gameObject()->Parent();
    return parent ? parent->GetComponentCached<RectTransform>() : nullptr;
  }
  // Brings the Transform in line with the rect (adopting outside position writes first).
  void Sync() const;
  // Sync for this rect and every rect below it.
  void SyncTree() const;
  // Sync for a walk down the tree that has the parent rect's rect() at hand (each Size() asks
  // every rect above): returns this rect's rect().
  Rect SyncIn(const Rect& parentRect) const;

  // Asked at every node of every walk: the list is read again only when it changed.
  const UiRoles& Roles() const {
    if (rolesBuilt_ && rolesVersion_ == gameObject()->ComponentsVersion()) return roles_;
    return RebuildRoles();
  }

  // Counts every change that can move or resize a rect; lets caches notice layout changes.
  static std::uint64_t LayoutVersion() { return version_; }

 private:
  const UiRoles& RebuildRoles() const;
  Vec2 ParentSize() const;
  Vec2 ParentMin() const;
  Vec2 AnchorReference() const;
  void Reconcile() const;
  void Write() const;
  void ReconcileAt(Vec2 anchorReference) const;
  void WriteAt(Vec2 anchorReference) const;
  void Changed(bool resized);
  void OnWatchedObjectChanged(ObjectChange change) override;
  // A move or a new scale shows in the layout only where a layout group places this rect.
  bool PlacedByLayoutGroup() const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100.f, 100.f};
  mutable Vec2 anchoredPosition_{};
  mutable Vec2 lastWritten_{};
  mutable bool written_ = false;
  mutable bool writing_ = false;  // our own write to the transform, already accounted for
  mutable ObjectId lastParent_{};
  mutable UiRoles roles_;
  mutable std::uint32_t rolesVersion_ = 0;
  mutable bool rolesBuilt_ = false;
  static inline std::uint64_t version_ = 1;
};

}  // namespace engine
