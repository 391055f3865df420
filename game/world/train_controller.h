#pragma once
// The train: what the player protects. It stands still while the world drifts past at its
// speed; its health drains while a run is live, falls when barriers and enemies hit it and
// is refilled by coal delivered to its bucket. It wears the equipped shop item's look.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/frame/singleton_component.h"
#include "game/frame/tuning_asset.h"

namespace engine {
class ParticleSystem;
class SpriteRenderer;
class Slider;
}  // namespace engine

namespace game {

class TrainController : public SingletonComponent<TrainController> {
 public:
  engine::Slider* _healthBar = nullptr;

  // Takes its tuning and its chimney's smoke (may be null); refills the boiler.
  void Init(const TrainDef& def, engine::ParticleSystem* smokeStack);
  const TrainDef& Def() const { return def_; }
  engine::ParticleSystem* SmokeStack() const { return _smokeStackParticle; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  engine::Transform& TrainTransform() const { return transform(); }
  float CurrentHealth() const { return _currentHealth; }
  float MaxHealth() const { return def_.MaxHealth; }
  float TrainSpeed() const { return _trainSpeed; }
  engine::Vec2 TrainVelocity() const { return def_.TrainDirection * _trainSpeed; }
  // What loose things drift with: the train's velocity, or none without a train.
  static engine::Vec2 DriftVelocity() {
    TrainController* train = Instance();
    return train ? train->TrainVelocity() : engine::Vec2{};
  }

  void TakeDamage(int damage);
  void IncreaseHealth(int value);
  void ResetTrain();
  void EquipShopItem();
  void SetupHealthBar();

 private:
  void SetHealth(float value);

  TrainDef def_;
  float _currentHealth = 100.f;
  float _trainSpeed = 0.f;
  engine::ParticleSystem* _smokeStackParticle = nullptr;
  engine::SpriteRenderer* sprite_ = nullptr;
};

}  // namespace game
