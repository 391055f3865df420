/*
 * Builds a complete run in the constructor, so a test only has to decide what happens next. The
 * save folder and physics come first, then the save and game objects, the canvas, the pools, the
 * train, the player and last the director, which is tuned through TuneWorld. A test may add spawn
 * patterns or change the tuning, begin play with StartRun, place coal with TakeCoal and count live
 * objects with InPlay. Pool membership ties the helpers together: an object counts as in play once
 * it is active and has left its pool's container.
 */
#pragma once
// A small run on a headless runtime: physics, the screen stack with the game screen on top,
// the save store in a temporary folder, game services, pools of coal and enemies, the train,
// the stoker and the director — without art, sound or the HUD.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/platform/files.h"
#include "engine/render/sprite_renderer.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/frame/spawn_assets.h"
#include "game/pool/pool_controller.h"
#include "game/steering/steering.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_tutorial.h"
#include "game/world/barrier.h"
#include "game/world/coal.h"
#include "game/world/enemy.h"
#include "game/world/player_controller.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"

namespace test {

// GoogleTest constructs a new fixture for each test, so pools, director and save folder never
// carry over from one test to the next.
class WorldFixture : public ::testing::Test {
 protected:
  WorldFixture() {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string. The
    // unique name keeps test processes running side by side out of each other's saves.
    std::string pattern = (std::filesystem::temp_directory_path() / "stoker-world-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    // Set before the first game object exists, so nothing can pick up another data folder. EXPECT
    // is used because a fatal assertion returns from its function, which a constructor does not
    // allow.
    EXPECT_TRUE(engine::SetDataFolder(folder_));
    engine::SetLogEchoLevel(engine::LogLevel::Error);
    physics = rt.AddSystem(std::make_unique<engine::PhysicsSystem>());
    using namespace game;

    engine::CreateObject("Save")->AddComponent<SaveGameController>();
    engine::CreateObject("Game")->AddComponent<GameController>();
    ui = engine::CreateObject("Canvas")->AddComponent<UIController>();
    tutorial = ui->gameObject()->AddComponent<UITutorial>();

    // This local map hides the member of the same name for the rest of the constructor, which is
    // why the controller is stored through this->pools below.
    std::map<PoolType, PoolData> pools;
    pools[PoolType::Coal] = {[](engine::GameObject* p) {
                               auto* o = engine::CreateObject("Coal", p);
                               o->SetLayer(13);
                               o->AddComponent<engine::Rigidbody2D>();
                               o->AddComponent<engine::CircleCollider2D>()->radius = 0.2f;
                               o->AddComponent<Coal>()->Init({.Value = 30});
                               return o;
                             },
                             4, true};
    // Inside the class the plain name Enemy finds the static factory function, not the type
    // game::Enemy that the using directive brings in.
    pools[PoolType::RegularEnemy] = {[](engine::GameObject* p) { return Enemy(p); }, 8, true};
    pools[PoolType::Gear] = {[](engine::GameObject* p) {
                               auto* o = engine::CreateObject("Gear", p);
                               o->AddComponent<game::Gear>();
                               return o;
                             },
                             2, true};
    pools[PoolType::SmallBarrier] = {[](engine::GameObject* p) {
                                       auto* o = engine::CreateObject("Barrier", p);
                                       o->AddComponent<engine::Rigidbody2D>();
                                       o->AddComponent<game::Barrier>();
                                       return o;
                                     },
                                     1, true};
    this->pools = engine::CreateObject("Pools")->AddComponent<PoolController>(
        std::move(pools), std::map<PoolParticleType, PoolParticleData>{});
    // Coal is on layer 13 and the train's body on layer 11, so the two do not collide with each
    // other.
    physics->IgnoreLayerCollision(13, 11);

    worldRoot = engine::CreateObject("World");
    trainObject = engine::CreateObject("Train");
    trainObject->SetLayer(11);
    trainObject->transform().SetPosition({0, 1, 0});
    trainObject->AddComponent<engine::BoxCollider2D>()->size = {4.8f, 1.5f};  // the game's
    train = trainObject->AddComponent<TrainController>();
    train->Init({.MaxHealth = 100, .MaxSpeed = 2}, nullptr);
    // A child of the train, so it moves along with it. With the train at (0, 1) the mouth is
    // centred on (1.62, 1.42), and as a trigger it reports overlaps without pushing things away.
    auto* bucket = trainObject->CreateChild("Bucket");
    bucket->transform().SetLocalPosition({1.62f, 0.42f, 0});
    auto* mouth = bucket->AddComponent<engine::BoxCollider2D>();
    mouth->size = {1.2f, 1.f};
    mouth->SetTrigger(true);
    bucket->AddComponent<Bucket>();

    playerObject = engine::CreateObject("Player");
    playerObject->SetLayer(10);
    playerObject->AddComponent<engine::Rigidbody2D>();
    playerObject->AddComponent<engine::CircleCollider2D>()->radius = 0.35f;
    player = playerObject->AddComponent<PlayerController>();
    // The reach of a swing: a trigger circle of radius 0.6 centred 0.8 up the local y axis, so it
    // covers 0.2 to 1.4 from the player's centre, while the body itself ends at 0.35.
    auto* swing = playerObject->CreateChild("Swing");
    auto* fan = swing->AddComponent<engine::CircleCollider2D>();
    fan->radius = 0.6f;
    fan->SetOffset({0, 0.8f});
    fan->SetTrigger(true);
    player->Init({.StartPosition = {0, -3, 0}, .SwingPower = 5},
                 swing->AddComponent<SwingObject>());

    world = engine::CreateObject("Director")->AddComponent<WorldController>();
    world->_worldTransform = &worldRoot->transform();
    TuneWorld([](game::WorldDef& d) {
      // StartRun plays 0.6 seconds to get past this countdown, so raising the value means raising
      // that one too.
      d.GameStartAnimationTime = 0.5f;
      d.CoalSpawnRate = 1000.f;  // tests spawn what they need
      d.EasyEnemySpawnRate = 1000.f;
      d.CurrentBarrierSpawnRate = 1000.f;
    });
    world->_spawnBarriersDuringRun = false;
    ui->PushUI(UIController::UIType::Game);
  }
  ~WorldFixture() override {
    // The error code overload does not throw on a failed removal, which matters because an
    // exception must not leave a destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // Pool factory for enemies. Init comes last, once the steering components and the melee child
  // are in place, because it takes the melee component as an argument.
  static engine::GameObject* Enemy(engine::GameObject* parent) {
    auto* o = engine::CreateObject("Enemy", parent);
    o->SetLayer(12);
    o->AddComponent<engine::Rigidbody2D>();
    o->AddComponent<engine::CircleCollider2D>()->radius = 0.3f;
    o->AddComponent<engine::SpriteRenderer>();
    auto* e = o->AddComponent<game::Enemy>();
    o->AddComponent<game::Steering>();
    o->AddComponent<game::ArriveSteering>();
    o->AddComponent<game::FleeSteering>();
    auto* melee = o->CreateChild("Melee");
    auto* area = melee->AddComponent<engine::CircleCollider2D>();
    area->radius = 0.3f;
    area->SetTrigger(true);
    e->Init(game::EnemyType::Regular,
            {.MaxHealth = 3, .AttackWindUpTime = 0.3f, .Damage = 7, .MaxSpeed = 3.f}, 0.3f,
            melee->AddComponent<game::EnemyMelee>());
    return o;
  }

  // Every coal pattern spawns the same four points, every enemy pattern two plain enemies, at
  // the next chance each spawner gets.
  void UseSpawnPatterns() {
    using namespace game;
    // Makes a parent with one child per position. The order of the list matters, since the
    // patterns below name points by index.
    auto container = [](const char* name, std::vector<engine::Vec3> at) {
      engine::GameObject* c = engine::CreateObject(name);
      for (engine::Vec3 p : at) c->CreateChild("Point")->transform().SetLocalPosition(p);
      return &c->transform();
    };
    world->_coalSpawnContainer =
        container("Coal Points", {{-6, -1.5f, 0}, {-6, -2.5f, 0}, {-7, -1.5f, 0}, {-7, -2.5f, 0}});
    world->_enemySpawnContainer = container("Enemy Points", {{-8, -4, 0}, {8, -4, 0}});
    // Fills all four coal patterns, so whichever one the director picks gives the same result; 0
    // to 3 are the four points above.
    for (int p = 0; p < 4; ++p)
      coalSpawns.CoalSpawnDictionary.Set(static_cast<CoalPatternType>(p), {{0, 1, 2, 3}});
    for (int p = 0; p < 8; ++p)
      enemySpawns.EnemySpawnDictionary.Set(
          static_cast<EnemyPatternType>(p),
          {{{EnemyCombinationType::Regular, 0}, {EnemyCombinationType::Regular, 1}}});
    // The director gets plain pointers, so the assets are fixture members and not locals of this
    // function.
    world->_coalSpawnAsset = &coalSpawns;
    world->_enemySpawnAsset = &enemySpawns;
    TuneWorld([](game::WorldDef& d) { d.EnemySpawnRadius = 0.f; });
  }

  // Changes the director's tuning from what it has now.
  void TuneWorld(const std::function<void(game::WorldDef&)>& change) {
    // Starts from a copy of the current definition, so successive calls add up and untouched
    // fields keep their values.
    game::WorldDef def = world->Def();
    change(def);
    world->Init(def);
  }

  // Active objects a pool has handed out.
  int InPlay(game::PoolType type) const {
    const game::PoolData* pool = pools->Pool(type);
    int n = 0;
    // Both conditions are needed: an object still under the pool's container is not counted even
    // when active, nor is one that was moved out and then switched off.
    for (engine::GameObject* o : pool->PooledObjectList)
      if (o->ActiveInHierarchy() && o->Parent() != pool->Container) ++n;
    return n;
  }

  // Starts a run and plays through the start countdown.
  void StartRun() {
    world->ResetGame();
    world->StartGame();
    rt.RunSeconds(0.6);
  }

  // Hands out one pooled coal at a world position. Moving it from the pool's container to the
  // world root is what makes InPlay count it.
  game::Coal* TakeCoal(engine::Vec3 at) {
    engine::GameObject* o = pools->GetPooledObject(game::PoolType::Coal);
    o->SetParent(worldRoot, true);
    o->SetActive(true);
    o->transform().SetPosition(at);
    return o->GetComponent<game::Coal>();
  }

  // Members are initialised before the constructor body runs, so the runtime is up before the
  // first object is created. The raw pointers below are filled in there and are not deleted by the
  // fixture.
  engine::Runtime rt{{.headless = true}};
  std::filesystem::path folder_;
  engine::PhysicsSystem* physics = nullptr;
  game::UIController* ui = nullptr;
  game::UITutorial* tutorial = nullptr;
  game::PoolController* pools = nullptr;
  engine::GameObject* worldRoot = nullptr;
  engine::GameObject* trainObject = nullptr;
  game::TrainController* train = nullptr;
  engine::GameObject* playerObject = nullptr;
  game::PlayerController* player = nullptr;
  game::WorldController* world = nullptr;
  game::CoalSpawnAsset coalSpawns;
  game::EnemySpawnAsset enemySpawns;
};

}  // namespace test
