/*
 * Works out a rect's size and pivot position from its parent's rect and keeps the object's
 * Transform in step with them. Size is computed on demand by walking up the parent rects, while
 * position is held twice, as anchoredPosition_ and as the Transform's local x and y, with
 * lastWritten_ showing whether the Transform was moved from outside. Setters therefore reconcile
 * first, change their field, and end in Changed, which marks layout, writes the Transform and
 * carries a resize down to the child rects. Changes seen on the watched object go to
 * LayoutRebuilder.
 */
#include "engine/ui/rect_transform.h"

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"

namespace engine {

namespace {
// Takes a separate t per axis and does not clamp it, so a pivot outside 0..1 extrapolates past the
// anchors.
Vec2 LerpUnclamped(Vec2 a, Vec2 b, Vec2 t) {
  return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
}  // namespace

// The object holds a single watcher, so the slot is cleared only while it still points here; a
// watcher set later by someone else stays.
RectTransform::~RectTransform() {
  if (gameObject() && gameObject()->Watcher() == this) gameObject()->SetWatcher(nullptr);
}

void RectTransform::Awake() {
  gameObject()->SetWatcher(this);
}

void RectTransform::OnDestroy() {
  if (gameObject()->Watcher() == this) gameObject()->SetWatcher(nullptr);
}

bool RectTransform::PlacedByLayoutGroup() const {
  RectTransform* parent = ParentRect();
  return parent && parent->Roles().layoutGroup;
}

// Transform changes count only when they come from outside and a layout group places this rect;
// without the writing_ test, the group's own placement would ask for another pass. Other kinds of
// change always mark.
void RectTransform::OnWatchedObjectChanged(ObjectChange change) {
  if (change == ObjectChange::Transform && (writing_ || !PlacedByLayoutGroup())) return;
  LayoutRebuilder::MarkLayoutForRebuild(*this);
}

// One component can fill several roles: a layout group is listed as a layout element too. Graphics
// and layout elements are all collected in component order, while for the single roles the first
// match wins. The vectors are cleared rather than replaced, so they keep their capacity.
const UiRoles& RectTransform::RebuildRoles() const {
  rolesBuilt_ = true;
  rolesVersion_ = gameObject()->ComponentsVersion();
  const auto& comps = gameObject()->Components();
  UiRoles& r = roles_;
  r.graphics.clear();
  r.layoutElements.clear();
  r.layoutGroup = nullptr;
  r.fitter = nullptr;
  r.layoutElement = nullptr;
  r.canvasGroup = nullptr;
  r.mask = nullptr;
  r.canvas = nullptr;
  for (const auto& c : comps) {
    Component* comp = c.get();
    if (auto* g = dynamic_cast<Graphic*>(comp)) r.graphics.push_back(g);
    if (auto* e = dynamic_cast<ILayoutElement*>(comp)) r.layoutElements.push_back({comp, e});
    if (auto* g = dynamic_cast<LayoutGroup*>(comp); g && !r.layoutGroup) r.layoutGroup = g;
    if (auto* f = dynamic_cast<ContentSizeFitter*>(comp); f && !r.fitter) r.fitter = f;
    if (auto* le = dynamic_cast<LayoutElement*>(comp); le && !r.layoutElement) r.layoutElement = le;
    if (auto* cg = dynamic_cast<CanvasGroup*>(comp); cg && !r.canvasGroup) r.canvasGroup = cg;
    if (auto* m = dynamic_cast<RectMask*>(comp); m && !r.mask) r.mask = m;
    if (auto* cv = dynamic_cast<Canvas*>(comp); cv && !r.canvas) r.canvas = cv;
  }
  return r;
}

Vec2 RectTransform::ParentSize() const {
  RectTransform* p = ParentRect();
  return p ? p->Size() : Vec2{};
}

Vec2 RectTransform::ParentMin() const {
  RectTransform* p = ParentRect();
  if (!p) return {};
  Vec2 s = p->Size();
  return {-p->pivot_.x * s.x, -p->pivot_.y * s.y};
}

// Recurses through ParentSize up to the topmost rect, so its cost grows with depth. Without a
// parent rect the parent size is zero and the size is sizeDelta_ alone.
Vec2 RectTransform::Size() const {
  Vec2 ps = ParentSize();
  return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
          ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

// The point, in the parent's local space, from which anchoredPosition_ is measured. For a 200 by
// 100 parent with pivot (0.5, 0.5), min is (-100, -50); with both anchors at (1, 1), t is (1, 1)
// and the result is (100, 50). Without a parent rect it is zero, so the anchored position equals
// the local position.
Vec2 RectTransform::AnchorReference() const {
  RectTransform* p = ParentRect();
  if (!p) return {};
  Vec2 s = p->Size();
  Vec2 min{-p->pivot_.x * s.x, -p->pivot_.y * s.y};
  Vec2 t = LerpUnclamped(anchorMin_, anchorMax_, pivot_);
  return {min.x + s.x * t.x, min.y + s.y * t.y};
}

void RectTransform::Reconcile() const {
  Vec3 lp = transform().LocalPosition();
  bool moved = lp.x != lastWritten_.x || lp.y != lastWritten_.y;
  // The reference is read only when a position has to be adopted, so the usual unmoved case skips
  // the walk up the parents.
  ReconcileAt(!written_ || moved ? AnchorReference() : Vec2{});
}

// Adopts the Transform's position if it differs from the last one written, or if nothing was
// reconciled yet. The comparison is exact on purpose: lastWritten_ holds the very values that were
// stored, so any difference is an outside write. A new parent raises version_ even if the position
// stayed the same, because the rect now hangs from another reference.
void RectTransform::ReconcileAt(Vec2 anchorReference) const {
  Vec3 lp = transform().LocalPosition();
  GameObject* parent = gameObject()->Parent();
  ObjectId parentId = parent ? parent->Id() : ObjectId{};
  bool moved = lp.x != lastWritten_.x || lp.y != lastWritten_.y;
  if (!written_ || moved) anchoredPosition_ = Vec2{lp.x, lp.y} - anchorReference;
  if (!(parentId == lastParent_)) {
    lastParent_ = parentId;
    ++version_;
  }
  written_ = true;
  lastWritten_ = {lp.x, lp.y};
}

void RectTransform::Write() const {
  WriteAt(AnchorReference());
}

// Places the pivot and keeps local z. writing_ is up only around the call, so that a change notice
// it causes is not taken for an outside move. Recording the target afterwards keeps the next
// reconcile from adopting this write.
void RectTransform::WriteAt(Vec2 anchorReference) const {
  Vec2 target = anchorReference + anchoredPosition_;
  Vec3 lp = transform().LocalPosition();
  if (lp.x != target.x || lp.y != target.y) {
    writing_ = true;
    const_cast<Transform&>(transform()).SetLocalPosition({target.x, target.y, lp.z});
    writing_ = false;
  }
  lastWritten_ = target;
}

Rect RectTransform::SyncIn(const Rect& parentRect) const {
  // The same sums as AnchorReference and Size, from the parent's rect.
  Vec2 t = LerpUnclamped(anchorMin_, anchorMax_, pivot_);
  Vec2 reference{parentRect.x + parentRect.width * t.x, parentRect.y + parentRect.height * t.y};
  ReconcileAt(reference);
  WriteAt(reference);
  Vec2 size{parentRect.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
            parentRect.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The order matters: writing first would overwrite an outside move with the old anchored position
// before it could be adopted.
void RectTransform::Sync() const {
  Reconcile();
  Write();
}

// Stops at a child without a rect. ParentRect looks only at the direct parent, so rects below such
// a child do not depend on this one.
void RectTransform::SyncTree() const {
  Sync();
  for (GameObject* child : gameObject()->Children())
    if (auto* rt = child->GetComponentCached<RectTransform>()) rt->SyncTree();
}

// Pass true when size, anchors or pivot changed. A plain move leaves the children alone, since
// their local positions depend on this rect's size and pivot but not on where it sits.
void RectTransform::Changed(bool resized) {
  ++version_;
  if (resized || PlacedByLayoutGroup()) LayoutRebuilder::MarkLayoutForRebuild(*this);
  Write();
  if (resized)
    for (GameObject* child : gameObject()->Children())
      if (auto* rt = child->GetComponentCached<RectTransform>()) rt->SyncTree();
}

namespace {
// Descendants adopt any outside position writes before their parent's rect changes under them.
void PrepareResize(const GameObject* o) {
  for (GameObject* child : o->Children())
    if (auto* rt = child->GetComponentCached<RectTransform>()) rt->SyncTree();
}
}  // namespace

Vec2 RectTransform::AnchoredPosition() const {
  Reconcile();
  return anchoredPosition_;
}

Vec3 RectTransform::AnchoredPosition3D() const {
  Vec2 p = AnchoredPosition();
  return {p.x, p.y, transform().LocalPosition().z};
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  Reconcile();
  if (v == anchoredPosition_) {
    // The parent may have changed since the last write, so the Transform is still refreshed,
    // without raising version_ or asking for layout.
    Write();
    return;
  }
  anchoredPosition_ = v;
  Changed(false);
}

void RectTransform::SetAnchoredPosition3D(Vec3 v) {
  Vec3 lp = transform().LocalPosition();
  // Only z changes here; x and y are written back as they were, so the reconcile in
  // SetAnchoredPosition sees no move.
  transform().SetLocalPosition({lp.x, lp.y, v.z});
  SetAnchoredPosition({v.x, v.y});
}

void RectTransform::SetAnchorMin(Vec2 v) {
  SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(Vec2 v) {
  SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  if (min == anchorMin_ && max == anchorMax_) return;
  Reconcile();
  // Must run before the fields change: a child's outside move has to be converted with the
  // reference it was made against, which depends on this rect's old size.
  PrepareResize(gameObject());
  anchorMin_ = min;
  anchorMax_ = max;
  Changed(true);
}

void RectTransform::SetPivot(Vec2 v) {
  if (v == pivot_) return;
  Reconcile();
  PrepareResize(gameObject());
  pivot_ = v;
  Changed(true);
}

void RectTransform::SetSizeDelta(Vec2 v) {
  if (v == sizeDelta_) return;
  Reconcile();
  PrepareResize(gameObject());
  sizeDelta_ = v;
  Changed(true);
}

Vec2 RectTransform::OffsetMin() const {
  Vec2 ap = AnchoredPosition();
  return ap - Vec2::Scale(sizeDelta_, pivot_);
}

Vec2 RectTransform::OffsetMax() const {
  Vec2 ap = AnchoredPosition();
  return ap + Vec2::Scale(sizeDelta_, Vec2{1.f - pivot_.x, 1.f - pivot_.y});
}

// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, sizeDelta
// 100 and position 0, the offset is -50; setting -30 gives an offset change of 20, sizeDelta 80
// and position 10, so the corners lie at -30 and still 50. The position is read before the resize
// and corrected after it.
void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 offset = v - OffsetMin();
  Vec2 ap = AnchoredPosition();
  SetSizeDelta(sizeDelta_ - offset);
  SetAnchoredPosition(ap + Vec2::Scale(offset, Vec2{1.f - pivot_.x, 1.f - pivot_.y}));
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 offset = v - OffsetMax();
  Vec2 ap = AnchoredPosition();
  SetSizeDelta(sizeDelta_ + offset);
  SetAnchoredPosition(ap + Vec2::Scale(offset, pivot_));
}

void RectTransform::Stretch(Vec2 insetMin, Vec2 insetMax) {
  SetAnchors({0.f, 0.f}, {1.f, 1.f});
  SetOffsetMin(insetMin);
  // The upper-right offset points outward, hence the minus sign. Insets of 10 and 20 on one axis
  // leave sizeDelta at -30.
  SetOffsetMax(-insetMax);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  Vec2 ps = ParentSize();
  Vec2 sd = sizeDelta_;
  // Solves the size formula for sizeDelta: in a parent 200 wide with anchors 0 and 1, a size of
  // 150 needs -50.
  if (i == 0)
    sd.x = size - ps.x * (anchorMax_.x - anchorMin_.x);
  else
    sd.y = size - ps.y * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(sd);
}

// Both anchors on the chosen axis land on the same edge, so sizeDelta is the full size there. For
// Right with inset 10, size 100 and pivot 0.5, the position is -10 - 50 = -60, which puts the
// right side 10 inside the parent. The other axis keeps its anchors, size and anchored position.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  bool vertical = edge == Edge::Top || edge == Edge::Bottom;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float anchor = end ? 1.f : 0.f;
  Vec2 min = anchorMin_, max = anchorMax_;
  Vec2 sd = sizeDelta_;
  Vec2 ap = AnchoredPosition();
  if (vertical) {
    min.y = max.y = anchor;
    sd.y = size;
    ap.y = end ? -inset - size * (1.f - pivot_.y) : inset + size * pivot_.y;
  } else {
    min.x = max.x = anchor;
    sd.x = size;
    ap.x = end ? -inset - size * (1.f - pivot_.x) : inset + size * pivot_.x;
  }
  SetAnchors(min, max);
  SetSizeDelta(sd);
  SetAnchoredPosition(ap);
}

Rect RectTransform::rect() const {
  Vec2 s = Size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void RectTransform::GetWorldCorners(Vec2 out[4]) const {
  Sync();
  Rect r = rect();
  Affine2 m = transform().WorldMatrix();
  out[0] = m.Apply({r.xMin(), r.yMin()});
  out[1] = m.Apply({r.xMin(), r.yMax()});
  out[2] = m.Apply({r.xMax(), r.yMax()});
  out[3] = m.Apply({r.xMax(), r.yMin()});
}

Rect RectTransform::WorldRect() const {
  Vec2 c[4];
  GetWorldCorners(c);
  // All four corners are compared because under rotation or negative scale any of them can be the
  // extreme one.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::WorldToLocal(Vec2 world) const {
  Sync();
  return transform().WorldMatrix().Inverse().Apply(world);
}

// Tests in local space, so rotated rects are matched exactly rather than by their bounds. The
// determinant check comes first because a collapsed matrix has no inverse. Points on an edge count
// as inside.
bool RectTransform::ContainsWorldPoint(Vec2 world) const {
  Sync();
  Affine2 m = transform().WorldMatrix();
  if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;  // scaled to nothing
  Vec2 p = m.Inverse().Apply(world);
  Rect r = rect();
  return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

}  // namespace engine
