#pragma once
// A pooled obstacle that drifts toward and past the train: it damages the train on contact
// and breaks under the player's swing.
#include "engine/core/component.h"
#include "game/frame/data_enums.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class Barrier : public engine::Component {
 public:
  using BarrierType = game::BarrierType;

  BarrierType _currentBarrierType = BarrierType::Small;
  int _maxHealth = 1;
  int _damage = 5;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  int Damage() const { return _damage; }
  int CurrentHealth() const { return _currentHealth; }
  void Setup();
  void TakeDamage();
  void ReturnToPool();

 private:
  int _currentHealth = 1;
  engine::Rigidbody2D* body_ = nullptr;
};

}  // namespace game
