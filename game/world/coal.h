#pragma once
// A pooled piece of fuel. It drifts with the world, can be carried and thrown, and refuels
// the train when it enters the bucket — a trigger area on the train.
#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/frame/tuning_asset.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class Coal : public engine::Component {
 public:
  void Init(const CoalDef& def) { def_ = def; }

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  int Value() const { return def_.Value; }
  engine::Transform& CoalTransform() const { return transform(); }
  bool IsBeingCarried() const { return _isBeingCarried; }
  engine::Vec2 CurrentVelocity() const { return _currentVelocity; }

  void Setup();
  void SetCarriedState(bool carried);
  // Replaces the coal's own motion (a throw); it decays back to the world's drift.
  void ApplyForce(engine::Vec3 force);
  void ResetVelocity();
  void ReturnToPool();

 private:
  CoalDef def_;
  bool _isBeingCarried = false;
  engine::Vec2 _currentVelocity{};
  engine::Rigidbody2D* body_ = nullptr;
};

// Shows the fuel each piece gives as a rising "+N" over the bucket.
class Bucket : public engine::Component {
 public:
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  void ShowFuelGain(int amount);
  std::array<char, 16> gainText_{};
};

}  // namespace game
