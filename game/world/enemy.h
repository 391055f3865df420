#pragma once
// Enemies chase the train or the player with steering, wind up when they arrive and strike
// with the EnemyMelee hit area on their first child. The player's swing knocks them back and
// takes their health; a dead enemy bursts, goes back to its pool and may drop a gear.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/frame/data_enums.h"
#include "game/frame/tuning_asset.h"

namespace engine {
class Animator;
class Rigidbody2D;
class SpriteRenderer;
class Collider2D;
}  // namespace engine

namespace game {

class Steering;
class ArriveSteering;
class FleeSteering;
class EnemyMelee;

class Enemy : public engine::Component {
 public:
  using EnemyType = game::EnemyType;

  // Takes its kind's tuning, the chance of a gear outside the tutorial and its hit area,
  // which it hands the same tuning; tunes its steering to match.
  void Init(EnemyType type, const EnemyDef& def, float gearDropChance, EnemyMelee* melee);
  const EnemyDef& Def() const { return def_; }

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnCollisionExit2D(const engine::Collision2D& collision) override;

  void Setup(engine::Transform* chaseTransform, engine::Transform* fleeFromTransform,
             float stoppingDistance);
  void SetChaseTarget(engine::Transform* target);
  void SetFleeTarget(engine::Transform* target);
  void AddVelocity(engine::Vec3 v) { _externalVelocity = v; }
  void TakeDamage() { _currentHealth = std::max(0, _currentHealth - 1); }
  // Arrived by touch: an enemy in contact with its chase target has arrived, however far
  // the target's centre is (the train is long; its ends lie well past the stop distance).
  void CheckForForcedReachedTarget();
  void ReturnToPool();

  EnemyType CurrentEnemyType() const { return _enemyType; }
  engine::SpriteRenderer* Sprite() const { return sprite_; }
  int CurrentHealth() const { return _currentHealth; }
  float WindUpTimer() const { return _windUpTimer; }
  engine::Vec3 ExternalVelocity() const { return _externalVelocity; }
  EnemyMelee* Melee() const { return _myMelee; }
  Steering* SteeringBehaviour() const { return _steeringBehaviour; }

 private:
  bool Arrived() const;
  void AnimateAndAttack();

  EnemyType _enemyType = EnemyType::Regular;
  EnemyDef def_;
  float _gearDropChance = 0.f;

  int _currentHealth = 2;
  float _windUpTimer = 0.f;
  engine::Transform* _chaseTarget = nullptr;
  engine::Transform* _fleeTarget = nullptr;
  engine::Vec3 _externalVelocity{};
  engine::Vec3 _lastTargetCollisionPosition{};
  bool touchingTarget_ = false;  // a contact with the chase target is going on
  Steering* _steeringBehaviour = nullptr;
  ArriveSteering* _arriveSteeringBehaviour = nullptr;
  FleeSteering* _fleeSteeringBehaviour = nullptr;
  EnemyMelee* _myMelee = nullptr;
  engine::Rigidbody2D* body_ = nullptr;
  engine::Animator* animator_ = nullptr;
  engine::SpriteRenderer* sprite_ = nullptr;
};

class EnemyMelee : public engine::Component {
 public:
  // The armed hit area sits def.Reach ahead: one unit serves the kinds that strike the
  // train; the tanky stops two units from the player's centre and needs a longer arm.
  void Init(const EnemyDef& def);

  void Awake() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

  bool IsActive() const { return _active; }
  void Activate(bool active) { _active = active; }
  engine::Vec3 HitPosition() const { return {0.f, def_.Reach, 0.f}; }

 private:
  EnemyDef def_;
  bool _active = false;
};

// A gear dropped by a dead enemy: it drifts with the world and is worth one coin.
class Gear : public engine::Component {
 public:
  void FixedUpdate() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void ReturnToPool();

 private:
  engine::Vec3 _currentVelocity{};
};

}  // namespace game
