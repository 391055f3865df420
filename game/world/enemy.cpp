/*
 * Runs an enemy from spawn to death, along with its hit area and the gear it may drop. Each frame,
 * steering picks a velocity and decides whether the enemy has arrived, and arrival drives a cycle
 * of wind-up and attack that arms the melee area. Fixed steps then add any fading knock-back to
 * the steering velocity and hand the sum to the body. Damage only lowers health; the next Update
 * sees zero, plays the death and returns the enemy to its pool. Init supplies the tuning once, and
 * Setup must follow it to ready the enemy for a target.
 */
#include "game/world/enemy.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/time.h"
#include "game/audio/audio_controller.h"
#include "game/frame/game_controller.h"
#include "game/pool/pool_controller.h"
#include "game/steering/steering.h"
#include "game/util/random_extension.h"
#include "game/world/player_controller.h"
#include "game/world/run_stats.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"
#include "game/world/world_screens.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {
// These must match the layers given to the train's and the player's objects, as the melee tells
// its targets apart by layer alone.
constexpr int kTrainLayer = 11;
constexpr int kPlayerLayer = 10;

// A kind without a case falls into the regular pool, so a new kind with its own pool must be added
// here.
PoolType PoolOf(EnemyType t) {
  switch (t) {
    case EnemyType::Speedy:
      return PoolType::SpeedyEnemy;
    case EnemyType::Tanky:
      return PoolType::TankyEnemy;
    default:
      return PoolType::RegularEnemy;
  }
}
}  // namespace

// --- enemy --------------------------------------------------------------------------------

void Enemy::Awake() {
  body_ = GetComponent<engine::Rigidbody2D>();
  animator_ = GetComponentInChildren<engine::Animator>(true);
  sprite_ = GetComponent<engine::SpriteRenderer>();
  _steeringBehaviour = GetComponent<Steering>();
  _arriveSteeringBehaviour = GetComponent<ArriveSteering>();
  _fleeSteeringBehaviour = GetComponent<FleeSteering>();
  _currentHealth = def_.MaxHealth;
}

void Enemy::Init(EnemyType type, const EnemyDef& def, float gearDropChance, EnemyMelee* melee) {
  _enemyType = type;
  def_ = def;
  _gearDropChance = gearDropChance;
  _myMelee = melee;
  if (melee) melee->Init(def);
  // The builder may add the steering after this component, so look them up here.
  if (auto* steering = GetComponent<Steering>()) {
    steering->_maxSpeed = def.MaxSpeed;
    steering->_mass = def.Mass;
    steering->_maxForce = def.MaxForce;
  }
  if (auto* arrive = GetComponent<ArriveSteering>())
    arrive->DecelerationTweaker = def.DecelerationTweaker;
  if (auto* flee = GetComponent<FleeSteering>()) flee->_fleeDistance = def.FleeDistance;
  _currentHealth = def.MaxHealth;
}

// Clears what a former life could leave behind: knock-back, contact, forced arrival and an armed
// melee. Health comes from def_, so Init has to run first.
void Enemy::Setup(engine::Transform* chaseTransform, engine::Transform* fleeFromTransform,
                  float stoppingDistance) {
  if (body_) body_->SetVelocity({});
  _externalVelocity = {};
  _currentHealth = def_.MaxHealth;
  SetChaseTarget(chaseTransform);
  SetFleeTarget(fleeFromTransform);
  if (_arriveSteeringBehaviour) _arriveSteeringBehaviour->SetStoppingDistance(stoppingDistance);
  _lastTargetCollisionPosition = {};
  touchingTarget_ = false;
  if (_steeringBehaviour) _steeringBehaviour->SetForcedReachedGoal(false);
  if (_myMelee) _myMelee->Activate(false);
}

// The pointer is borrowed and kept in two places, here for facing and contact checks and in the
// steering for movement. Change it through this method so that the two agree.
void Enemy::SetChaseTarget(engine::Transform* target) {
  _chaseTarget = target;
  if (_arriveSteeringBehaviour) _arriveSteeringBehaviour->SetChaseTarget(target);
}

void Enemy::SetFleeTarget(engine::Transform* target) {
  _fleeTarget = target;
  if (_fleeSteeringBehaviour) _fleeSteeringBehaviour->SetFleeTarget(target);
}

void Enemy::CheckForForcedReachedTarget() {
  if (!_steeringBehaviour) return;
  // Without a contact the stored point is the origin, which says nothing about the target.
  // Fleeing still wins, as it wins over an arrival: a speedy one darts off when the stoker
  // comes near.
  const bool fleeing = _fleeTarget && _fleeSteeringBehaviour &&
                       Vec3::Distance(transform().Position(), _fleeTarget->Position()) <=
                           _fleeSteeringBehaviour->_fleeDistance;
  // Measures to the point where contact began, not to the target's centre. A point 1.2 units away
  // forces arrival; after sliding along the target to 1.8 units from it, the enemy must steer
  // again even though it still touches.
  _steeringBehaviour->SetForcedReachedGoal(
      touchingTarget_ && !fleeing &&
      Vec3::Distance(transform().Position(), _lastTargetCollisionPosition) <= 1.5f);
}

void Enemy::Update() {
  if (_currentHealth > 0) {
    if (_steeringBehaviour) {
      // Refreshed before Arrived is asked below, so facing and attack go by this frame's contact
      // and flee distance.
      CheckForForcedReachedTarget();
      _steeringBehaviour->DoSteeringBehaviour();
      if (Arrived() && _chaseTarget) {
        Vec3 d = _chaseTarget->Position() - transform().Position();
        // The angle turns the enemy's local +y towards the target: a target straight to the right,
        // d = (1, 0), gives atan2(-1, 0), or -90 degrees.
        transform().SetRotation(std::atan2(-d.x, d.y) * engine::kRad2Deg);
      }
    }
    AnimateAndAttack();
    return;
  }
  PoolController::PlayParticleAt(PoolParticleType::DeathParticle, transform().Position());
  ++RunStats::Get().enemiesKilled;
  ReturnToPool();
}

bool Enemy::Arrived() const {
  return _steeringBehaviour &&
         (_steeringBehaviour->ReachedGoal() || _steeringBehaviour->ForcedReachedGoal());
}

// Cycles through three states. Away from the goal the enemy idles, disarmed. On arrival it winds
// up until the timer passes AttackWindUpTime, then plays the attack with the melee armed. The end
// of that clip zeroes the timer, and the next frame goes back to the wind-up and disarms.
void Enemy::AnimateAndAttack() {
  const bool arrived = Arrived();
  auto in = [this](const char* s) { return animator_ && animator_->IsInState(s); };
  auto fade = [this](const char* s) {
    if (animator_) animator_->CrossFade(s, 0.f);
  };
  auto arm = [this](bool on) {
    if (_myMelee) _myMelee->Activate(on);
  };
  if (!arrived) {
    if (!in("Idle")) {
      fade("Idle");
      // Leaving the goal loses the wind-up so far, so the next arrival starts from zero.
      _windUpTimer = 0.f;
      arm(false);
    }
    return;
  }
  // The limit itself is not enough. With a wind-up of 1 s and frames of 0.25 s, the fourth frame
  // brings the timer to 1 and the fifth to 1.25, so the attack starts on the sixth.
  if (_windUpTimer > def_.AttackWindUpTime) {
    if (in("Attack")) {
      if (!animator_ || animator_->NormalizedTime() >= 1.f) _windUpTimer = 0.f;
    } else {
      fade("Attack");
      arm(true);
    }
    return;
  }
  if (!in("WindUp")) {
    fade("WindUp");
    arm(false);
  }
  _windUpTimer += engine::Time::DeltaTime();
}

void Enemy::FixedUpdate() {
  // Knock-back fades by 10 units per second each second, so a push of 5 lasts about half a second.
  if (_externalVelocity.x != 0.f || _externalVelocity.y != 0.f || _externalVelocity.z != 0.f)
    _externalVelocity = Vec3::MoveTowards(_externalVelocity, {}, 10.f * engine::Time::DeltaTime());
  if (!body_) return;
  // With no health left, steering is ignored and only the knock-back moves the body until Update
  // returns it to the pool.
  if (_currentHealth <= 0) {
    body_->SetVelocity({_externalVelocity.x, _externalVelocity.y});
    return;
  }
  Vec3 steer = _steeringBehaviour ? _steeringBehaviour->Velocity() : Vec3{};
  body_->SetVelocity({steer.x + _externalVelocity.x, steer.y + _externalVelocity.y});
}

void Enemy::OnCollisionEnter2D(const engine::Collision2D& collision) {
  // Bumping into anything but the chase target must not count as arrival.
  if (_chaseTarget && collision.transform == _chaseTarget) {
    _lastTargetCollisionPosition = {collision.contactPoint.x, collision.contactPoint.y, 0.f};
    touchingTarget_ = true;
  }
}

void Enemy::OnCollisionExit2D(const engine::Collision2D& collision) {
  if (_chaseTarget && collision.transform == _chaseTarget) {
    _lastTargetCollisionPosition = {};
    touchingTarget_ = false;
  }
}

void Enemy::ReturnToPool() {
  WorldController* world = WorldController::Instance();
  PoolController* pools = PoolController::Instance();
  // Tutorial kills are counted and drop no gear; otherwise the drop is a weighted draw, and an
  // empty result from Take simply means no gear.
  if (WorldScreens::TutorialInProgress()) {
    if (world) world->IncreaseEnemyDestroyCounter();
  } else if (RandomExtension::WeightedBool(_gearDropChance) && pools) {
    if (engine::GameObject* gear = PoolController::Take(PoolType::Gear)) {
      gear->SetParent(
          world && world->WorldTransform() ? world->WorldTransform()->gameObject() : nullptr, true);
      // The gear is placed before it is activated, because an active gear outside the camera's
      // view sends itself back to the pool.
      gear->transform().SetPosition(transform().Position());
      gear->SetActive(true);
    }
  }
  if (world) world->UpdateNumberOfEnemies(-1);
  PoolController::Return(PoolOf(_enemyType), gameObject());
}

// --- melee --------------------------------------------------------------------------------

void EnemyMelee::Awake() {}

void EnemyMelee::Init(const EnemyDef& def) {
  def_ = def;
}

void EnemyMelee::Update() {
  // Armed, the hit area jumps into reach, so each attack starts a fresh contact.
  transform().SetLocalPosition(_active ? HitPosition() : HitPosition() * -3.f);
}

void EnemyMelee::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!_active) return;
  engine::GameObject* o = other.gameObject();
  if (o->Layer() == kTrainLayer) {
    if (TrainController* train = TrainController::Instance()) train->TakeDamage(def_.Damage);
    AudioController::Play(SoundEffectType::HitTrain);
  } else if (o->Layer() == kPlayerLayer) {
    // Points from the hit area to the player. Normalising makes the push as strong as
    // PlayerKnockBackSpeed at any distance; the player is shoved but loses no health here.
    Vec2 d = Vec2(o->transform().Position()) - Vec2(transform().Position());
    Vec2 push = d.Normalized() * def_.PlayerKnockBackSpeed;
    if (PlayerController* player = PlayerController::Instance())
      player->AddVelocity({push.x, push.y, 0.f});
    WorldController::DoHitPause();
    AudioController::Play(SoundEffectType::HitEnemy);
    PoolController::PlayParticleAt(PoolParticleType::HitParticle,
                                   engine::Vec3(other.WorldCenter()));
  }
}

// --- gear ---------------------------------------------------------------------------------

void Gear::FixedUpdate() {
  engine::Camera* cam = engine::Camera::Main();
  // Without a main camera the gear counts as being mid-screen, so it keeps drifting instead of
  // being pooled.
  Vec3 v = cam ? cam->WorldToViewportPoint(transform().Position()) : Vec3{0.5f, 0.5f, 0.f};
  // The edges count as outside: a viewport x of exactly 1 returns the gear.
  if (v.x > 0.f && v.x < 1.f && v.y > 0.f && v.y < 1.f) {
    Vec2 drift = TrainController::DriftVelocity();
    _currentVelocity = {drift.x, drift.y, 0.f};
    transform().Translate(_currentVelocity * engine::Time::DeltaTime());
  } else {
    _currentVelocity = {};
    ReturnToPool();
  }
}

void Gear::OnTriggerEnter2D(engine::Collider2D& other) {
  // Only the player collects; a gear passes through everything else.
  if (!other.gameObject()->GetComponent<PlayerController>()) return;
  GameController::EarnCoins(1, 0.f);
  if (GameController* services = GameController::Instance())
    services->DisplayWorldUIImageAndTextAndPool(&transform(), {0.f, 0.4f, 0.f}, "+1");
  ++RunStats::Get().gearsCollected;
  AudioController::Play(SoundEffectType::CollectGear);
  PoolController::PlayParticleAt(PoolParticleType::GearParticle, engine::Vec3(other.WorldCenter()));
  // Comes last, so that the popup and particles are requested while the gear is still where it was
  // picked up.
  ReturnToPool();
}

void Gear::ReturnToPool() {
  PoolController::Return(PoolType::Gear, gameObject());
}

}  // namespace game
