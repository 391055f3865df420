/*
 * Turns stick and key input into the player's movement, swings and coal carrying. Fixed steps work
 * out direction and speed and drive the body; frames turn the player, place the carried coal,
 * advance the swing animation and switch the hit area to match. Starting a swing also throws the
 * coal, so the two share one action. The hit area then knocks back enemies and damages barriers as
 * they enter it. Init must supply the tuning before StartGame places the player.
 */
#include "game/world/player_controller.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/time/time.h"
#include "game/audio/audio_controller.h"
#include "game/input/joystick_controller.h"
#include "game/pool/pool_controller.h"
#include "game/world/barrier.h"
#include "game/world/coal.h"
#include "game/world/enemy.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"
#include "game/world/world_screens.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

// --- swing --------------------------------------------------------------------------------

void SwingObject::Awake() {
  shape_ = GetComponent<engine::Collider2D>();
}

void SwingObject::Update() {
  // The hit area exists exactly while a swing is on, so each swing makes fresh contacts.
  if (shape_ && shape_->Enabled() != _active) shape_->SetEnabled(_active);
}

void SwingObject::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!_active) return;
  engine::GameObject* o = other.gameObject();
  if (Enemy* enemy = o->GetComponent<Enemy>()) {
    Vec2 d = Vec2(o->transform().Position()) - Vec2(transform().Position());
    Vec2 push = d.Normalized() * def_.SwingPower;
    // Enemy::AddVelocity replaces the earlier push, so repeated hits do not pile up speed.
    enemy->AddVelocity({push.x, push.y, 0.f});
    enemy->TakeDamage();
    WorldController::DoHitPause();
    AudioController::Play(SoundEffectType::HitEnemy);
    PoolController::PlayParticleAt(PoolParticleType::HitParticle,
                                   engine::Vec3(other.WorldCenter()));
  } else if (Barrier* barrier = o->GetComponent<Barrier>()) {
    barrier->TakeDamage();
  }
}

// --- player -------------------------------------------------------------------------------

void PlayerController::Awake() {
  if (!Claim()) return;
  body_ = GetComponent<engine::Rigidbody2D>();
  animator_ = GetComponentInChildren<engine::Animator>(true);
}

void PlayerController::Init(const PlayerDef& def, SwingObject* swing) {
  def_ = def;
  _swingObject = swing;
  if (swing) swing->Init(def);
}

// Gates both updates: outside play and the tutorial, input is ignored and no new velocity is set.
bool PlayerController::Acting() const {
  return WorldController::GamePlaying() || WorldScreens::TutorialInProgress();
}

void PlayerController::StartSwing() {
  _swinging = true;
  DropCoal();
}

// Lets a swing start without the keys; a call during a swing does nothing.
void PlayerController::DoSwing() {
  if (!_swinging) StartSwing();
}

void PlayerController::Update() {
  if (!Acting()) return;
  // At a standstill the last facing is kept. A stick pushed right, (1, 0), gives -90 degrees,
  // which points local +y to the right.
  if (_currentSpeed > 0.f)
    transform().SetRotation(std::atan2(-_currentDirection.x, _currentDirection.y) *
                            engine::kRad2Deg);
  // Z swings, and so does the space bar for players at a keyboard.
  bool swingKey = engine::Input::GetKeyDown(engine::KeyCode::Z) ||
                  engine::Input::GetKeyDown(engine::KeyCode::Space);
  if (swingKey && !_swinging) StartSwing();
  // Runs after the turn and the swing check, so the coal follows the new facing and a piece just
  // thrown is not pulled back.
  if (_holdingCoal && _currentCoal) {
    Vec2 up = transform().Up();
    Vec3 p = transform().Position();
    _currentCoal->transform().SetPosition(
        {p.x + up.x * def_.CoalCarryOffset, p.y + up.y * def_.CoalCarryOffset, p.z});
  }
  if (animator_) {
    // The first frame of a swing starts the clip and its sound; later ones wait for the clip to
    // finish before clearing the flag.
    if (_swinging && !animator_->IsInState("Swing")) {
      animator_->CrossFade("Swing", 0.f);
      AudioController::Play(SoundEffectType::Whoosh);
    } else if (_swinging && animator_->NormalizedTime() >= 1.f) {
      _swinging = false;
    } else if (!_swinging && !animator_->IsInState("Idle")) {
      animator_->CrossFade("Idle", 0.f);
    }
  } else {
    _swinging = false;  // nothing to wait for without an animation
  }
  // Has to follow the animation step, so the hit area goes off in the same frame the swing ends.
  if (_swingObject) _swingObject->Activate(_swinging);
}

void PlayerController::FixedUpdate() {
  if (!Acting() || !body_) return;
  JoystickController* joy = JoystickController::Instance();
  if (joy && joy->HasInput(0)) {
    _currentDirection = {joy->GetXAxis(0), joy->GetYAxis(0)};
    // The direction keeps its length and is multiplied by this speed below, so tilt counts twice:
    // half tilt gives half of MaxSpeed here and a quarter of it as velocity.
    _currentSpeed = _currentDirection.Length() * def_.MaxSpeed;
    _trainVelocity = {};
  } else {
    // The rate is a share of MaxSpeed lost per fixed step, so 0.1 stops a full-speed player in
    // about ten steps. The direction stays, so the player coasts on while the world's drift
    // carries them.
    _currentSpeed =
        engine::math::MoveTowards(_currentSpeed, 0.f, def_.DeccelerationRate * def_.MaxSpeed);
    _trainVelocity = TrainController::DriftVelocity();
  }
  if (_externalVelocity.x != 0.f || _externalVelocity.y != 0.f)
    _externalVelocity = Vec2::MoveTowards(_externalVelocity, {}, 10.f * engine::Time::DeltaTime());
  body_->SetVelocity(_currentDirection * _currentSpeed + _externalVelocity + _trainVelocity);
}

void PlayerController::OnCollisionEnter2D(const engine::Collision2D& collision) {
  // One piece at a time: touching another while carrying changes nothing.
  if (_holdingCoal || !collision.gameObject) return;
  Coal* coal = collision.gameObject->GetComponent<Coal>();
  if (!coal) return;
  _currentCoal = coal;
  Vec2 up = transform().Up();
  Vec3 p = transform().Position();
  coal->transform().SetPosition(
      {p.x + up.x * def_.CoalCarryOffset, p.y + up.y * def_.CoalCarryOffset, p.z});
  coal->SetCarriedState(true);
  _holdingCoal = true;
}

void PlayerController::DropCoal() {
  if (!_currentCoal) return;
  _currentCoal->SetCarriedState(false);
  Vec2 up = transform().Up();
  // Must follow SetCarriedState, which clears the coal's motion and would cancel the throw.
  _currentCoal->ApplyForce({up.x * 7.f, up.y * 7.f, 0.f});
  _currentCoal = nullptr;
  _holdingCoal = false;
}

// Forgets the coal without throwing it, for a piece the bucket has already taken.
void PlayerController::ResetCurrentCoal() {
  _currentCoal = nullptr;
  _holdingCoal = false;
}

void PlayerController::StartGame() {
  _currentCoal = nullptr;
  _holdingCoal = false;
  _currentDirection = {};
  _currentSpeed = 0.f;
  _externalVelocity = {};
  _trainVelocity = {};
  if (body_) body_->SetVelocity({});
  transform().SetRotation(0.f);
  transform().SetPosition(def_.StartPosition);
  // The train is reset first and the shop item equipped after, so the item goes onto a fresh
  // train.
  if (TrainController* train = TrainController::Instance()) train->ResetTrain();
  EquipShopItem();
}

void PlayerController::EquipShopItem() {
  if (TrainController* train = TrainController::Instance()) train->EquipShopItem();
}

}  // namespace game
