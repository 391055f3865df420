#pragma once
// A pooled obstacle that drifts toward and past the train: it damages the train on contact
// and breaks under the player's swing.
#include "engine/core/component.h"
#include "game/frame/data_enums.h"
#include "game/frame/tuning_asset.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class Barrier : public engine::Component {
 public:
  using BarrierType = game::BarrierType;

  void Init(BarrierType type, const BarrierDef& def);

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  BarrierType CurrentBarrierType() const { return _currentBarrierType; }
  int Damage() const { return def_.Damage; }
  int CurrentHealth() const { return _currentHealth; }
  void Setup();
  void TakeDamage();
  void ReturnToPool();

 private:
  BarrierType _currentBarrierType = BarrierType::Small;
  BarrierDef def_;
  int _currentHealth = 1;
  engine::Rigidbody2D* body_ = nullptr;
};

}  // namespace game
