/*
 * Sizes a UI root to its screen and records which parts of the tree below it need laying out
 * again. Settings, screen changes and enabling all store their value first and then go through
 * Refresh, which writes the scale, size and position of a root overlay canvas and leaves any other
 * canvas alone. Dirty marks take a separate path: they collect as object ids until the whole
 * canvas is marked or a layout pass takes them.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

// Blends in log space, so doubling one axis and halving the other cancel out at match 0.5. A
// 2560x720 screen over 1280x720 gives logs 1 and 0, blended to 0.5, so the scale is about 1.41. A
// zero or negative size returns 1 before it can reach the division or the logarithm.
float Canvas::ComputeScaleFactor(Vec2 screen, Vec2 reference, float match) {
  if (reference.x <= 0.f || reference.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
  float lw = std::log2(screen.x / reference.x);
  float lh = std::log2(screen.y / reference.y);
  return std::exp2(math::LerpUnclamped(lw, lh, math::Clamp01(match)));
}

void Canvas::SetRenderMode(RenderMode mode) {
  // A canvas leaving the screen drops the screen's scale; its rect and position are the
  // caller's to set in world units.
  if (mode == RenderMode::WorldSpace && renderMode_ != mode && IsRootCanvas())
    transform().SetLocalScale({1.f, 1.f, 1.f});
  renderMode_ = mode;
  Refresh();
}
void Canvas::SetScaleMode(ScaleMode mode) {
  scaleMode_ = mode;
  Refresh();
}
void Canvas::SetReferenceResolution(Vec2 resolution) {
  referenceResolution_ = resolution;
  Refresh();
}
void Canvas::SetMatchWidthOrHeight(float match) {
  match_ = match;
  Refresh();
}
void Canvas::SetConstantScaleFactor(float s) {
  constantScale_ = s > 0.f ? s : 1.f;
  Refresh();
}

// A nested overlay canvas takes the factor of its root, so its own scale settings have no effect
// while it has a parent canvas.
float Canvas::ScaleFactor() const {
  if (renderMode_ == RenderMode::WorldSpace) return 1.f;
  if (!IsRootCanvas()) {
    for (GameObject* o = gameObject()->Parent(); o; o = o->Parent())
      if (auto* c = o->GetComponent<Canvas>(); c && c->IsRootCanvas()) return c->ScaleFactor();
  }
  if (scaleMode_ == ScaleMode::ConstantPixelSize) return constantScale_;
  return ComputeScaleFactor(screen_, referenceResolution_, match_);
}

bool Canvas::IsRootCanvas() const {
  for (GameObject* o = gameObject()->Parent(); o; o = o->Parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

// Keeps climbing after the first hit, so the topmost canvas wins; without a canvas above, it
// returns this one.
Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  for (GameObject* o = gameObject()->Parent(); o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>()) root = c;
  return root;
}

RectTransform* Canvas::Rect() const {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  return rt ? rt : gameObject()->AddComponent<RectTransform>();
}

void Canvas::ApplyScreenSize(Vec2 screenPixels) {
  screen_ = screenPixels;
  Refresh();
}

// Size times scale must equal the screen: at 1920x1080 and scale 1.5 the rect is 1280x720 canvas
// units.
void Canvas::Refresh() {
  if (renderMode_ != RenderMode::ScreenSpaceOverlay || !IsRootCanvas()) return;
  RectTransform* rt = Rect();
  float s = ScaleFactor();
  transform().SetLocalEulerAngles({});
  transform().SetLocalScale({s, s, 1.f});
  rt->SetAnchors({0.f, 0.f}, {0.f, 0.f});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta({screen_.x / s, screen_.y / s});
  // A root canvas has no parent rect, so its anchored position is its position on screen.
  rt->SetAnchoredPosition({screen_.x * 0.5f, screen_.y * 0.5f});
}

Canvas::Canvas() {
  dirtySubtrees_.reserve(kDirtySubtreeRoom);
}

void Canvas::ClearLayoutDirty() {
  layoutDirty_ = false;
  dirtySubtrees_.clear();
}

// Keeps the list free of nested entries. Ids are resolved on each visit, so an entry whose object
// is gone is dropped here.
void Canvas::MarkSubtreeDirty(const RectTransform& root) {
  if (layoutDirty_) return;  // the whole canvas is due anyway
  const GameObject* object = root.gameObject();
  for (std::size_t i = 0; i < dirtySubtrees_.size();) {
    auto* listed = static_cast<GameObject*>(Object::Resolve(dirtySubtrees_[i]));
    if (listed && object->IsChildOf(listed)) return;
    if (!listed || listed->IsChildOf(object)) {
      // The last entry fills the gap and i stays put, so the moved entry is tested next.
      dirtySubtrees_[i] = dirtySubtrees_.back();
      dirtySubtrees_.pop_back();
      continue;
    }
    ++i;
  }
  // Pushing only below capacity keeps the vector from reallocating.
  if (dirtySubtrees_.size() == dirtySubtrees_.capacity()) {
    MarkLayoutDirty();
    return;
  }
  dirtySubtrees_.push_back(object->Id());
}

void Canvas::TakeDirtySubtrees(std::vector<ObjectId>& out) {
  out.swap(dirtySubtrees_);
}

void Canvas::ForgetDirtySubtreesWithin(const GameObject* root) {
  for (std::size_t i = 0; i < dirtySubtrees_.size();) {
    auto* listed = static_cast<GameObject*>(Object::Resolve(dirtySubtrees_[i]));
    if (!listed || listed->IsChildOf(root)) {
      dirtySubtrees_[i] = dirtySubtrees_.back();
      dirtySubtrees_.pop_back();
    } else {
      ++i;
    }
  }
}

void Canvas::Awake() {
  Rect();
}

void Canvas::OnEnable() {
  MarkLayoutDirty();
  if (auto* ui = Runtime::Current()->GetSystem<UiSystem>()) {
    ui->RegisterCanvas(this);
    // The screen size must be read before Refresh, which lays the rect over it.
    screen_ = ui->ScreenSize();
  }
  Refresh();
}

void Canvas::OnDisable() {
  // Also when the UI system came after this canvas and picked it up later.
  if (auto* ui = Runtime::Current()->GetSystem<UiSystem>()) ui->UnregisterCanvas(this);
}

}  // namespace engine
