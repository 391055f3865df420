/*
 * Corrects how sprites look from state that other code sets: the parent's heading and the root
 * sprite's order. Both are read in LateUpdate, and writes are skipped where nothing changed,
 * except the upright rotation, which is set each time.
 */
#include "game/world/world_visuals.h"

#include <cmath>

#include "engine/render/sprite_renderer.h"
#include "engine/time/time.h"

namespace game {

void UprightVisual::LateUpdate() {
  engine::GameObject* parent = gameObject()->Parent();
  if (!parent) return;
  float heading = parent->transform().Rotation();  // 0 = up, 90 = left
  // The sine is positive for headings to the left: 90 gives 1, 270 gives -1, and 10 gives about
  // 0.17, inside the dead band.
  float s = std::sin(heading * engine::kDeg2Rad);
  // A small dead band, so walking straight up or down keeps the last facing.
  if (s > 0.2f) facingLeft_ = true;
  if (s < -0.2f) facingLeft_ = false;
  transform().SetRotation(0.f);
  engine::Vec3 scale = transform().LocalScale();
  // Taking the magnitude first keeps a mirrored sprite from flipping back on the next frame.
  float x = std::fabs(scale.x) * (facingLeft_ ? -1.f : 1.f);
  if (x != scale.x) transform().SetLocalScale({x, scale.y, scale.z});
}

void SortingGroup::Start() {
  root_ = GetComponent<engine::SpriteRenderer>();
  if (!root_) return;
  std::vector<engine::SpriteRenderer*> all;
  gameObject()->GetComponentsInChildren(all, true);
  // Inactive children are collected too. A root at 10 and a child at 12 store an offset of 2, so
  // moving the root to 30 puts the child at 32.
  for (auto* r : all)
    if (r != root_) members_.push_back({r, r->SortingOrder() - root_->SortingOrder()});
  applied_ = root_->SortingOrder();
}

void SortingGroup::LateUpdate() {
  if (!root_ || root_->SortingOrder() == applied_) return;
  applied_ = root_->SortingOrder();
  for (auto& m : members_) m.renderer->SetSortingOrder(applied_ + m.offset);
}

void Spinner::Update() {
  transform().SetLocalRotation(transform().LocalRotation() +
                               _degreesPerSecond * engine::Time::DeltaTime());
}

}  // namespace game
