/*
 * Moves a pooled obstacle with the world's drift in fixed steps, while its per-frame update
 * watches for it passing the off-world x. Hits wear its health down, and both breaking and
 * drifting out end in ReturnToPool. Init has to come before Setup, which fills the health from the
 * stored def.
 */
#include "game/world/barrier.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "game/pool/pool_controller.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"
#include "game/world/world_screens.h"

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
  if (WorldScreens::TutorialInProgress()) {
    // The tutorial drifts at a fixed 2 units per second along +x, whatever the train's speed.
    body_->SetVelocity({2.f, 0.f});
    return;
  }
  if (WorldController::GamePlaying() && TrainController::Instance())
    body_->SetVelocity(TrainController::DriftVelocity());
}

void Barrier::TakeDamage() {
  _currentHealth = std::max(_currentHealth - 1, 0);
  if (_currentHealth == 0) ReturnToPool();
}

void Barrier::ReturnToPool() {
  // Drifting out counts here as well as breaking, since both come this way.
  if (WorldScreens::TutorialInProgress())
    if (WorldController* world = WorldController::Instance()) world->IncreaseBarrierCounter();
  // Any type other than Small goes to the big pool, so a new type needs its own case.
  PoolType pool =
      _currentBarrierType == BarrierType::Small ? PoolType::SmallBarrier : PoolType::BigBarrier;
  PoolController::Return(pool, gameObject());
}

}  // namespace game
