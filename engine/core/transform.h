#pragma once
// Position, rotation and scale of a scene object relative to its parent. Rotation is a
// z-angle plus x/y Euler angles; the camera looks straight down z, so turning about x or
// y shows as a squash of that axis (180° about y mirrors the object, as games use it).
// The local and world matrices are cached: a change marks this transform and everything
// below it stale, and the next read rebuilds only what is stale. Main thread only.
#include "engine/core/math.h"

namespace engine {

class GameObject;

// 2D affine map: world = [a c; b d] * local + (tx, ty).
struct Affine2 {
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine2 Inverse() const;
};

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* Parent() const;

  // Setters are inline for the common case of tweens and physics writing every frame to a
  // transform nobody read since: then nothing below needs telling.
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    if (!worldStale_ || watched_) return SetLocalPositionAndTell(p);
    localPosition_ = p;
    local_.tx = p.x;  // kept current even while the rest is stale
    local_.ty = p.y;
  }
  Vec3 LocalEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 e) {
    if (!worldStale_ || watched_) return SetLocalEulerAnglesAndTell(e);
    localEuler_ = e;
    localStale_ = true;
  }
  float LocalRotation() const { return localEuler_.z; }  // degrees about z
  void SetLocalRotation(float degrees) {
    SetLocalEulerAngles({localEuler_.x, localEuler_.y, degrees});
  }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    if (!worldStale_ || watched_) return SetLocalScaleAndTell(s);
    localScale_ = s;
    localStale_ = true;
  }

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  float Rotation() const;  // world z-angle, degrees
  void SetRotation(float worldDegrees);
  Vec3 EulerAngles() const;
  void SetEulerAngles(Vec3 world);
  Vec3 LossyScale() const;

  // The object's local x axis in world space (the way it faces).
  Vec2 Right() const;
  Vec2 Up() const;

  // Inline for the common case of a cache that is still fresh.
  const Affine2& LocalMatrix() const { return localStale_ ? RebuildLocal() : local_; }
  const Affine2& WorldMatrix() const { return worldStale_ ? RebuildWorld() : world_; }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec2 TransformDirection(Vec2 local) const;

  void Translate(Vec3 delta) { SetPosition(Position() + delta); }

 private:
  friend class GameObject;

  const Affine2& RebuildLocal() const;
  const Affine2& RebuildWorld() const;
  float WorldZ() const;
  const Affine2& WorldInverse() const;
  // This transform and all below it read their parents again (a local change, a new parent).
  void MarkWorldStale();
  void LocalChanged(bool shape);
  void SetLocalPositionAndTell(Vec3 p);
  void SetLocalEulerAnglesAndTell(Vec3 e);
  void SetLocalScaleAndTell(Vec3 s);

  GameObject* owner_;
  Vec3 localPosition_{};
  Vec3 localEuler_{};
  Vec3 localScale_{1.f, 1.f, 1.f};

  // Caches. A stale world implies a stale world below it, so marking stops at the first
  // transform already stale.
  mutable Affine2 local_{};
  mutable Affine2 world_{};
  mutable Affine2 worldInverse_{};
  mutable float worldZ_ = 0.f;
  mutable bool localStale_ = true;
  mutable bool worldStale_ = true;
  mutable bool inverseStale_ = true;
  bool watched_ = false;  // the object has a watcher to tell of changes
};

}  // namespace engine
