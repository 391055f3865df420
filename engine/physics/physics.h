#pragma once
// 2D physics over Box2D 2.4. Game code sets body velocities in FixedUpdate; the physics
// system then syncs moved transforms into the world, steps it (fixed 0.02 s, nothing at time
// scale 0), writes poses back, and delivers the contacts gathered during the step to the
// components of both objects — after the step, when the world may be changed again.
//
// Bodies: a Rigidbody2D owns a body; a collider joins the nearest Rigidbody2D on itself or a
// parent (a compound shape; moving the collider's object re-places it, ending and starting
// contacts as a player would expect); a collider with no Rigidbody2D above it gets a static
// body of its own that follows its transform. Every body moved by velocity is dynamic with
// no gravity, so that contacts with static and other moving bodies always happen.
//
// Box2D 2.4 times each island it solves with b2Timer (gettimeofday), and with sleeping off
// every free body is an island of its own: dozens of clock reads per step. So every moving
// body is tied to one still kinematic hub by a joint of zero strength, which joins them into
// a single island (timed once) and applies no force at all.
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/runtime.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

struct Collision2D {
  Collider2D* collider = nullptr;       // the other collider
  Collider2D* otherCollider = nullptr;  // ours
  GameObject* gameObject = nullptr;     // the other body's object
  Transform* transform = nullptr;
  Rigidbody2D* rigidbody = nullptr;  // the other body's, if any
  Vec2 contactPoint{};               // first contact point, world space
  int contactCount = 0;
};

enum class BodyType { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
 public:
  BodyType bodyType = BodyType::Dynamic;
  float gravityScale = 0.f;
  bool fixedRotation = true;  // game code turns its objects itself
  float density = 1.f;

  Vec2 Velocity() const;
  void SetVelocity(Vec2 v);
  float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  Vec2 Position() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  b2Body* Body() const { return body_; }

 private:
  friend class PhysicsSystem;
  b2Body* body_ = nullptr;
  Vec2 pendingVelocity_{};
  Vec2 lastPosition_{};
  float lastAngle_ = 0.f;
  b2Vec2 steppedFrom_{};  // the body's position handed to the last step
  bool posed_ = false;
};

class Collider2D : public Component {
 public:
  ~Collider2D() override;
  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  Vec2 offset{};
  void SetOffset(Vec2 o);
  Rigidbody2D* AttachedRigidbody() const { return host_; }
  // The shape's centre in world space ("the collider's position").
  Vec2 WorldCenter() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  struct ShapeScratch {
    b2CircleShape circle;
    b2PolygonShape polygon;
  };
  // The shape in body space, given the map from the collider's local space; null if it
  // collapses (zero scale).
  virtual const b2Shape* MakeShape(const Affine2& toBody, ShapeScratch& s) const = 0;
  void MarkDirty() { dirty_ = true; }

 private:
  friend class PhysicsSystem;
  friend class Rigidbody2D;
  bool isTrigger_ = false;
  Rigidbody2D* host_ = nullptr;  // attached body's component, or null for a static body
  b2Body* ownBody_ = nullptr;    // static body when no Rigidbody2D is above
  b2Fixture* fixture_ = nullptr;
  Affine2 placed_{};  // pose relative to the host body when the fixtures were built
  // What the pose above was made of, for a child shape of its body: while none of it changed,
  // the pose is the same and needs no recomputing.
  std::array<float, 14> placedFrom_{};
  bool placedKnown_ = false;
  bool built_ = false;
  bool dirty_ = true;
  bool registered_ = false;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;

 protected:
  const b2Shape* MakeShape(const Affine2& toBody, ShapeScratch& s) const override;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1.f, 1.f};

 protected:
  const b2Shape* MakeShape(const Affine2& toBody, ShapeScratch& s) const override;
};

// A convex polygon (3 to 8 points, counter-clockwise or clockwise).
class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

 protected:
  const b2Shape* MakeShape(const Affine2& toBody, ShapeScratch& s) const override;
};

class PhysicsSystem final : public System, private b2ContactListener, private b2ContactFilter {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  void FixedStep(float dt) override;

  // No stacks or joints in this world: a few solver iterations keep contacts firm at a
  // fraction of the cost of Box2D's usual 8 and 3.
  static constexpr int kVelocityIterations = 4;
  static constexpr int kPositionIterations = 2;

  // Layers 0..31. All layers meet by default.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;

  b2World& World() { return world_; }
  // Bodies of components and colliders (not the hub).
  int BodyCount() const { return world_.GetBodyCount() - 1; }

  static PhysicsSystem* Get();

 private:
  friend class Rigidbody2D;
  friend class Collider2D;

  struct Event {
    ObjectId a, b;
    bool trigger;
    bool begin;
    Vec2 point;
  };

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void Queue(b2Contact* contact, bool begin);

  void EnsureBody(Rigidbody2D* rb);
  void DestroyBody(Rigidbody2D* rb);
  void Build(Collider2D* c);
  void Unbuild(Collider2D* c);
  void Sync();
  void WriteBack();
  void Dispatch();
  void Deliver(Collider2D* self, Collider2D* other, const Event& e);

  b2World world_{b2Vec2(0.f, 0.f)};
  b2Body* hub_ = nullptr;
  std::array<std::uint32_t, 32> masks_{};
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<Event> events_;
  std::vector<Event> dispatching_;
  std::vector<Component*> targets_;
  Collider2D::ShapeScratch scratch_;
};

}  // namespace engine
