/*
 * Lets 2D and 3D vector code name common directions and swap components inside a single
 * expression. Both classes hold only static members and keep no state. ToVector3 and ToVector2
 * link the two sizes, and a round trip loses depth: (1, 2, 5) becomes (1, 2) and then (1, 2, 0).
 */
#pragma once
// Named direction constants and copy-with-one-component-replaced helpers for 2- and
// 3-component vectors. Everything takes vectors by value and returns a new one.
#include "engine/core/math.h"

namespace game {

class Vector2Extension {
 public:
  // Deleted because there is nothing to construct: all members are static and constexpr, so they
  // also work in constant expressions.
  Vector2Extension() = delete;

  static constexpr engine::Vec2 down{0.f, -1.f};
  static constexpr engine::Vec2 left{-1.f, 0.f};
  static constexpr engine::Vec2 one{1.f, 1.f};
  static constexpr engine::Vec2 right{1.f, 0.f};
  static constexpr engine::Vec2 up{0.f, 1.f};
  static constexpr engine::Vec2 zero{0.f, 0.f};
  static constexpr engine::Vec2 half{0.5f, 0.5f};

  static constexpr engine::Vec3 ToVector3(engine::Vec2 vector) { return {vector.x, vector.y, 0.f}; }
  // The caller's vector is untouched, so the result has to be used: NewX({3, 4}, 7) returns {7,
  // 4}.
  static constexpr engine::Vec2 NewX(engine::Vec2 vector, float x) { return {x, vector.y}; }
  static constexpr engine::Vec2 NewY(engine::Vec2 vector, float y) { return {vector.x, y}; }
};

class Vector3Extension {
 public:
  Vector3Extension() = delete;

  static constexpr engine::Vec3 back{0.f, 0.f, -1.f};
  static constexpr engine::Vec3 down{0.f, -1.f, 0.f};
  static constexpr engine::Vec3 forward{0.f, 0.f, 1.f};
  static constexpr engine::Vec3 left{-1.f, 0.f, 0.f};
  static constexpr engine::Vec3 one{1.f, 1.f, 1.f};
  static constexpr engine::Vec3 right{1.f, 0.f, 0.f};
  static constexpr engine::Vec3 up{0.f, 1.f, 0.f};
  static constexpr engine::Vec3 zero{0.f, 0.f, 0.f};

  // Drops z.
  static constexpr engine::Vec2 ToVector2(engine::Vec3 vector) { return {vector.x, vector.y}; }
  static constexpr engine::Vec3 NewX(engine::Vec3 v, float x) { return {x, v.y, v.z}; }
  static constexpr engine::Vec3 NewY(engine::Vec3 v, float y) { return {v.x, y, v.z}; }
  static constexpr engine::Vec3 NewZ(engine::Vec3 v, float z) { return {v.x, v.y, z}; }
  // Keeps z, so a move in the plane leaves depth alone: NewXY({1, 2, 5}, 8, 9) returns {8, 9, 5}.
  static constexpr engine::Vec3 NewXY(engine::Vec3 v, float x, float y) { return {x, y, v.z}; }
  static constexpr engine::Vec3 NewXZ(engine::Vec3 v, float x, float z) { return {x, v.y, z}; }
  static constexpr engine::Vec3 NewYZ(engine::Vec3 v, float y, float z) { return {v.x, y, z}; }
};

}  // namespace game
