/*
 * Builds the playable world: templates for pooled objects, collision rules between layers, the
 * actors and the scene around them. BuildGameWorld runs the steps in order, collision rules first,
 * then camera, backdrop, actors and controllers, and the UI last because the HUD needs the train
 * and the joystick controller. Numbers come from the tuning asset, or from built-in defaults when
 * no AssetController exists. The WorldController ends up with pointers to the spawn containers,
 * the world canvas and the tutorial props, so those are built before it.
 */
#include "game/scenes/game_world.h"

#include "game/scenes/ui_canvas.h"

#include <cmath>

#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/core/launch_options.h"
#include "engine/particles/particle_effects.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/audio/audio_controller.h"
#include "game/debug/world_state_report.h"
#include "game/frame/asset_controller.h"
#include "game/input/joystick_controller.h"
#include "game/pool/world_ui_templates.h"
#include "game/progression/mission_controller.h"
#include "game/scenes/screen_kit.h"
#include "game/scenes/screens.h"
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
#include "game/world/tutorial_props.h"
#include "game/world/world_controller.h"
#include "game/world/world_dressing.h"
#include "game/world/world_visuals.h"

namespace game {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Falls back to a default-constructed set, so the builders work without an AssetController. The
// controller is asked again on each call, so one that appears later is picked up.
const TuningAsset& Tuning() {
  static const TuningAsset defaults;
  AssetController* assets = AssetController::Instance();
  return assets ? assets->TuningAsset() : defaults;
}

// A higher order draws on top. The world uses -100 for the backdrop, 0 for the train, 1 for
// shadows, 2 for coal, gears and barriers, 3 for enemies, 20 for the player and 60 for the
// indicator arrow.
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
  // The look is a child of its own, so it can be kept upright while the physics body above it
  // turns freely. The shadow hangs from the same child and stays below the figure.
  GameObject* visual = root->CreateChild("Visual");
  visual->AddComponent<UprightVisual>();
  AddShadow(visual, shadowWidth, shadowY);
  const auto& library = engine::AnimationLibrary::Shared();
  // If the library can't build the rig, a plain body sprite takes its place, so the object is
  // still visible.
  if (!library.Build(rig, visual, baseOrder)) AddSprite(visual, "character/stoker_body", baseOrder);
  return visual;
}

// Builds one enemy of any type. The two tables are indexed by the enum's value, so their order has
// to match EnemyType; a new type needs an entry in both, and its tuning has to exist as well.
GameObject* BuildEnemy(GameObject* parent, EnemyType type) {
  static constexpr const char* kNames[] = {"Regular Enemy", "Speedy Enemy", "Tanky Enemy"};
  static constexpr const char* kRigs[] = {"RegularEnemy", "SpeedyEnemy", "TankyEnemy"};
  const int k = static_cast<int>(type);
  const EnemyDef& def = Tuning().Enemies[type];

  GameObject* o = engine::CreateObject(kNames[k], parent);
  o->SetLayer(layers::kEnemy);
  o->AddComponent<engine::Rigidbody2D>()->density = def.Density;
  o->AddComponent<engine::CircleCollider2D>()->radius = def.Radius;
  auto* enemy = o->AddComponent<Enemy>();
  o->AddComponent<Steering>();
  o->AddComponent<ArriveSteering>();
  o->AddComponent<FleeSteering>();
  // The body's sprite carries the draw order the director hands out; the rig follows it.
  AddSprite(o, "world/shadow", 3)->SetColor({1, 1, 1, 0.f});
  o->AddComponent<SortingGroup>();

  // The attack area is a child on its own layer, so the collision rules can treat it apart from
  // the body. As a trigger it reports overlaps without pushing anything.
  GameObject* melee = o->CreateChild("Melee");
  melee->SetLayer(layers::kMelee);
  auto* area = melee->AddComponent<engine::CircleCollider2D>();
  area->radius = def.Radius * 0.9f;
  area->SetTrigger(true);
  // EnemyMelee is created while the arguments are being evaluated, so the enemy has its attack
  // part from Init onward.
  enemy->Init(type, def, Tuning().World.GearDropChance, melee->AddComponent<EnemyMelee>());

  // Shadow sizes follow the body: a radius of 0.5 would give a shadow 1.1 wide, placed 0.55 below
  // the centre.
  AddVisual(o, kRigs[k], 3, def.Radius * 2.2f, -def.Radius * 1.1f);
  return o;
}

// Used both as a pool template and for the tutorial's single piece, which passes a null parent.
// The piece is a solid, light body, unlike the gear, which is a trigger.
GameObject* BuildCoal(GameObject* parent) {
  GameObject* o = engine::CreateObject("Coal", parent);
  o->SetLayer(layers::kCoal);
  o->AddComponent<engine::Rigidbody2D>()->density = 0.3f;
  o->AddComponent<engine::CircleCollider2D>()->radius = 0.22f;
  o->AddComponent<Coal>()->Init(Tuning().Coal);
  AddShadow(o, 0.5f, -0.2f);
  AddSprite(o, "world/coal", 2);
  return o;
}

GameObject* BuildGear(GameObject* parent) {
  GameObject* o = engine::CreateObject("Gear", parent);
  o->SetLayer(layers::kGear);
  // A gear has no rigidbody and its collider is a trigger, so it is collected by overlap and never
  // pushes or gets pushed.
  auto* c = o->AddComponent<engine::CircleCollider2D>();
  c->radius = 0.35f;
  c->SetTrigger(true);
  o->AddComponent<Gear>();
  AddSprite(o, "world/gear", 2);
  // Clockwise, one full turn in 3 seconds.
  o->AddComponent<Spinner>()->_degreesPerSecond = -120.f;
  return o;
}

GameObject* BuildBarrier(GameObject* parent, BarrierType type) {
  // Whatever isn't Small is built as the big barrier, so a third type would need its own branch
  // here and in the sizes below.
  const bool small = type == BarrierType::Small;
  GameObject* o = engine::CreateObject(small ? "Small Barrier" : "Big Barrier", parent);
  o->SetLayer(layers::kBarrier);
  o->AddComponent<engine::Rigidbody2D>()->density = 50.f;  // shrugs off the stoker
  o->AddComponent<engine::BoxCollider2D>()->size = small ? Vec2{0.75f, 0.75f} : Vec2{1.5f, 0.9f};
  o->AddComponent<Barrier>()->Init(type, Tuning().Barriers[type]);
  AddShadow(o, small ? 0.9f : 1.7f, small ? -0.38f : -0.48f);
  AddSprite(o, small ? "world/barrier_small" : "world/barrier_large", 2);
  return o;
}

}  // namespace

// Maps each name to a function that builds a fresh object under a given parent. The names are the
// keys a spawner has to ask by, so renaming one here breaks its callers. The functions read the
// tuning when they run, not when the map is made.
std::map<std::string, engine::Template, std::less<>> WorldTemplates() {
  std::map<std::string, engine::Template, std::less<>> t;
  t["UIMissionCoin"] = MissionCoinTemplate();
  t["Coal"] = [](GameObject* p) { return BuildCoal(p); };
  t["Gear"] = [](GameObject* p) { return BuildGear(p); };
  t["SmallBarrier"] = [](GameObject* p) { return BuildBarrier(p, BarrierType::Small); };
  t["BigBarrier"] = [](GameObject* p) { return BuildBarrier(p, BarrierType::Large); };
  t["RegularEnemy"] = [](GameObject* p) { return BuildEnemy(p, EnemyType::Regular); };
  t["SpeedyEnemy"] = [](GameObject* p) { return BuildEnemy(p, EnemyType::Speedy); };
  t["TankyEnemy"] = [](GameObject* p) { return BuildEnemy(p, EnemyType::Tanky); };
  for (const char* fx : {"CoalParticle", "HitParticle", "GearParticle", "DeathParticle"})
    t[fx] = engine::ParticleEffectLibrary::Shared().MakeTemplate(fx);
  // merge() leaves existing entries alone: if a UI template had the same name as one above, the
  // one above would stay.
  t.merge(WorldUITemplates());
  return t;
}

// Switches off the layer pairs that should pass through each other; pairs not named here keep the
// engine's setting. Without a physics system there is nothing to set, and the call returns.
void SetUpWorldPhysics() {
  engine::PhysicsSystem* ps = engine::PhysicsSystem::Get();
  if (!ps) return;
  using namespace layers;
  // Coal and gears float over everything but what picks them up; hit areas only meet
  // what they hit.
  for (int l : {kTrain, kEnemy, kBarrier, kCoal, kGear}) ps->IgnoreLayerCollision(kCoal, l);
  // Together with the swing and melee rules below, this leaves the player as the one layer among
  // those used here that coal and gears still meet.
  for (int l : {kTrain, kEnemy, kBarrier, kCoal, kGear, kSwing, kMelee})
    ps->IgnoreLayerCollision(kGear, l);
  // Leaves the swing free to meet enemies and barriers.
  for (int l : {kTrain, kCoal, kGear, kSwing, kMelee}) ps->IgnoreLayerCollision(kSwing, l);
  // Leaves enemy attacks the train and the player as targets.
  for (int l : {kEnemy, kBarrier, kCoal, kGear, kSwing, kMelee})
    ps->IgnoreLayerCollision(kMelee, l);
  // Enemies walk through barriers, so a barrier in the way can't hold them up.
  ps->IgnoreLayerCollision(kEnemy, kBarrier);
}

void BuildGameWorld(engine::Scene&) {
  const TuningAsset& tuning = Tuning();
  SetUpWorldPhysics();

  // Camera: 10.8 units tall, the train at the centre.
  GameObject* cam = engine::CreateObject("Main Camera");
  cam->transform().SetPosition({0.f, 0.f, -10.f});
  auto* camera = cam->AddComponent<engine::Camera>();
  // The orthographic size is half the visible height: 5.4 gives the 10.8 units.
  camera->SetOrthographicSize(5.4f);
  camera->SetBackgroundColor(engine::Color::FromBytes(38, 52, 64));

  // Backdrop: three copies of the strip side by side, so the wrap never shows.
  GameObject* backdrop = engine::CreateObject("Background");
  backdrop->AddComponent<BackgroundScroll>()->Init(tuning.Background);
  for (int i = 0; i < 3; ++i) {
    GameObject* strip = backdrop->CreateChild("Strip");
    // The copies stand one ScrollDistance apart, so after moving by that distance the next strip
    // lies exactly where the last one was, and jumping back can't be seen. This holds as long as
    // ScrollDistance equals the strip's drawn width.
    strip->transform().SetLocalPosition({tuning.Background.ScrollDistance * i, 0.f, 0.f});
    AddSprite(strip, "background/ground_strip", -100);
  }

  WorldActors actors = BuildWorldActors();

  engine::CreateObject("Audio Controller")->AddComponent<AudioController>();
  auto* joysticks = engine::CreateObject("Joystick Controller")->AddComponent<JoystickController>();
  engine::CreateObject("Analytics Controller")->AddComponent<AnalyticsController>();
  engine::CreateObject("Mission Controller")->AddComponent<MissionController>();

  // Comes last: it passes the train to the boiler bar and the joystick controller to the HUD's
  // stick, so both must exist.
  BuildUICanvas(actors.train, joysticks);
}

// Creates the train, the player, the spawn points, the indicator, the world canvas and the
// director, and returns pointers to the main ones. The scene's objects hold the components, so the
// returned struct is good for as long as they live.
WorldActors BuildWorldActors() {
  const TuningAsset& tuning = Tuning();
  AssetController* assets = AssetController::Instance();
  GameObject* world = engine::CreateObject("World");

  // The train, heading toward -x while the world drifts past toward +x.
  GameObject* trainObject = engine::CreateObject("Train");
  trainObject->SetLayer(layers::kTrain);
  trainObject->transform().SetPosition({0.f, 1.f, 0.f});
  auto* trainSprite = AddSprite(trainObject, "train/train_skin_01", 0);
  // The train travels left, so its sprite is mirrored.
  trainSprite->SetFlipX(true);
  trainObject->AddComponent<engine::BoxCollider2D>()->size = {4.8f, 1.5f};
  auto* train = trainObject->AddComponent<TrainController>();
  GameObject* bucket = trainObject->CreateChild("Bucket");
  // Sits toward the rear, since the train heads toward -x. The mouth is 1.2 wide, so it spans x
  // 1.02 to 2.22, within the train's half length of 2.4. Being a trigger, it lets coal drop in
  // instead of bouncing it off.
  bucket->transform().SetLocalPosition({1.62f, 0.42f, 0.f});
  auto* mouth = bucket->AddComponent<engine::BoxCollider2D>();
  mouth->size = {1.2f, 1.0f};
  mouth->SetTrigger(true);
  bucket->AddComponent<Bucket>();
  AddSprite(bucket, "world/train_bucket", 1);
  const auto& effects = engine::ParticleEffectLibrary::Shared();
  // Prefers the train's own effect and falls back to the chimney one. If neither can be built, an
  // empty child takes the place, so a "Smoke" object exists in every case, though without a
  // particle system.
  GameObject* smoke =
      effects.Build(effects.Find("TrainSmoke") ? "TrainSmoke" : "ChimneySmoke", trainObject);
  if (!smoke) smoke = trainObject->CreateChild("Smoke");
  smoke->SetName("Smoke");
  smoke->transform().SetLocalPosition({-1.68f, 0.92f, 0.f});
  auto* smokeStack = smoke->GetComponent<engine::ParticleSystem>();
  if (smokeStack) {
    // The train heads toward -x, so the smoke streams back toward +x.
    engine::ParticleSettings settings = smokeStack->Settings();
    // fabs() gives the drift the right sign whichever way the effect file has it: -0.8 and 0.8
    // both end up as 0.8.
    settings.acceleration.x = std::fabs(settings.acceleration.x);
    // The smoke doesn't start by itself; the train receives the system in Init and can start it
    // from there.
    settings.playOnAwake = false;
    smokeStack->SetSettings(std::move(settings));
  }
  // smokeStack is null when the effect couldn't be built, so the train has to cope without smoke.
  train->Init(tuning.Train, smokeStack);

  // The stoker.
  GameObject* playerObject = engine::CreateObject("Player");
  playerObject->SetLayer(layers::kPlayer);
  playerObject->transform().SetPosition(tuning.Player.StartPosition);
  playerObject->AddComponent<engine::Rigidbody2D>();
  playerObject->AddComponent<engine::CircleCollider2D>()->radius = 0.38f;
  auto* player = playerObject->AddComponent<PlayerController>();
  GameObject* swing = playerObject->CreateChild("Swing");
  swing->SetLayer(layers::kSwing);
  // A fan in front of the body along its local +y, from 0.1 to 1.5 units away and 1.8 across at
  // its widest. As a child of the player it turns with the heading.
  auto* fan = swing->AddComponent<engine::PolygonCollider2D>();
  fan->points = {{0.f, 0.1f}, {-0.9f, 0.5f}, {-0.8f, 1.2f},
                 {0.f, 1.5f}, {0.8f, 1.2f},  {0.9f, 0.5f}};
  fan->SetTrigger(true);
  // Off until a swing begins, otherwise the fan would touch things the whole time the stoker walks
  // about.
  fan->SetEnabled(false);
  player->Init(tuning.Player, swing->AddComponent<SwingObject>());
  AddVisual(playerObject, "Player", 20, 0.8f, -0.55f);

  // Where coal and enemies appear: the children of two containers, by index.
  auto points = [&](const char* name, const std::vector<Vec3>& at) {
    // The children keep the order of the list, so a child's index in the container is also its
    // index in the asset's positions. Reordering one without the other would mix up the spawn
    // points.
    GameObject* c = engine::CreateObject(name);
    for (std::size_t i = 0; i < at.size(); ++i)
      c->CreateChild("Spawn Point (" + std::to_string(i) + ")")
          ->transform()
          .SetLocalPosition(at[i]);
    return c;
  };
  // Without an AssetController the container is still created but stays empty, so code that picks
  // a point has to allow for zero children.
  GameObject* coalPoints =
      points("Coal Spawn Container",
             assets ? assets->CoalSpawnAsset().SpawnPointPositions : std::vector<Vec3>{});
  GameObject* enemyPoints =
      points("Enemy Spawn Container",
             assets ? assets->EnemySpawnAsset().SpawnPointPositions : std::vector<Vec3>{});

  // The arrow that finds the stoker when it wanders off screen.
  GameObject* indicator = engine::CreateObject("Player Indicator");
  indicator->transform().SetPosition({0.f, 2.6f, 0.f});
  auto* pointer = indicator->AddComponent<PlayerIndicator>();
  // Offset 0.9 along the indicator's up, so turning the indicator swings the arrow around it while
  // the arrow keeps pointing outward.
  GameObject* arrow = indicator->CreateChild("Arrow");
  arrow->transform().SetLocalPosition({0.f, 0.9f, 0.f});
  arrow->transform().SetLocalRotation(
      90.f);  // the art points along +x; the indicator's up is the aim
  pointer->Init(AddSprite(arrow, "world/player_arrow", 60));

  // Floating world UI draws on a world-space canvas under the screens, one canvas unit about
  // one pixel of the default window (the camera shows 10.8 units on 720 pixels).
  GameObject* worldCanvas = engine::CreateObject("World Canvas");
  auto* worldCanvasRect = worldCanvas->AddComponent<engine::RectTransform>();
  auto* canvas = worldCanvas->AddComponent<engine::Canvas>();
  canvas->SetRenderMode(engine::Canvas::RenderMode::WorldSpace);
  canvas->SetSortingOrder(-10);
  // At a scale of 0.015 the canvas covers 28.8 x 16.2 world units, more than the 10.8 the camera
  // shows in height, so floating labels still have room at the edges. The scale itself is 10.8
  // divided by 720.
  worldCanvasRect->SetSizeDelta({1920.f, 1080.f});
  worldCanvas->transform().SetLocalScale({0.015f, 0.015f, 1.f});

  // The director and the run's controllers.
  GameObject* director = engine::CreateObject("World Controller");
  auto* w = director->AddComponent<WorldController>();
  w->Init(tuning.World);
  // These are plain pointers into the objects made above. The director doesn't keep them alive, so
  // the containers and the canvas have to last as long as it does.
  w->_worldTransform = &world->transform();
  w->_worldCanvasRect = worldCanvasRect;
  w->_coalSpawnContainer = &coalPoints->transform();
  w->_enemySpawnContainer = &enemyPoints->transform();
  w->_tutorialCoalStartPosition = tuning.Tutorial.TutorialCoalStartPosition;
  // Points at the controller's own assets instead of copying them, so the AssetController must
  // outlive the director. Without one, both pointers keep their initial values.
  if (assets) {
    w->_coalSpawnAsset = &assets->CoalSpawnAsset();
    w->_enemySpawnAsset = &assets->EnemySpawnAsset();
  }
  // The tutorial's move targets and its one piece of coal, hidden until a lesson needs them.
  BuildTutorialProps(*w, tuning.Tutorial, BuildCoal(nullptr));
  return {world, train, player, w};
}

}  // namespace game
