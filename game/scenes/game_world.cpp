#include "game/scenes/game_world.h"

#include "game/scenes/game_hud.h"

#include <cmath>

#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/particles/particle_effects.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/audio/audio_controller.h"
#include "game/frame/asset_controller.h"
#include "game/input/joystick_controller.h"
#include "game/services/analytics_controller.h"
#include "game/steering/steering.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_game_continue.h"
#include "game/ui/ui_pause.h"
#include "game/ui/ui_tutorial.h"
#include "game/world/barrier.h"
#include "game/world/coal.h"
#include "game/world/enemy.h"
#include "game/world/player_controller.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"
#include "game/world/world_dressing.h"
#include "game/world/world_visuals.h"

namespace game {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

const TuningAsset& Tuning() {
  static const TuningAsset defaults;
  AssetController* assets = AssetController::Instance();
  return assets ? assets->TuningAsset() : defaults;
}

engine::SpriteRenderer* AddSprite(GameObject* o, std::string_view sprite, int order) {
  auto* r = o->AddComponent<engine::SpriteRenderer>();
  r->SetSprite(sprite);
  r->SetSortingOrder(order);
  return r;
}

// A soft shadow under anything that stands on the ground.
void AddShadow(GameObject* parent, float width, float y) {
  GameObject* s = parent->CreateChild("Shadow");
  s->transform().SetLocalPosition({0.f, y, 0.f});
  s->transform().SetLocalScale({width, width, 1.f});
  AddSprite(s, "world/shadow", 1);
}

// The art faces right; the body turns with its heading, the look stays upright.
GameObject* AddVisual(GameObject* root, std::string_view rig, int baseOrder, float shadowWidth,
                      float shadowY) {
  GameObject* visual = root->CreateChild("Visual");
  visual->AddComponent<UprightVisual>();
  AddShadow(visual, shadowWidth, shadowY);
  const auto& library = engine::AnimationLibrary::Shared();
  if (!library.Build(rig, visual, baseOrder)) AddSprite(visual, "character/stoker_body", baseOrder);
  return visual;
}

GameObject* BuildEnemy(GameObject* parent, EnemyType type) {
  static constexpr const char* kNames[] = {"Regular Enemy", "Speedy Enemy", "Tanky Enemy"};
  static constexpr const char* kRigs[] = {"RegularEnemy", "SpeedyEnemy", "TankyEnemy"};
  static constexpr float kRadius[] = {0.4f, 0.32f, 0.6f};
  // The arm is one unit ahead, as the melee starts; the tanky stops two units from the
  // player's centre, so its arm must reach past 1.08 to touch a stoker standing still.
  static constexpr float kReach[] = {1.f, 1.f, 1.3f};
  const int k = static_cast<int>(type);
  const EnemyTuning& t = Tuning().Enemies[type];

  GameObject* o = engine::CreateObject(kNames[k], parent);
  o->SetLayer(layers::kEnemy);
  o->AddComponent<engine::Rigidbody2D>()->density = type == EnemyType::Tanky ? 3.f : 1.f;
  o->AddComponent<engine::CircleCollider2D>()->radius = kRadius[k];
  auto* enemy = o->AddComponent<Enemy>();
  enemy->_enemyType = type;
  enemy->_maxHealth = t.MaxHealth;
  enemy->_attackWindUpTime = t.AttackWindUpTime;
  enemy->_gearDropChance = Tuning().World.GearDropChance;
  auto* steering = o->AddComponent<Steering>();
  steering->_maxSpeed = t.MaxSpeed;
  steering->_mass = t.Mass;
  steering->_maxForce = t.MaxForce;
  auto* arrive = o->AddComponent<ArriveSteering>();
  arrive->DecelerationTweaker = t.DecelerationTweaker;
  o->AddComponent<FleeSteering>()->_fleeDistance = t.FleeDistance;
  // The body's sprite carries the draw order the director hands out; the rig follows it.
  AddSprite(o, "world/shadow", 3)->SetColor({1, 1, 1, 0.f});
  o->AddComponent<SortingGroup>();

  GameObject* melee = o->CreateChild("Melee");  // first child: the hit area
  melee->SetLayer(layers::kMelee);
  auto* area = melee->AddComponent<engine::CircleCollider2D>();
  area->radius = kRadius[k] * 0.9f;
  area->SetTrigger(true);
  auto* m = melee->AddComponent<EnemyMelee>();
  m->_damage = t.Damage;
  m->_playerKnockBackSpeed = t.PlayerKnockBackSpeed;
  m->SetHitPosition({0.f, kReach[k], 0.f});

  AddVisual(o, kRigs[k], 3, kRadius[k] * 2.2f, -kRadius[k] * 1.1f);
  return o;
}

GameObject* BuildCoal(GameObject* parent) {
  GameObject* o = engine::CreateObject("Coal", parent);
  o->SetLayer(layers::kCoal);
  o->AddComponent<engine::Rigidbody2D>()->density = 0.3f;
  o->AddComponent<engine::CircleCollider2D>()->radius = 0.22f;
  o->AddComponent<Coal>()->_value = Tuning().Coal.Value;
  AddShadow(o, 0.5f, -0.2f);
  AddSprite(o, "world/coal", 2);
  return o;
}

GameObject* BuildGear(GameObject* parent) {
  GameObject* o = engine::CreateObject("Gear", parent);
  o->SetLayer(layers::kGear);
  auto* c = o->AddComponent<engine::CircleCollider2D>();
  c->radius = 0.35f;
  c->SetTrigger(true);
  o->AddComponent<Gear>();
  AddSprite(o, "world/gear", 2);
  o->AddComponent<Spinner>()->_degreesPerSecond = -120.f;
  return o;
}

GameObject* BuildBarrier(GameObject* parent, BarrierType type) {
  const bool small = type == BarrierType::Small;
  const BarrierTuning& t = Tuning().Barriers[type];
  GameObject* o = engine::CreateObject(small ? "Small Barrier" : "Big Barrier", parent);
  o->SetLayer(layers::kBarrier);
  o->AddComponent<engine::Rigidbody2D>()->density = 50.f;  // shrugs off the stoker
  o->AddComponent<engine::BoxCollider2D>()->size = small ? Vec2{0.75f, 0.75f} : Vec2{1.5f, 0.9f};
  auto* b = o->AddComponent<Barrier>();
  b->_currentBarrierType = type;
  b->_maxHealth = t.MaxHealth;
  b->_damage = t.Damage;
  AddShadow(o, small ? 0.9f : 1.7f, small ? -0.38f : -0.48f);
  AddSprite(o, small ? "world/barrier_small" : "world/barrier_large", 2);
  return o;
}

}  // namespace

std::map<std::string, engine::Template, std::less<>> WorldTemplates() {
  std::map<std::string, engine::Template, std::less<>> t;
  t["Coal"] = [](GameObject* p) { return BuildCoal(p); };
  t["Gear"] = [](GameObject* p) { return BuildGear(p); };
  t["SmallBarrier"] = [](GameObject* p) { return BuildBarrier(p, BarrierType::Small); };
  t["BigBarrier"] = [](GameObject* p) { return BuildBarrier(p, BarrierType::Large); };
  t["RegularEnemy"] = [](GameObject* p) { return BuildEnemy(p, EnemyType::Regular); };
  t["SpeedyEnemy"] = [](GameObject* p) { return BuildEnemy(p, EnemyType::Speedy); };
  t["TankyEnemy"] = [](GameObject* p) { return BuildEnemy(p, EnemyType::Tanky); };
  for (const char* fx : {"CoalParticle", "HitParticle", "GearParticle", "DeathParticle"})
    t[fx] = engine::ParticleEffectLibrary::Shared().MakeTemplate(fx);
  return t;
}

void SetUpWorldPhysics() {
  engine::PhysicsSystem* ps = engine::PhysicsSystem::Get();
  if (!ps) return;
  using namespace layers;
  // Coal and gears float over everything but what picks them up; hit areas only meet
  // what they hit.
  for (int l : {kTrain, kEnemy, kBarrier, kCoal, kGear}) ps->IgnoreLayerCollision(kCoal, l);
  for (int l : {kTrain, kEnemy, kBarrier, kCoal, kGear, kSwing, kMelee})
    ps->IgnoreLayerCollision(kGear, l);
  for (int l : {kTrain, kCoal, kGear, kSwing, kMelee}) ps->IgnoreLayerCollision(kSwing, l);
  for (int l : {kEnemy, kBarrier, kCoal, kGear, kSwing, kMelee})
    ps->IgnoreLayerCollision(kMelee, l);
  ps->IgnoreLayerCollision(kEnemy, kBarrier);
}

void BuildGameWorld(engine::Scene&) {
  const TuningAsset& tuning = Tuning();
  AssetController* assets = AssetController::Instance();
  SetUpWorldPhysics();

  // Camera: 10.8 units tall, the train at the centre.
  GameObject* cam = engine::CreateObject("Main Camera");
  cam->transform().SetPosition({0.f, 0.f, -10.f});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->SetOrthographicSize(5.4f);
  camera->SetBackgroundColor(engine::Color::FromBytes(38, 52, 64));

  // Backdrop: three copies of the strip side by side, so the wrap never shows.
  GameObject* backdrop = engine::CreateObject("Background");
  auto* scroll = backdrop->AddComponent<BackgroundScroll>();
  scroll->_scrollDistance = tuning.Background.ScrollDistance;
  scroll->_startPosition = {-tuning.Background.ScrollDistance, 0.f, 0.f};
  backdrop->transform().SetPosition(scroll->_startPosition);
  for (int i = 0; i < 3; ++i) {
    GameObject* strip = backdrop->CreateChild("Strip");
    strip->transform().SetLocalPosition({tuning.Background.ScrollDistance * i, 0.f, 0.f});
    AddSprite(strip, "background/ground_strip", -100);
  }

  GameObject* world = engine::CreateObject("World");

  // The train, heading toward -x while the world drifts past toward +x.
  GameObject* trainObject = engine::CreateObject("Train");
  trainObject->SetLayer(layers::kTrain);
  trainObject->transform().SetPosition({0.f, 1.f, 0.f});
  auto* trainSprite = AddSprite(trainObject, "train/train_skin_01", 0);
  trainSprite->SetFlipX(true);
  trainObject->AddComponent<engine::BoxCollider2D>()->size = {4.8f, 1.5f};
  auto* train = trainObject->AddComponent<TrainController>();
  train->_maxHealth = tuning.Train.MaxHealth;
  train->_maxSpeed = tuning.Train.MaxSpeed;
  train->_healthDrainPerSecond = tuning.Train.HealthDrainPerSecond;
  train->_trainDirection = tuning.Train.TrainDirection;
  GameObject* bucket = trainObject->CreateChild("Bucket");  // first child
  bucket->transform().SetLocalPosition({1.62f, 0.42f, 0.f});
  auto* mouth = bucket->AddComponent<engine::BoxCollider2D>();
  mouth->size = {1.2f, 1.0f};
  mouth->SetTrigger(true);
  bucket->AddComponent<Bucket>();
  AddSprite(bucket, "world/train_bucket", 1);
  const auto& effects = engine::ParticleEffectLibrary::Shared();
  GameObject* smoke =
      effects.Build(effects.Find("TrainSmoke") ? "TrainSmoke" : "ChimneySmoke", trainObject);
  if (!smoke) smoke = trainObject->CreateChild("Smoke");
  smoke->SetName("Smoke");  // second child: the chimney
  smoke->transform().SetLocalPosition({-1.68f, 0.92f, 0.f});
  if (auto* ps = smoke->GetComponent<engine::ParticleSystem>()) {
    // The train heads toward -x, so the smoke streams back toward +x.
    engine::ParticleSettings settings = ps->Settings();
    settings.acceleration.x = std::fabs(settings.acceleration.x);
    settings.playOnAwake = false;
    ps->SetSettings(std::move(settings));
  }

  // The stoker.
  GameObject* playerObject = engine::CreateObject("Player");
  playerObject->SetLayer(layers::kPlayer);
  playerObject->transform().SetPosition(tuning.Player.StartPosition);
  playerObject->AddComponent<engine::Rigidbody2D>();
  playerObject->AddComponent<engine::CircleCollider2D>()->radius = 0.38f;
  auto* player = playerObject->AddComponent<PlayerController>();
  player->_maxSpeed = tuning.Player.MaxSpeed;
  player->_deccelerationRate = tuning.Player.DeccelerationRate;
  player->_coalCarryOffset = tuning.Player.CoalCarryOffset;
  player->_startPosition = tuning.Player.StartPosition;
  GameObject* swing = playerObject->CreateChild("Swing");  // first child: the hit area
  swing->SetLayer(layers::kSwing);
  auto* fan = swing->AddComponent<engine::PolygonCollider2D>();
  fan->points = {{0.f, 0.1f}, {-0.9f, 0.5f}, {-0.8f, 1.2f},
                 {0.f, 1.5f}, {0.8f, 1.2f},  {0.9f, 0.5f}};
  fan->SetTrigger(true);
  fan->SetEnabled(false);
  swing->AddComponent<SwingObject>()->_swingPower = tuning.Player.SwingPower;
  AddVisual(playerObject, "Player", 20, 0.8f, -0.55f);

  // Where coal and enemies appear: the children of two containers, by index.
  auto points = [&](const char* name, const std::vector<Vec3>& at) {
    GameObject* c = engine::CreateObject(name);
    for (std::size_t i = 0; i < at.size(); ++i)
      c->CreateChild("Spawn Point (" + std::to_string(i) + ")")
          ->transform()
          .SetLocalPosition(at[i]);
    return c;
  };
  GameObject* coalPoints =
      points("Coal Spawn Container",
             assets ? assets->CoalSpawnAsset().SpawnPointPositions : std::vector<Vec3>{});
  GameObject* enemyPoints =
      points("Enemy Spawn Container",
             assets ? assets->EnemySpawnAsset().SpawnPointPositions : std::vector<Vec3>{});

  // The arrow that finds the stoker when it wanders off screen.
  GameObject* indicator = engine::CreateObject("Player Indicator");
  indicator->transform().SetPosition({0.f, 2.6f, 0.f});
  indicator->AddComponent<PlayerIndicator>();
  GameObject* arrow = indicator->CreateChild("Arrow");
  arrow->transform().SetLocalPosition({0.f, 0.9f, 0.f});
  arrow->transform().SetLocalRotation(
      90.f);  // the art points along +x; the indicator's up is the aim
  AddSprite(arrow, "world/player_arrow", 60);

  // The director and the run's controllers.
  GameObject* director = engine::CreateObject("World Controller");
  auto* w = director->AddComponent<WorldController>();
  const WorldTuning& wt = tuning.World;
  w->_worldTransform = &world->transform();
  w->_gameStartAnimationTime = wt.GameStartAnimationTime;
  w->_gameContinueAnimationTime = wt.GameContinueAnimationTime;
  w->_gameOverAnimationTime = wt.GameOverAnimationTime;
  w->_currentBarrierSpawnRate = wt.CurrentBarrierSpawnRate;
  w->_coalSpawnRate = wt.CoalSpawnRate;
  w->_easyEnemySpawnRate = wt.EasyEnemySpawnRate;
  w->_mediumEnemySpawnRate = wt.MediumEnemySpawnRate;
  w->_hardEnemySpawnRate = wt.HardEnemySpawnRate;
  w->_enemySpawnRadius = wt.EnemySpawnRadius;
  w->_easyModeScore = wt.EasyModeScore;
  w->_mediumModeScore = wt.MediumModeScore;
  w->_hardModeScore = wt.HardModeScore;
  w->_barrierSpawnPosition = wt.BarrierSpawnPosition;
  w->_coalSpawnContainer = &coalPoints->transform();
  w->_enemySpawnContainer = &enemyPoints->transform();
  w->_tutorialCoalStartPosition = tuning.Tutorial.TutorialCoalStartPosition;
  if (assets) {
    w->_coalSpawnAsset = &assets->CoalSpawnAsset();
    w->_enemySpawnAsset = &assets->EnemySpawnAsset();
  }

  engine::CreateObject("Audio Controller")->AddComponent<AudioController>();
  auto* joysticks = engine::CreateObject("Joystick Controller")->AddComponent<JoystickController>();
  engine::CreateObject("Analytics Controller")->AddComponent<AnalyticsController>();

  BuildGameHud(train, joysticks);
}

}  // namespace game
