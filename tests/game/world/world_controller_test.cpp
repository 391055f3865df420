#include "game/world/world_controller.h"

#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "world_fixture.h"

using State = game::WorldController::GameStateType;
using UIType = game::UIController::UIType;
using game::EnemyPatternType;

namespace {

class DirectorTest : public test::WorldFixture {};

TEST_F(DirectorTest, StartCountdownEndsInPlayingWithStartAsPreviousState) {
  world->ResetGame();
  world->StartGame();
  EXPECT_EQ(world->CurrentGameState(), State::GameStartAnimation);
  world->StartGame();  // a second call keeps the first countdown
  rt.RunSeconds(0.45);
  EXPECT_EQ(world->CurrentGameState(), State::GameStartAnimation);
  rt.RunSeconds(0.1);
  EXPECT_EQ(world->CurrentGameState(), State::GamePlaying);
  EXPECT_EQ(world->PreviousGameState(), State::GameStart);
  EXPECT_TRUE(world->GamePlaying());
}

TEST_F(DirectorTest, CountdownsAndScoreFreezeWhileAnotherScreenIsOnTop) {
  world->ResetGame();
  world->StartGame();
  ui->PushUI(UIType::Pause);
  rt.RunSeconds(2.0);
  EXPECT_EQ(world->CurrentGameState(), State::GameStartAnimation);
  ui->PopUI();
  rt.RunSeconds(0.6);
  ASSERT_TRUE(world->GamePlaying());
  int score = world->CurrentScore();
  ui->PushUI(UIType::Pause);
  rt.RunSeconds(2.0);
  EXPECT_EQ(world->CurrentScore(), score);
  EXPECT_FALSE(world->GamePlaying());
}

TEST_F(DirectorTest, OnePointPerOneOverSpeedSeconds) {
  StartRun();
  int before = world->CurrentScore();
  rt.RunSeconds(5.0);  // speed 2: ten points, one frame late at most
  EXPECT_NEAR(world->CurrentScore() - before, 10, 1);
  EXPECT_EQ(game::SaveGameController::Instance()->SaveGameData().Score, world->CurrentScore());
}

TEST_F(DirectorTest, HealthDrainsToZeroAndTheRunEnds) {
  StartRun();
  train->TakeDamage(99);
  EXPECT_LT(train->CurrentHealth(), 1.f);
  rt.RunSeconds(2.0);  // 0.75 per second: gone after 1.33 s, never below 0
  EXPECT_EQ(train->CurrentHealth(), 0.f);
  EXPECT_EQ(world->CurrentGameState(), State::GameOverAnimation);
  train->TakeDamage(5);
  EXPECT_EQ(train->CurrentHealth(), 0.f);
  train->IncreaseHealth(500);
  EXPECT_EQ(train->CurrentHealth(), 100.f);
}

TEST_F(DirectorTest, DifficultyBandsAtTheirThresholds) {
  TuneWorld([](game::WorldDef& d) {
    d.EasyModeScore = 10;
    d.MediumModeScore = 20;
    d.HardModeScore = 30;
    d.EasyEnemySpawnRate = 1000;  // the spawner stays quiet; the test picks the patterns
    d.MediumEnemySpawnRate = 5;
    d.HardEnemySpawnRate = 3;
  });
  struct Case {
    int score;
    float rate;
    float radius;
  } cases[] = {{10, 1000, 0}, {11, 1000, 0}, {19, 1000, 0},
               {20, 5, 0.5f}, {29, 5, 0.5f}, {30, 3, 1}};
  for (auto c : cases) {
    StartRun();
    // The director's score is its own; drive it through the score tick.
    while (world->CurrentScore() < c.score) rt.Frame();
    // Crossing a threshold changes nothing until a pattern is chosen in the new band.
    EXPECT_EQ(world->CoalSpawnRadius(), 0.f) << c.score;
    world->SelectEnemyPattern();
    if (c.score == 10) {
      EXPECT_EQ(world->SelectEnemyPattern(), EnemyPatternType::TwoDiagonal1)
          << "below the easy band";
      EXPECT_EQ(world->CurrentEnemySpawnRate(), 1000.f);  // the run reset's rate, left alone
    } else {
      EXPECT_EQ(world->CurrentEnemySpawnRate(), c.rate) << c.score;
    }
    EXPECT_EQ(world->CoalSpawnRadius(), c.radius) << c.score;
  }
}

TEST_F(DirectorTest, SeventhEnemySharesTheFirstsDrawOrder) {
  StartRun();
  std::vector<engine::SpriteRenderer*> sprites;
  for (int i = 0; i < 7; ++i) {
    auto* o = engine::CreateObject("E");
    sprites.push_back(o->AddComponent<engine::SpriteRenderer>());
    world->SetOrderLayer(sprites.back(), 3);
  }
  EXPECT_EQ(sprites[0]->SortingOrder(), 3);
  EXPECT_EQ(sprites[5]->SortingOrder(), 8);
  EXPECT_EQ(sprites[6]->SortingOrder(), sprites[0]->SortingOrder());
}

TEST_F(DirectorTest, EnemyCountNeverBelowZero) {
  world->UpdateNumberOfEnemies(-1);
  EXPECT_EQ(world->CurrentNumberOfEnemies(), 0);
  world->UpdateNumberOfEnemies(2);
  world->UpdateNumberOfEnemies(-3);
  EXPECT_EQ(world->CurrentNumberOfEnemies(), 0);
}

TEST_F(DirectorTest, EnemyCountFollowsTheEnemiesInPlayThroughAContinue) {
  UseSpawnPatterns();
  TuneWorld([](game::WorldDef& d) {
    d.EasyEnemySpawnRate = 3.f;  // a wave on the first live frame, the next 3 s later
  });
  StartRun();
  EXPECT_EQ(world->CurrentNumberOfEnemies(), 2);
  train->TakeDamage(100);
  rt.Frame();
  world->UIGameContinuePassed();
  rt.RunSeconds(2.0);
  ASSERT_EQ(world->CurrentGameState(), State::GameContinuePlaying);
  EXPECT_EQ(InPlay(game::PoolType::RegularEnemy), 0);
  EXPECT_EQ(world->CurrentNumberOfEnemies(), 0);
  rt.RunSeconds(3.0);  // the next wave, 3 s of live time after the first
  ASSERT_EQ(InPlay(game::PoolType::RegularEnemy), 2);
  EXPECT_EQ(world->CurrentNumberOfEnemies(), 2);
}

TEST_F(DirectorTest, HitPauseFreezesBrieflyAndNeverStacks) {
  StartRun();
  world->DoHitPause(0.05f);
  rt.Frame();
  EXPECT_TRUE(world->HitPauseActive());
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
  world->DoHitPause(0.05f);  // a second hit inside the pause does not start another
  rt.RunSeconds(0.1);
  EXPECT_FALSE(world->HitPauseActive());
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(DirectorTest, GrantedContinueRestoresTheTrain) {
  StartRun();
  train->TakeDamage(100);
  rt.Frame();
  EXPECT_EQ(world->CurrentGameState(), State::GameOverAnimation);
  world->UIGameContinuePassed();
  rt.RunSeconds(2.0);
  EXPECT_EQ(world->CurrentGameState(), State::GameContinuePlaying);
  EXPECT_EQ(world->PreviousGameState(), State::GameContinue);
  EXPECT_GT(train->CurrentHealth(), 95.f);
}

}  // namespace

// The director outlives the scene that holds its parts; a reload leaves it handles that read
// null, never pointers into freed objects.
TEST(DirectorAcrossScenes, AReloadOfTheGameSceneLeavesNoDanglingParts) {
  engine::Runtime rt({.headless = true});
  engine::SceneDefinition scene;
  scene.stages.push_back([](engine::Scene&) {
    engine::GameObject* parts = engine::CreateObject("World");
    engine::GameObject* coalPoints = parts->CreateChild("Coal Points");
    engine::GameObject* canvas = engine::CreateObject("World Canvas");
    auto* canvasRect = canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    auto* w = engine::CreateObject("World Controller")->AddComponent<game::WorldController>();
    w->_worldTransform = &parts->transform();
    w->_coalSpawnContainer = &coalPoints->transform();
    w->_worldCanvasRect = canvasRect;
  });
  rt.RegisterScene("Game", std::move(scene));
  rt.LoadScene("Game");
  rt.Frame();
  game::WorldController* world = game::WorldController::Instance();
  ASSERT_NE(world, nullptr);
  ASSERT_NE(world->WorldTransform(), nullptr);
  ASSERT_NE(world->WorldCanvas(), nullptr);
  ASSERT_NE(world->PoolWorldUIContainerRect(), nullptr);

  rt.LoadScene("Game");
  rt.RunFrames(2);
  EXPECT_EQ(game::WorldController::Instance(), world) << "the first director stays";
  EXPECT_EQ(world->WorldTransform(), nullptr);
  EXPECT_EQ(world->WorldCanvasRect(), nullptr);
  EXPECT_EQ(world->WorldCanvas(), nullptr);
  EXPECT_EQ(world->PoolWorldUIContainerRect(), nullptr);
  // A run on the director with its parts gone spawns at the scene root and does not crash.
  world->SpawnCoal();
  world->SpawnBarrier();
}
