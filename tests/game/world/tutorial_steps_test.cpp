// The world's lessons against a stand-in tutorial screen: the move targets, the one enemy
// wave, the coal that keeps coming home, and what the pages report.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "game/world/tutorial_link.h"
#include "game/world/tutorial_object.h"
#include "game/world/tutorial_props.h"
#include "tests/game/world/world_fixture.h"

namespace {

using Step = game::WorldController::TutorialStep;
using engine::Vec3;

class TutorialStepsTest : public test::WorldFixture {
 protected:
  TutorialStepsTest() {
    game::TutorialDef def;
    def.MoveTargetPositions = {{-4, 3, 0}, {4, 3, 0}, {4, -3, 0}, {-4, -3, 0}};
    def.TutorialCoalStartPosition = {-5, -2, 0};
    engine::GameObject* coal = engine::CreateObject("Coal");
    coal->SetLayer(13);
    coal->AddComponent<engine::Rigidbody2D>();
    coal->AddComponent<engine::CircleCollider2D>()->radius = 0.2f;
    coal->AddComponent<game::Coal>()->Init({.Value = 30});
    game::BuildTutorialProps(*world, def, coal);
    tutorialCoal = coal->GetComponent<game::Coal>();

    // A view of the usual 19.2 x 10.8 units around the train.
    engine::GameObject* cam = engine::CreateObject("Camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>()->SetOrthographicSize(5.4f);

    // The screen's side, played by the test: the page on show and the reports it gets.
    game::TutorialLink& link = game::TutorialLink::Get();
    link.currentTutorialPageIndex = [this] { return page; };
    link.tutorialCheckpointIsComplete = [this] { return complete; };
    link.tutorialCheckpointComplete = [this] {
      complete = true;
      ++reports;
    };
    // The tutorial's card over the run: the start countdown waits and the lessons run.
    ui->PushUI(game::UIController::UIType::Tutorial);
    tutorial->SetTutorialInProgress(true);
    world->ResetGame();
    world->StartGame();
  }

  void ShowPage(int p) {
    page = p;
    complete = false;
  }
  // Stands the stoker on a spot for a few physics steps.
  void StandAt(Vec3 at) {
    player->transform().SetPosition(at);
    rt.RunFrames(3);
  }
  void Deliver() {
    tutorialCoal->transform().SetPosition(trainObject->transform().Position() +
                                          Vec3{1.62f, 0.42f, 0});
    rt.RunFrames(3);
  }
  // Through the move and indicator pages, as the player would.
  void ReachTheEnemyPage() {
    ShowPage(0);
    for (Vec3 p : {Vec3{-4, 3, 0}, Vec3{4, 3, 0}, Vec3{4, -3, 0}, Vec3{-4, -3, 0}}) StandAt(p);
    ShowPage(1);
    rt.Frame();
    ShowPage(2);
  }
  void KnockOut(int count) {
    int done = 0;
    for (game::Enemy* e : Enemies())
      if (done++ < count)
        for (int hit = 0; hit < 3; ++hit) e->TakeDamage();
    rt.RunFrames(2);
  }
  std::vector<game::Enemy*> Enemies() {
    std::vector<game::Enemy*> out;
    for (engine::GameObject* o : pools->Pool(game::PoolType::RegularEnemy)->PooledObjectList)
      if (o->ActiveInHierarchy() && o->Parent() == worldRoot)
        out.push_back(o->GetComponent<game::Enemy>());
    return out;
  }
  void UseTheTutorialWave() {
    UseSpawnPatterns();
    using game::EnemyCombinationType;
    enemySpawns.EnemySpawnDictionary.Set(game::EnemyPatternType::ThreeAShape1,
                                         {{{EnemyCombinationType::Regular, 0},
                                           {EnemyCombinationType::Regular, 1},
                                           {EnemyCombinationType::Regular, 0}}});
  }

  int page = -1;
  bool complete = false;
  int reports = 0;
  game::Coal* tutorialCoal = nullptr;
};

TEST_F(TutorialStepsTest, FourTargetsCompleteTheMoveLessonAndATargetCountsOnce) {
  ShowPage(0);
  rt.Frame();
  ASSERT_TRUE(world->_tutorialObjectContainer->gameObject()->ActiveSelf());
  StandAt({-4, 3, 0});
  StandAt({0, -3, 0});
  StandAt({-4, 3, 0});  // the same target again
  StandAt({4, 3, 0});
  StandAt({4, -3, 0});
  EXPECT_EQ(world->MoveCounter(), 3);
  EXPECT_EQ(world->CurrentTutorialStep(), Step::TeachMove);
  EXPECT_EQ(reports, 0);

  // The fourth: the lesson is done by the end of the frame whose contact touched it.
  player->transform().SetPosition({-4, -3, 0});
  for (int i = 0; i < 5 && world->MoveCounter() < 4; ++i) rt.Frame();
  ASSERT_EQ(world->MoveCounter(), 4);
  EXPECT_EQ(world->CurrentTutorialStep(), Step::TeachIndicator);
  EXPECT_EQ(reports, 1);
  int lit = 0;
  for (engine::GameObject* t : world->_tutorialObjectContainer->gameObject()->Children())
    lit += t->GetComponent<game::TutorialObject>()->Triggered() ? 1 : 0;
  EXPECT_EQ(lit, 4);

  // Back on the page later: the lit targets show and the page is done at once.
  ShowPage(1);
  rt.Frame();
  EXPECT_FALSE(world->_tutorialObjectContainer->gameObject()->ActiveSelf());
  ShowPage(0);
  rt.Frame();
  EXPECT_TRUE(world->_tutorialObjectContainer->gameObject()->ActiveSelf());
  EXPECT_TRUE(complete);
  EXPECT_EQ(world->MoveCounter(), 4);

  // A new run puts every target out and out of sight.
  world->ResetGame();
  EXPECT_EQ(world->MoveCounter(), 0);
  EXPECT_FALSE(world->_tutorialObjectContainer->gameObject()->ActiveSelf());
  for (engine::GameObject* t : world->_tutorialObjectContainer->gameObject()->Children())
    EXPECT_FALSE(t->GetComponent<game::TutorialObject>()->Triggered());
}

TEST_F(TutorialStepsTest, OneWaveOfThreeAndTwoKnockOutsBringNoOther) {
  UseTheTutorialWave();
  ReachTheEnemyPage();
  ASSERT_EQ(world->CurrentTutorialStep(), Step::TeachEnemy);
  rt.Frame();
  ASSERT_EQ(Enemies().size(), 3u);

  KnockOut(2);
  rt.RunSeconds(1.0);
  EXPECT_EQ(world->EnemyDestroyCounter(), 2);
  EXPECT_EQ(Enemies().size(), 1u) << "no new wave while the lesson waits for the third";
  EXPECT_EQ(world->CurrentTutorialStep(), Step::TeachEnemy);
  EXPECT_FALSE(complete);
  EXPECT_EQ(InPlay(game::PoolType::Gear), 0);

  KnockOut(1);
  EXPECT_EQ(world->CurrentTutorialStep(), Step::TeachCoal);
  EXPECT_TRUE(complete);
  rt.RunSeconds(1.0);
  EXPECT_TRUE(Enemies().empty());
  EXPECT_EQ(InPlay(game::PoolType::Gear), 0) << "tutorial knock-outs drop no gears";
}

TEST_F(TutorialStepsTest, TheCoalLessonCompletesOnceAndTheCoalComesHomeEachTime) {
  UseTheTutorialWave();
  ReachTheEnemyPage();
  rt.Frame();
  KnockOut(3);
  ASSERT_EQ(world->CurrentTutorialStep(), Step::TeachCoal);
  const int before = reports;
  ShowPage(3);
  rt.Frame();
  engine::GameObject* coal = tutorialCoal->gameObject();
  ASSERT_TRUE(coal->ActiveSelf());
  const Vec3 home{-5, -2, 0};

  for (int delivery = 0; delivery < 2; ++delivery) {
    SCOPED_TRACE(delivery);
    Deliver();
    EXPECT_EQ(coal->transform().Position(), home);
    EXPECT_FALSE(world->TutorialCoalUsed());
  }
  EXPECT_EQ(world->CurrentTutorialStep(), Step::FinishTutorial);
  EXPECT_EQ(reports, before + 1);
  EXPECT_TRUE(coal->ActiveSelf()) << "the lesson can be repeated";

  // The last page puts the coal away.
  ShowPage(4);
  rt.Frame();
  EXPECT_TRUE(complete);
  EXPECT_FALSE(coal->ActiveSelf());
}

TEST_F(TutorialStepsTest, CoalOffScreenComesHomeNextFrameButNeverWhileCarried) {
  // Straight to the coal lesson's page; the page looks after its coal whatever the step.
  ShowPage(3);
  engine::GameObject* coal = tutorialCoal->gameObject();
  coal->SetActive(true);
  const Vec3 home{-5, -2, 0};
  struct Case {
    const char* what;
    Vec3 at;
    bool carried;
    bool comesHome;
  } cases[] = {
      {"thrown past the right edge", {30, 0, 0}, false, true},
      {"below the view", {0, -9, 0}, false, true},
      {"in view", {2, -3, 0}, false, false},
      {"carried off screen", {30, 0, 0}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tutorialCoal->SetCarriedState(c.carried);
    coal->transform().SetPosition(c.at);
    tutorialCoal->ApplyForce({3, 0, 0});
    rt.Frame();
    if (c.comesHome) {
      EXPECT_EQ(coal->transform().Position(), home);
      EXPECT_EQ(tutorialCoal->CurrentVelocity(), engine::Vec2{});
    } else {
      EXPECT_NE(coal->transform().Position(), home);
    }
    tutorialCoal->SetCarriedState(false);
  }
}

TEST_F(TutorialStepsTest, HidingTheCoalTakesItOutOfTheStokersHands) {
  ShowPage(3);
  engine::GameObject* coal = tutorialCoal->gameObject();
  coal->SetActive(true);
  rt.Frame();
  // Picked up: the stoker walks into it.
  StandAt(coal->transform().Position());
  ASSERT_TRUE(player->HoldingCoal());
  ShowPage(4);
  rt.Frame();
  EXPECT_FALSE(coal->ActiveSelf());
  EXPECT_FALSE(player->HoldingCoal()) << "an unseen lump would block every pick-up after it";
  EXPECT_FALSE(tutorialCoal->IsBeingCarried());
}

TEST_F(TutorialStepsTest, NoLessonRunsOutsideATutorial) {
  tutorial->SetTutorialInProgress(false);
  ShowPage(0);
  rt.RunSeconds(1.0);
  EXPECT_EQ(reports, 0);
  EXPECT_FALSE(world->_tutorialObjectContainer->gameObject()->ActiveSelf());
}

}  // namespace
