/*
 * Sizes and places rects in two passes per axis. CalcInput goes from the leaves up and collects
 * minimum, preferred and flexible sizes; SetLayout goes from the root down and hands out the space
 * that is really there. LayoutRebuilder::Rebuild runs both for the width and then both for the
 * height, and the groups depend on that order because they keep their children and totals between
 * passes. Changes reach it as marks: MarkLayoutForRebuild finds the highest rect a change can
 * affect and leaves it with the outermost canvas. Groups and fitters compare their settings with a
 * stored copy to notice edits.
 */
#include "engine/ui/layout.h"

#include <limits>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine {

// ---------------------------------------------------------------- LayoutUtility

namespace {

using Getter = float (ILayoutElement::*)() const;

// The highest priority wins, and among equals the largest value: 50 and 80 at priority 0 give 80,
// but a 30 at priority 1 beats both. A negative value means no opinion and leaves lower priorities
// in play. Without a rect the result is 0, not the fallback.
float LayoutProperty(const GameObject* o, Getter get, float fallback) {
  auto* rt = o ? o->GetComponentCached<RectTransform>() : nullptr;
  if (!rt) return 0.f;
  float value = fallback;
  int best = std::numeric_limits<int>::min();
  for (const auto& [c, e] : rt->Roles().layoutElements) {
    if (!c->Enabled() || c->IsDestroyPending()) continue;
    int priority = e->LayoutPriority();
    if (priority < best) continue;
    float v = (e->*get)();
    if (v < 0.f) continue;
    if (priority > best) {
      value = v;
      best = priority;
    } else if (v > value) {
      value = v;
    }
  }
  return value;
}

}  // namespace

float LayoutUtility::MinSize(const GameObject* o, int axis) {
  return LayoutProperty(o, axis == 0 ? &ILayoutElement::MinWidth : &ILayoutElement::MinHeight, 0.f);
}

float LayoutUtility::PreferredSize(const GameObject* o, int axis) {
  float pref = LayoutProperty(
      o, axis == 0 ? &ILayoutElement::PreferredWidth : &ILayoutElement::PreferredHeight, 0.f);
  // Preferred is never below minimum, so interpolating between the two in SetChildrenAlongAxis
  // cannot run backwards.
  return std::max(MinSize(o, axis), pref);
}

float LayoutUtility::FlexibleSize(const GameObject* o, int axis) {
  return LayoutProperty(
      o, axis == 0 ? &ILayoutElement::FlexibleWidth : &ILayoutElement::FlexibleHeight, 0.f);
}

// ---------------------------------------------------------------- LayoutGroup

void LayoutGroup::OnEnable() {
  // Taken when enabled, so the first CheckSettings reports only what changed since then.
  seen_ = Current();
  if (UiSystem* ui = UiSystem::Current()) ui->WatchLayoutSettings(this);
}

void LayoutGroup::OnDisable() {
  if (UiSystem* ui = UiSystem::Current()) ui->UnwatchLayoutSettings(this);
}

// Only what is listed here is compared by CheckSettings; a new setting that affects the layout has
// to be added, or changing it will not cause a rebuild.
LayoutGroup::Settings LayoutGroup::Current() const {
  return {padding,
          spacing,
          childAlignment,
          {childControlWidth, childControlHeight, childForceExpandWidth, childForceExpandHeight,
           childScaleWidth, childScaleHeight, reverseArrangement}};
}

void LayoutGroup::CheckSettings() {
  Settings now = Current();
  if (now == seen_) return;
  // Stored before marking, so one change asks for one rebuild and not one at every check.
  seen_ = now;
  LayoutRebuilder::MarkLayoutForRebuild(*this);
}

// Collects the active children that have a rect and do not opt out. An opt-out counts only while
// its LayoutElement is enabled. The list serves all passes until the next horizontal calculation.
void LayoutGroup::GatherChildren() {
  children_.clear();
  for (GameObject* child : gameObject()->Children()) {
    if (!child->ActiveInHierarchy()) continue;
    auto* rt = child->GetComponentCached<RectTransform>();
    if (!rt) continue;
    if (LayoutElement* le = rt->Roles().layoutElement; le && le->Enabled() && le->IgnoreLayout())
      continue;
    children_.push_back(rt);
  }
  if (reverseArrangement) std::reverse(children_.begin(), children_.end());
}

void LayoutGroup::ChildSizes(RectTransform* child, int axis, bool control, bool expand, float& min,
                             float& preferred, float& flexible) const {
  // A size the group does not control is taken as it stands: minimum and preferred are both the
  // current SizeDelta, with nothing flexible.
  if (!control) {
    min = axis == 0 ? child->SizeDelta().x : child->SizeDelta().y;
    preferred = min;
    flexible = 0.f;
  } else {
    min = LayoutUtility::MinSize(child->gameObject(), axis);
    preferred = LayoutUtility::PreferredSize(child->gameObject(), axis);
    flexible = LayoutUtility::FlexibleSize(child->gameObject(), axis);
  }
  // Forced expansion gives each child at least one share of the spare space, even one that is not
  // flexible itself.
  if (expand) flexible = std::max(flexible, 1.f);
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  // The value counts through a 3 by 3 grid row by row: 0 gives 0 on both axes, 4 gives 0.5 on
  // both, 2 gives 1 across and 0 down.
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

void LayoutGroup::CalcAlongAxis(int axis) {
  // Children are gathered on the horizontal axis only, so the horizontal calculation has to come
  // before the vertical one.
  if (axis == 0) GatherChildren();
  float combinedPadding = axis == 0 ? padding.Horizontal() : padding.Vertical();
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  // True for the axis across the group's direction: the width of a vertical group or the height of
  // a horizontal one. There the largest child counts; along the direction the children add up.
  bool alongOtherAxis = Vertical() != (axis == 1);

  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.f;
  for (RectTransform* child : children_) {
    float min, preferred, flexible;
    ChildSizes(child, axis, control, expand, min, preferred, flexible);
    if (useScale) {
      Vec3 s = child->transform().LocalScale();
      float f = axis == 0 ? s.x : s.y;
      min *= f, preferred *= f, flexible *= f;
    }
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing;
      totalPreferred += preferred + spacing;
      totalFlexible += flexible;
    }
  }
  // The loop added spacing after each child, one too many. Padding 20 in all, spacing 5 and three
  // children of 40 give 20 + 135 - 5 = 150.
  if (!alongOtherAxis && !children_.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

// Where content of the given size starts, measured from the left or top edge. With 200 available,
// padding 10 on each side and content of 100 the surplus is 80, so centring starts at 10 + 40 =
// 50. Content that is too large makes the surplus negative: centred it then spills over both ends.
// The group must have a rect, which SetChildrenAlongAxis checks first.
float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required =
      requiredSpaceWithoutPadding + (axis == 0 ? padding.Horizontal() : padding.Vertical());
  Vec2 size = gameObject()->GetComponentCached<RectTransform>()->Size();
  float available = axis == 0 ? size.x : size.y;
  float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

// `pos` is the distance of the child's near edge from the parent's left or top. With setSize
// false, `size` is ignored and the child's own SizeDelta is used.
void LayoutGroup::SetChild(RectTransform* child, int axis, float pos, float size, bool setSize,
                           float scale) {
  // Both anchors go to the parent's top left corner, the point the offsets below are measured
  // from.
  child->SetAnchors({0.f, 1.f}, {0.f, 1.f});
  Vec2 sd = child->SizeDelta();
  if (setSize) {
    if (axis == 0)
      sd.x = size;
    else
      sd.y = size;
    child->SetSizeDelta(sd);
  } else {
    size = axis == 0 ? sd.x : sd.y;
  }
  // The anchored position is that of the pivot, and y points up. For a pivot of 0.5 and scale 1,
  // pos 10 and size 100 give x = 60, while pos 30 and size 40 give y = -30 - 20 = -50.
  Vec2 ap = child->AnchoredPosition();
  Vec2 pivot = child->Pivot();
  if (axis == 0)
    ap.x = pos + size * pivot.x * scale;
  else
    ap.y = -pos - size * (1.f - pivot.y) * scale;
  child->SetAnchoredPosition(ap);
}

// Uses children_ and the totals stored by CalcAlongAxis, so that must have run for the same axis
// just before.
void LayoutGroup::SetChildrenAlongAxis(int axis) {
  auto* self = gameObject()->GetComponentCached<RectTransform>();
  if (!self) return;
  Vec2 sz = self->Size();
  float size = axis == 0 ? sz.x : sz.y;
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float alignment = AlignmentOnAxis(axis);
  bool alongOtherAxis = Vertical() != (axis == 1);
  float innerPadding = axis == 0 ? padding.Horizontal() : padding.Vertical();
  auto scaleOf = [&](RectTransform* c) {
    if (!useScale) return 1.f;
    Vec3 s = c->transform().LocalScale();
    return axis == 0 ? s.x : s.y;
  };

  if (alongOtherAxis) {
    float inner = size - innerPadding;
    for (RectTransform* child : children_) {
      float min, preferred, flexible;
      ChildSizes(child, axis, control, expand, min, preferred, flexible);
      float scale = scaleOf(child);
      // Across the direction each child is fitted on its own. With an inner size of 180, a child
      // with minimum 30 and preferred 80 gets 80, or the full 180 if it is flexible.
      float required = std::clamp(inner, min, flexible > 0.f ? size : preferred);
      float start = StartOffset(axis, required * scale);
      if (control) {
        SetChild(child, axis, start, required, true, scale);
      } else {
        float current = axis == 0 ? child->SizeDelta().x : child->SizeDelta().y;
        // A child whose size is not controlled keeps it and is aligned inside its cell: 50 wide in
        // a cell of 180, centred, it moves in by 65.
        float offsetInCell = (required - current) * alignment;
        SetChild(child, axis, start + offsetInCell, 0.f, false, scale);
      }
    }
    return;
  }

  float pos = axis == 0 ? padding.left : padding.top;
  float flexMultiplier = 0.f;
  float surplus = size - totalPreferred_[axis];
  // Space beyond the preferred total is shared by flexible weight: 150 spare over a total of 2
  // gives 75 per unit. If nothing is flexible, the whole block is aligned instead.
  if (surplus > 0.f) {
    if (totalFlexible_[axis] == 0.f)
      pos = StartOffset(axis, totalPreferred_[axis] - innerPadding);
    else
      flexMultiplier = surplus / totalFlexible_[axis];
  }
  float minMaxLerp = 0.f;
  // How far the children get from minimum to preferred: with totals of 100 and 200 and a size of
  // 150, each is halfway. Below the minimum total they keep their minimum and run over the end.
  // Equal totals are left out, as they would divide by zero.
  if (totalMin_[axis] != totalPreferred_[axis])
    minMaxLerp =
        math::Clamp01((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]));
  for (RectTransform* child : children_) {
    float min, preferred, flexible;
    ChildSizes(child, axis, control, expand, min, preferred, flexible);
    float scale = scaleOf(child);
    float childSize = math::LerpUnclamped(min, preferred, minMaxLerp) + flexible * flexMultiplier;
    if (control) {
      SetChild(child, axis, pos, childSize, true, scale);
    } else {
      float current = axis == 0 ? child->SizeDelta().x : child->SizeDelta().y;
      float offsetInCell = (childSize - current) * alignment;
      SetChild(child, axis, pos + offsetInCell, 0.f, false, scale);
    }
    // The cell takes up its scaled size, matching the totals, which CalcAlongAxis also scaled.
    pos += childSize * scale + spacing;
  }
}

// ---------------------------------------------------------------- ContentSizeFitter

void ContentSizeFitter::OnEnable() {
  seenHorizontal_ = horizontalFit;
  seenVertical_ = verticalFit;
  if (UiSystem* ui = UiSystem::Current()) ui->WatchLayoutSettings(this);
}

void ContentSizeFitter::OnDisable() {
  if (UiSystem* ui = UiSystem::Current()) ui->UnwatchLayoutSettings(this);
}

// The fit modes are compared with the last ones seen, and a difference marks the layout once.
void ContentSizeFitter::CheckSettings() {
  if (horizontalFit == seenHorizontal_ && verticalFit == seenVertical_) return;
  seenHorizontal_ = horizontalFit;
  seenVertical_ = verticalFit;
  LayoutRebuilder::MarkLayoutForRebuild(*this);
}

// Fits the rect to the size its own layout elements report, so CalcInput must have run for this
// axis. An unconstrained axis is left alone.
void ContentSizeFitter::SetLayout(int axis) {
  FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  if (mode == FitMode::Unconstrained) return;
  auto* rt = gameObject()->GetComponentCached<RectTransform>();
  if (!rt) return;
  float size = mode == FitMode::MinSize ? LayoutUtility::MinSize(gameObject(), axis)
                                        : LayoutUtility::PreferredSize(gameObject(), axis);
  rt->SetSizeWithCurrentAnchors(
      axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

// ---------------------------------------------------------------- the pass

namespace {

// Children come first, because a parent's totals are built from what its children report. Inactive
// children are skipped with all that is below them.
void CalcInput(GameObject* o, int axis) {
  for (GameObject* child : o->Children())
    if (child->ActiveInHierarchy()) CalcInput(child, axis);
  auto* rt = o->GetComponentCached<RectTransform>();
  if (!rt) return;
  for (const auto& [c, e] : rt->Roles().layoutElements) {
    if (!c->Enabled() || c->IsDestroyPending()) continue;
    if (axis == 0)
      e->CalculateLayoutInputHorizontal();
    else
      e->CalculateLayoutInputVertical();
  }
}

// Parents come first here, the reverse of CalcInput: a child's group can divide its space only
// once the parent has set its size.
void SetLayout(GameObject* o, int axis) {
  if (auto* rt = o->GetComponentCached<RectTransform>()) {
    const UiRoles& roles = rt->Roles();
    // A rect sizes itself before it places its children.
    if (ContentSizeFitter* f = roles.fitter; f && f->Enabled()) f->SetLayout(axis);
    if (LayoutGroup* g = roles.layoutGroup; g && g->Enabled()) {
      if (axis == 0)
        g->SetLayoutHorizontal();
      else
        g->SetLayoutVertical();
    }
  }
  for (GameObject* child : o->Children())
    if (child->ActiveInHierarchy()) SetLayout(child, axis);
}

}  // namespace

// For a label in a row inside a column on a plain panel, the climb goes from the label to the row
// and the column and stops at the panel, so the column is the subtree that is marked.
void LayoutRebuilder::MarkLayoutForRebuild(const RectTransform& rect) {
  // A leaf that no layout group or size fitter reads (on itself or its parent) changes nothing
  // the pass computes: a boiler bar's fill or a ticking counter would otherwise rebuild the
  // whole canvas every frame.
  if (rect.gameObject()->Children().empty()) {
    const UiRoles& own = rect.Roles();
    const RectTransform* parent = rect.ParentRect();
    const UiRoles* above = parent ? &parent->Roles() : nullptr;
    if (!own.layoutGroup && !own.fitter && !(above && (above->layoutGroup || above->fitter)))
      return;
  }
  // What the change can move: up the rects while the parent arranges its children (or sizes
  // itself to them). Nothing above that reads this rect.
  const RectTransform* root = &rect;
  for (const RectTransform* p = rect.ParentRect(); p; p = p->ParentRect()) {
    const UiRoles& roles = p->Roles();
    if (!roles.layoutGroup && !roles.fitter) break;
    root = p;
  }
  // The canvas at the top of the rect chain runs the passes for everything below it.
  Canvas* top = nullptr;
  // The climb does not stop at the first canvas: a nested one is overwritten by the next above, so
  // the outermost gets the mark. Without a canvas the change is dropped.
  const RectTransform* topRect = nullptr;
  for (const RectTransform* r = root; r; r = r->ParentRect())
    if (Canvas* c = r->Roles().canvas) {
      top = c;
      topRect = r;
    }
  if (!top) return;
  // If the climb ended at the canvas itself, the whole canvas is marked; otherwise only the
  // subtree below root.
  if (topRect == root)
    top->MarkLayoutDirty();
  else
    top->MarkSubtreeDirty(*root);
}

// A component without an object, or on an object without a rect, marks nothing.
void LayoutRebuilder::MarkLayoutForRebuild(const Component& component) {
  if (!component.gameObject()) return;
  if (auto* rt = component.gameObject()->GetComponentCached<RectTransform>())
    MarkLayoutForRebuild(*rt);
}

void LayoutRebuilder::Rebuild(GameObject* root) {
  if (!root || !root->ActiveInHierarchy()) return;
  // Marks inside the subtree made so far are settled by this pass; what the pass itself marks
  // gets a pass of its own.
  Canvas* top = nullptr;
  for (const RectTransform* r = root->GetComponentCached<RectTransform>(); r; r = r->ParentRect())
    if (Canvas* c = r->Roles().canvas) top = c;
  // Must come before the passes; afterwards it would also throw away the marks they make.
  if (top) top->ForgetDirtySubtreesWithin(root);
  // Width is finished before height is calculated, so a height that depends on the width, as with
  // wrapped text, is worked out from the final one.
  CalcInput(root, 0);
  SetLayout(root, 0);
  CalcInput(root, 1);
  SetLayout(root, 1);
}

}  // namespace engine
