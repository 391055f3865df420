// The run's interactions through real physics contacts.
#include "world_fixture.h"

using engine::Vec3;

namespace {

class RunContactsTest : public test::WorldFixture {};

TEST_F(RunContactsTest, PickUpCarryAndThrowAtSevenUnitsPerSecond) {
  StartRun();
  game::Coal* coal = TakeCoal({0, -2.5f, 0});  // touching the stoker
  rt.RunSeconds(0.3);
  ASSERT_TRUE(player->HoldingCoal());
  EXPECT_TRUE(coal->IsBeingCarried());
  game::Coal* other = TakeCoal({0.3f, -3.2f, 0});
  rt.RunSeconds(0.2);
  EXPECT_EQ(player->CurrentCoal(), coal);  // already carrying: the second piece stays
  EXPECT_FALSE(other->IsBeingCarried());
  player->DoSwing();
  EXPECT_FALSE(player->HoldingCoal());
  EXPECT_FALSE(coal->IsBeingCarried());
  EXPECT_NEAR(coal->CurrentVelocity().Length(), 7.f, 1e-4);
}

TEST_F(RunContactsTest, ThrownCoalRefuelsCappedAtMaxAndTheBucketForgetsTheCarriedPiece) {
  StartRun();
  train->TakeDamage(10);
  game::Coal* carried = TakeCoal(player->PlayerTransform().Position() + Vec3{0, 0.5f, 0});
  rt.RunSeconds(0.2);
  ASSERT_TRUE(player->HoldingCoal());
  // A loose piece thrown into the bucket from far away.
  game::Coal* thrown = TakeCoal({1.6f, -0.5f, 0});  // 7 u/s decaying at 10 u/s²: 2.45 u of flight
  thrown->ApplyForce({0, 7, 0});
  rt.RunSeconds(1.0);
  // +30 would pass the top: capped at 100, then a second of drain.
  EXPECT_GT(train->CurrentHealth(), 98.5f);
  EXPECT_FALSE(thrown->gameObject()->ActiveSelf());  // back in its pool
  EXPECT_FALSE(player->HoldingCoal());               // forgot the carried one
  EXPECT_TRUE(carried->IsBeingCarried());
}

TEST_F(RunContactsTest, EnemyArrivesWindsUpAndHitsOncePerArmedEntry) {
  StartRun();
  engine::GameObject* o = pools->GetPooledObject(game::PoolType::RegularEnemy);
  o->SetParent(worldRoot, true);
  o->transform().SetPosition({-4.f, 1.f, 0});
  o->SetActive(true);
  auto* enemy = o->GetComponent<game::Enemy>();
  enemy->Setup(&trainObject->transform(), nullptr, 2.5f);
  float before = train->CurrentHealth();
  rt.RunSeconds(2.0);  // walks up, winds up 0.3 s, strikes
  EXPECT_TRUE(enemy->SteeringBehaviour()->ReachedGoal());
  float afterFirst = train->CurrentHealth();
  EXPECT_LT(afterFirst, before - 6.f);
  // With no animation to end it, the attack stays armed inside the train: one entry, one
  // hit — the rest is the boiler's own drain.
  rt.RunSeconds(1.0);
  EXPECT_LT(afterFirst - train->CurrentHealth(), 1.f);
  EXPECT_TRUE(enemy->Melee()->IsActive());
}

TEST_F(RunContactsTest, ThirdSwingHitKillsAndTheTutorialDropsNoGear) {
  tutorial->SetTutorialInProgress(true);
  StartRun();
  engine::GameObject* o = pools->GetPooledObject(game::PoolType::RegularEnemy);
  o->SetParent(worldRoot, true);
  o->transform().SetPosition({0, -2.f, 0});
  o->SetActive(true);
  auto* enemy = o->GetComponent<game::Enemy>();
  enemy->Setup(&trainObject->transform(), nullptr, 1.5f);
  for (int i = 0; i < 2; ++i) enemy->TakeDamage();
  EXPECT_EQ(enemy->CurrentHealth(), 1);
  enemy->TakeDamage();
  rt.Frame();
  EXPECT_FALSE(o->ActiveSelf());
  EXPECT_EQ(pools->Pool(game::PoolType::Gear)->Container->ChildCount(), 2);  // none taken
}

TEST_F(RunContactsTest, BarrierLeavesPastFifteen) {
  StartRun();
  engine::GameObject* o = pools->GetPooledObject(game::PoolType::SmallBarrier);
  o->SetParent(worldRoot, true);
  o->SetActive(true);
  o->transform().SetPosition({15.f, 5.f, 0});
  o->GetComponent<game::Barrier>()->Update();
  EXPECT_TRUE(o->ActiveSelf());
  o->transform().SetPosition({15.01f, 5.f, 0});
  o->GetComponent<game::Barrier>()->Update();
  EXPECT_FALSE(o->ActiveSelf());
}

}  // namespace
