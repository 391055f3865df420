/*
 * Drives a piece of fuel through its life: it drifts, is carried, is thrown and ends in the bucket
 * or off the world's edge. The body's velocity is rebuilt each fixed step from the train's drift
 * plus the piece's own fading motion. The bucket's trigger turns a piece into train health, sends
 * it back and then tells the player to forget it.
 */
#include "game/world/coal.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/audio_controller.h"
#include "game/frame/game_controller.h"
#include "game/pool/pool_controller.h"
#include "game/pool/world_ui_templates.h"
#include "game/world/player_controller.h"
#include "game/world/run_stats.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"
#include "game/world/world_screens.h"

namespace game {

void Coal::Awake() {
  body_ = GetComponent<engine::Rigidbody2D>();
}

void Coal::Setup() {
  _isBeingCarried = false;
  _currentVelocity = {};
  if (body_) body_->SetVelocity({});
}

// Clears the piece's own motion on release as well as on pickup, so a throw must call ApplyForce
// after this, as PlayerController::DropCoal does.
void Coal::SetCarriedState(bool carried) {
  _isBeingCarried = carried;
  _currentVelocity = {};
}

void Coal::ApplyForce(engine::Vec3 force) {
  _currentVelocity = {force.x, force.y};
}

void Coal::ResetVelocity() {
  _currentVelocity = {};
  if (body_) body_->SetVelocity({});
}

void Coal::Update() {
  // A piece nobody fetched has drifted out of the world: back to the pool, so a long run
  // keeps reusing the same few pieces. The tutorial keeps its own piece where it is.
  if (_isBeingCarried || transform().Position().x <= WorldController::kDriftedOffX) return;
  if (WorldScreens::TutorialInProgress()) return;
  PoolController* pools = PoolController::Instance();
  const PoolData* pool = pools ? pools->Pool(PoolType::Coal) : nullptr;
  // A piece that is not in the pool's own list is left where it is.
  if (!pool || std::find(pool->PooledObjectList.begin(), pool->PooledObjectList.end(),
                         gameObject()) == pool->PooledObjectList.end())
    return;
  Setup();
  pools->ReturnPooledObject(PoolType::Coal, gameObject());
}

void Coal::FixedUpdate() {
  if (!body_) return;
  // The player places a carried piece every frame, so any drift on its body would pull it away
  // from the hands.
  if (_isBeingCarried) {
    _currentVelocity = {};
    body_->SetVelocity({});
    return;
  }
  body_->SetVelocity(TrainController::DriftVelocity() + _currentVelocity);
  // The fade follows the velocity set above, so a throw gets one step at full speed. It loses 10
  // units per second each second: a throw at 7 is gone after about 0.7 s.
  if (_currentVelocity.x != 0.f || _currentVelocity.y != 0.f)
    _currentVelocity =
        engine::Vec2::MoveTowards(_currentVelocity, {}, 10.f * engine::Time::DeltaTime());
}

void Coal::ReturnToPool() {
  Setup();
  // In the tutorial the piece is not pooled; the world is told it was used and decides what
  // follows.
  if (WorldScreens::TutorialInProgress()) {
    if (WorldController* world = WorldController::Instance()) world->UsedTutorialCoal();
    return;
  }
  PoolController::Return(PoolType::Coal, gameObject());
}

void Bucket::OnTriggerEnter2D(engine::Collider2D& other) {
  Coal* coal = other.gameObject()->GetComponent<Coal>();
  if (!coal) return;
  // Copied before the piece is returned, so the particles play where it entered the bucket.
  engine::Vec3 at = coal->transform().Position();
  ++RunStats::Get().coalDelivered;
  if (TrainController* train = TrainController::Instance()) train->IncreaseHealth(coal->Value());
  coal->ReturnToPool();
  if (PlayerController* player = PlayerController::Instance()) player->ResetCurrentCoal();
  AudioController::Play(SoundEffectType::CoalInBucket);
  PoolController::PlayParticleAt(PoolParticleType::CoalParticle, at);
  ShowFuelGain(coal->Value());
}

// Only the label depends on the services and the container; the train already has its fuel if
// either is missing.
void Bucket::ShowFuelGain(int amount) {
  GameController* services = GameController::Instance();
  WorldController* world = WorldController::Instance();
  engine::RectTransform* container = world ? world->PoolWorldUIContainerRect() : nullptr;
  if (!services || !container) return;
  services->DisplayWorldUIObjectAndPool(PoolType::WorldUIObject, &container->transform(),
                                        &transform(), {0.f, 0.7f, 0.f},
                                        FormatGain(amount, gainText_));
}

}  // namespace game
