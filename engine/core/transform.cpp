#include "engine/core/transform.h"

#include "engine/core/game_object.h"

namespace engine {

Affine2 Affine2::Inverse() const {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return {};  // a squashed-flat object maps everything to its origin
  float inv = 1.f / det;
  Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0.f, 0.f};
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

Transform* Transform::Parent() const {
  GameObject* p = owner_->Parent();
  return p ? &p->transform() : nullptr;
}

Affine2 Transform::LocalMatrix() const {
  float rad = localEuler_.z * kDeg2Rad;
  float cs = std::cos(rad), sn = std::sin(rad);
  float sx = localScale_.x * std::cos(localEuler_.y * kDeg2Rad);
  float sy = localScale_.y * std::cos(localEuler_.x * kDeg2Rad);
  return {cs * sx, sn * sx, -sn * sy, cs * sy, localPosition_.x, localPosition_.y};
}

Affine2 Transform::WorldMatrix() const {
  Affine2 m = LocalMatrix();
  for (Transform* p = Parent(); p; p = p->Parent()) m = p->LocalMatrix() * m;
  return m;
}

float Transform::WorldZ() const {
  float z = localPosition_.z;
  for (Transform* p = Parent(); p; p = p->Parent()) z += p->localPosition_.z;
  return z;
}

Vec3 Transform::Position() const {
  Transform* p = Parent();
  if (!p) return localPosition_;
  Vec2 w = p->WorldMatrix().Apply({localPosition_.x, localPosition_.y});
  return {w.x, w.y, WorldZ()};
}

void Transform::SetPosition(Vec3 world) {
  Transform* p = Parent();
  if (!p) {
    localPosition_ = world;
    return;
  }
  Vec2 l = p->WorldMatrix().Inverse().Apply({world.x, world.y});
  localPosition_ = {l.x, l.y, world.z - p->WorldZ()};
}

float Transform::Rotation() const {
  float r = localEuler_.z;
  for (Transform* p = Parent(); p; p = p->Parent()) r += p->localEuler_.z;
  return r;
}

void Transform::SetRotation(float worldDegrees) {
  Transform* p = Parent();
  localEuler_.z = worldDegrees - (p ? p->Rotation() : 0.f);
}

Vec3 Transform::EulerAngles() const {
  Vec3 e = localEuler_;
  for (Transform* p = Parent(); p; p = p->Parent()) e += p->localEuler_;
  return e;
}

void Transform::SetEulerAngles(Vec3 world) {
  Transform* p = Parent();
  localEuler_ = p ? world - p->EulerAngles() : world;
}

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
  Vec2 l = WorldMatrix().Inverse().Apply({world.x, world.y});
  return {l.x, l.y, world.z - WorldZ()};
}

Vec2 Transform::TransformDirection(Vec2 local) const {
  float rad = Rotation() * kDeg2Rad;
  float cs = std::cos(rad), sn = std::sin(rad);
  return {cs * local.x - sn * local.y, sn * local.x + cs * local.y};
}

}  // namespace engine
