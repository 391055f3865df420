#pragma once
// Position, rotation and scale of a scene object relative to its parent. Rotation is a
// z-angle plus x/y Euler angles; the camera looks straight down z, so turning about x or
// y shows as a squash of that axis (180° about y mirrors the object, as games use it).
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

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  Vec3 LocalEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 e) { localEuler_ = e; }
  float LocalRotation() const { return localEuler_.z; }  // degrees about z
  void SetLocalRotation(float degrees) { localEuler_.z = degrees; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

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

  Affine2 LocalMatrix() const;
  Affine2 WorldMatrix() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec2 TransformDirection(Vec2 local) const;

  void Translate(Vec3 delta) { SetPosition(Position() + delta); }

 private:
  float WorldZ() const;

  GameObject* owner_;
  Vec3 localPosition_{};
  Vec3 localEuler_{};
  Vec3 localScale_{1.f, 1.f, 1.f};
};

}  // namespace engine
