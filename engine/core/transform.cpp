/*
 * Turns local position, Euler angles and scale into cached 2D matrices, and converts points and
 * angles between local and world space. A setter with something to tell stores the value, marks
 * the caches stale downwards and notifies the watcher; the next read rebuilds through the parents.
 * World z is kept beside the matrix and refreshed with it, so worldZ_ may be read only after
 * WorldMatrix has run.
 */
#include "engine/core/transform.h"

#include <cstring>

#include "engine/core/game_object.h"

namespace engine {

Affine2 Affine2::Inverse() const {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return {};  // a squashed-flat object maps everything to its origin
  float inv = 1.f / det;
  Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0.f, 0.f};
  // The translation is the original one negated and passed through the inverted 2x2 part: a scale
  // of 2 with tx 6 gives a = 0.5 and tx = -3.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

Transform* Transform::Parent() const {
  GameObject* p = owner_->Parent();
  return p ? &p->transform() : nullptr;
}

namespace {

// Bit-for-bit: a write of the same value keeps the caches (and -0 vs 0 still counts as a change).
bool Same(const Vec3& a, const Vec3& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void Transform::MarkWorldStale() {
  // Stopping here relies on RebuildWorld bringing the parent up to date first, so that no fresh
  // transform sits below a stale one.
  if (worldStale_) return;
  worldStale_ = true;
  for (GameObject* child : owner_->Children()) child->transform().MarkWorldStale();
}

void Transform::LocalChanged(bool shape) {
  if (shape) localStale_ = true;
  MarkWorldStale();
  owner_->NotifyWatcher(ObjectChange::Transform);
}

void Transform::SetLocalPositionAndTell(Vec3 p) {
  if (Same(p, localPosition_)) return;
  localPosition_ = p;
  // A move touches just the translation, so a fresh matrix is patched without new sines and
  // cosines; a stale one takes localPosition_ when it is rebuilt.
  if (!localStale_) {
    local_.tx = p.x;
    local_.ty = p.y;
  }
  LocalChanged(false);
}

void Transform::SetLocalEulerAnglesAndTell(Vec3 e) {
  if (Same(e, localEuler_)) return;
  localEuler_ = e;
  LocalChanged(true);
}

void Transform::SetLocalScaleAndTell(Vec3 s) {
  if (Same(s, localScale_)) return;
  localScale_ = s;
  LocalChanged(true);
}

const Affine2& Transform::RebuildLocal() const {
  float rad = localEuler_.z * kDeg2Rad;
  float cs = std::cos(rad), sn = std::sin(rad);
  // A turn about y narrows x by its cosine, and a turn about x narrows y: 60° about y halves sx,
  // 180° negates it.
  float sx = localScale_.x * std::cos(localEuler_.y * kDeg2Rad);
  float sy = localScale_.y * std::cos(localEuler_.x * kDeg2Rad);
  local_ = {cs * sx, sn * sx, -sn * sy, cs * sy, localPosition_.x, localPosition_.y};
  localStale_ = false;
  return local_;
}

const Affine2& Transform::RebuildWorld() const {
  if (Transform* p = Parent()) {
    world_ = p->WorldMatrix() * LocalMatrix();
    // LocalMatrix leaves the parent alone and WorldMatrix has just refreshed it, so its worldZ_ is
    // current. Depths simply add; parent scale does not affect them.
    worldZ_ = p->worldZ_ + localPosition_.z;
  } else {
    world_ = LocalMatrix();
    worldZ_ = localPosition_.z;
  }
  worldStale_ = false;
  inverseStale_ = true;
  return world_;
}

const Affine2& Transform::WorldInverse() const {
  const Affine2& w = WorldMatrix();
  if (inverseStale_) {
    worldInverse_ = w.Inverse();
    inverseStale_ = false;
  }
  return worldInverse_;
}

float Transform::WorldZ() const {
  WorldMatrix();
  return worldZ_;
}

Vec3 Transform::Position() const {
  // The parent's world is enough: no need to build this transform's own rotation.
  Transform* p = Parent();
  if (!p) return localPosition_;
  Vec2 w = p->WorldMatrix().Apply({localPosition_.x, localPosition_.y});
  return {w.x, w.y, p->worldZ_ + localPosition_.z};
}

void Transform::SetPosition(Vec3 world) {
  Transform* p = Parent();
  if (!p) {
    SetLocalPosition(world);
    return;
  }
  Vec2 l = p->WorldInverse().Apply({world.x, world.y});
  SetLocalPosition({l.x, l.y, world.z - p->WorldZ()});
}

// Sums the z-angles up the chain without wrapping: 350 under a parent at 20 reads 370.
float Transform::Rotation() const {
  float r = localEuler_.z;
  for (Transform* p = Parent(); p; p = p->Parent()) r += p->localEuler_.z;
  return r;
}

void Transform::SetRotation(float worldDegrees) {
  Transform* p = Parent();
  SetLocalRotation(worldDegrees - (p ? p->Rotation() : 0.f));
}

Vec3 Transform::EulerAngles() const {
  Vec3 e = localEuler_;
  for (Transform* p = Parent(); p; p = p->Parent()) e += p->localEuler_;
  return e;
}

void Transform::SetEulerAngles(Vec3 world) {
  Transform* p = Parent();
  SetLocalEulerAngles(p ? world - p->EulerAngles() : world);
}

// Multiplies axis by axis and ignores rotation, so a parent turned by 90° still scales x by its
// own x.
Vec3 Transform::LossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = Parent(); p; p = p->Parent()) s = Vec3::Scale(s, p->localScale_);
  return s;
}

Vec2 Transform::Right() const {
  return WorldMatrix().ApplyVector({1.f, 0.f}).Normalized();
}
Vec2 Transform::Up() const {
  return WorldMatrix().ApplyVector({0.f, 1.f}).Normalized();
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec2 w = WorldMatrix().Apply({local.x, local.y});
  return {w.x, w.y, WorldZ() + local.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec2 l = WorldInverse().Apply({world.x, world.y});
  return {l.x, l.y, world.z - WorldZ()};
}

// Uses the summed z-angle alone, so the length is kept and scale or mirroring has no effect,
// unlike Right and Up.
Vec2 Transform::TransformDirection(Vec2 local) const {
  float rad = Rotation() * kDeg2Rad;
  float cs = std::cos(rad), sn = std::sin(rad);
  return {cs * local.x - sn * local.y, sn * local.x + cs * local.y};
}

}  // namespace engine
