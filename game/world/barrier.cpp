#include "game/world/barrier.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "game/pool/pool_controller.h"
#include "game/ui/ui_tutorial.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"

namespace game {

void Barrier::Awake() {
  body_ = GetComponent<engine::Rigidbody2D>();
}

void Barrier::Init(BarrierType type, const BarrierDef& def) {
  _currentBarrierType = type;
  def_ = def;
}

void Barrier::Setup() {
  if (body_) body_->SetVelocity({});
  _currentHealth = def_.MaxHealth;
}

void Barrier::Update() {
  if (transform().Position().x > WorldController::kDriftedOffX) ReturnToPool();
}

void Barrier::FixedUpdate() {
  if (!body_) return;
  if (UITutorial::TutorialInProgress()) {
    body_->SetVelocity({2.f, 0.f});
    return;
  }
  WorldController* world = WorldController::Instance();
  TrainController* train = TrainController::Instance();
  if (world && world->GamePlaying() && train) body_->SetVelocity(train->TrainVelocity());
}

void Barrier::TakeDamage() {
  _currentHealth = std::max(_currentHealth - 1, 0);
  if (_currentHealth == 0) ReturnToPool();
}

void Barrier::ReturnToPool() {
  if (UITutorial::TutorialInProgress())
    if (WorldController* world = WorldController::Instance()) world->IncreaseBarrierCounter();
  PoolType pool =
      _currentBarrierType == BarrierType::Small ? PoolType::SmallBarrier : PoolType::BigBarrier;
  if (PoolController* pools = PoolController::Instance())
    pools->ReturnPooledObject(pool, gameObject());
}

}  // namespace game
