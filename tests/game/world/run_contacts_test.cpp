// The run's interactions through real physics contacts.
#include "game/frame/asset_controller.h"
#include "game/frame/data_assets.h"
#include "world_fixture.h"

using engine::Vec3;
using State = game::WorldController::GameStateType;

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
  // The speed is read before another frame runs, so the decay in flight has not yet taken anything
  // off the 7.
  EXPECT_NEAR(coal->CurrentVelocity().Length(), 7.f, 1e-4);
}

TEST_F(RunContactsTest, ThrownCoalRefuelsCappedAtMaxAndTheBucketForgetsTheCarriedPiece) {
  StartRun();
  // Leaves the train at 90 or a little less, so a refuel of 30 has to run into the cap.
  train->TakeDamage(10);
  game::Coal* carried = TakeCoal(player->PlayerTransform().Position() + Vec3{0, 0.5f, 0});
  rt.RunSeconds(0.2);
  ASSERT_TRUE(player->HoldingCoal());
  // A loose piece thrown into the bucket from far away.
  game::Coal* thrown = TakeCoal({1.6f, -0.5f, 0});  // 7 u/s decaying at 10 u/s²: 2.45 u of flight
  thrown->ApplyForce({0, 7, 0});
  // At 0.75 health a second, a full second of drain from 100 leaves 99.25, above the 98.5 bound.
  // Without the refuel the train would still be below 90.
  rt.RunSeconds(1.0);
  // +30 would pass the top: capped at 100, then a second of drain.
  EXPECT_GT(train->CurrentHealth(), 98.5f);
  EXPECT_FALSE(thrown->gameObject()->ActiveSelf());  // back in its pool
  // The stoker's reference and the piece's own flag are separate states: the refuel clears the
  // first and leaves the second set.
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
  // Pressed against the train's end it is 2.7 from the centre, past its stop distance of
  // 2.5: it has arrived by touch.
  EXPECT_TRUE(enemy->SteeringBehaviour()->ForcedReachedGoal());
  float afterFirst = train->CurrentHealth();
  // One strike takes 7 and two seconds of drain about 1.5, so the drop is near 8.5. Drain alone
  // could not reach 6, which proves that a strike landed.
  EXPECT_LT(afterFirst, before - 6.f);
  // With no animation to end it, the attack stays armed inside the train: one entry, one
  // hit — the rest is the boiler's own drain.
  rt.RunSeconds(1.0);
  // A second of drain costs 0.75, while another strike would cost 7 and break the bound.
  EXPECT_LT(afterFirst - train->CurrentHealth(), 1.f);
  // The attack must still be armed here, otherwise the missing second hit would only show that it
  // had been switched off.
  EXPECT_TRUE(enemy->Melee()->IsActive());
}

TEST_F(RunContactsTest, AnEnemyFromEverySpawnPointStrikesTheTrain) {
  game::DataAssetLoader loader(game::AssetController::DefaultDataFolder());
  while (loader.LoadNextStage()) {
  }
  // The loop stops on false, which alone does not say that the loading completed, so that is
  // asserted separately.
  ASSERT_TRUE(loader.Finished());
  const auto& points = loader.Assets().EnemySpawnAsset.SpawnPointPositions;
  ASSERT_FALSE(points.empty());
  game::TrainDef noDrain = train->Def();  // what the train loses, a strike took
  // With no drain, health stays at exactly 100 until a strike, so the polling loop and the final
  // check can compare floats for equality.
  noDrain.HealthDrainPerSecond = 0.f;
  train->Init(noDrain, train->SmokeStack());
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "spawn point " << i);
    // Each spawn point gets a fresh run, because both the loop and the expected 93 assume a train
    // that starts at 100.
    StartRun();
    engine::GameObject* o = pools->GetPooledObject(game::PoolType::RegularEnemy);
    o->SetParent(worldRoot, true);
    o->transform().SetPosition(points[i]);
    o->SetActive(true);
    o->GetComponent<game::Enemy>()->Setup(&trainObject->transform(), nullptr, 1.5f);
    // The far corners lie about 13 units out: 4.5 s of walking, then a 0.3 s wind-up.
    for (int step = 0; step < 24 && train->CurrentHealth() == 100.f; ++step) rt.RunSeconds(0.5);
    // The loop polls every half second for at most 12 seconds and stops at the first loss. 93 is
    // one strike of 7: a point that never reaches the train leaves 100, and a double hit leaves
    // 86.
    EXPECT_EQ(train->CurrentHealth(), 93.f);
  }
}

TEST_F(RunContactsTest, TouchingTheTrainIsArrivingUnlessTheStokerIsNearEnoughToFleeFrom) {
  struct Case {
    const char* what;
    Vec3 stoker;
    bool arrived;
  } cases[] = {
      {"stoker far off", {0, -4, 0}, true},  // the idle stoker drifts 2 units toward +x
      {"stoker within the flee distance", {-3.7f, 2.5f, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartRun();
    playerObject->transform().SetPosition(c.stoker);
    engine::GameObject* o = pools->GetPooledObject(game::PoolType::RegularEnemy);
    o->SetParent(worldRoot, true);
    o->transform().SetPosition({-3.2f, 1.f, 0});  // just short of the train's end
    o->SetActive(true);
    auto* enemy = o->GetComponent<game::Enemy>();
    // The stop distance of 1.5 is shorter than the 2.7 units at which the train's end holds an
    // enemy, so contact, not distance, has to report the arrival.
    enemy->Setup(&trainObject->transform(), &playerObject->transform(), 1.5f);
    // The enemy starts at (-3.2, 1). The stoker at (0, -4) is about 5.9 units away, outside the 5,
    // and drifts further off; the one at (-3.7, 2.5) is about 1.6 away, well inside it.
    o->GetComponent<game::FleeSteering>()->_fleeDistance = 5.f;
    rt.RunSeconds(1.0);
    EXPECT_EQ(enemy->SteeringBehaviour()->ForcedReachedGoal(), c.arrived);
    // Arrival and standing still must agree: an arrived enemy has no velocity at all, and one that
    // flees from the stoker is still moving.
    EXPECT_EQ(enemy->SteeringBehaviour()->Velocity().Length() == 0.f, c.arrived);
  }
}

TEST_F(RunContactsTest, AContinueTakenWhileCarryingLeavesTheStokerFreeToCarryAFreshPiece) {
  StartRun();
  TakeCoal(player->PlayerTransform().Position() + Vec3{0, 0.5f, 0});
  rt.RunSeconds(0.2);
  ASSERT_TRUE(player->HoldingCoal());
  train->TakeDamage(100);
  // The director needs a frame to notice the empty boiler and end the run before the continue is
  // granted.
  rt.Frame();
  world->UIGameContinuePassed();
  rt.RunSeconds(2.0);
  ASSERT_EQ(world->CurrentGameState(), State::GameContinuePlaying);
  EXPECT_FALSE(player->HoldingCoal());
  game::Coal* fresh = TakeCoal(player->PlayerTransform().Position() + Vec3{0, 0.5f, 0});
  rt.RunSeconds(0.2);
  // Comparing the pointer matters: holding just any coal would also be true if the stoker had kept
  // the piece from before the continue.
  EXPECT_EQ(player->CurrentCoal(), fresh);
  EXPECT_TRUE(fresh->IsBeingCarried());
}

TEST_F(RunContactsTest, APieceSweptUpWhileCarriedComesBackFreeAndDrifts) {
  StartRun();
  game::Coal* held = TakeCoal(player->PlayerTransform().Position() + Vec3{0, 0.5f, 0});
  rt.RunSeconds(0.2);
  ASSERT_TRUE(held->IsBeingCarried());
  // The reset sweeps it back; the first live frame hands out all four pieces of the pool.
  UseSpawnPatterns();
  StartRun();
  ASSERT_TRUE(held->gameObject()->ActiveSelf());
  const auto& all = pools->Pool(game::PoolType::Coal)->PooledObjectList;
  // The pool has four pieces in total, so with all of them handed out the piece that was carried
  // is among those checked below.
  ASSERT_EQ(all.size(), 4u);
  std::vector<float> before;
  // Positions are stored in the order of the pool's list, so the same index finds the same piece
  // after the second has passed.
  for (engine::GameObject* o : all) before.push_back(o->transform().Position().x);
  rt.RunSeconds(1.0);
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_FALSE(all[i]->GetComponent<game::Coal>()->IsBeingCarried()) << i;
    EXPECT_NEAR(all[i]->transform().Position().x - before[i], 2.f, 0.2f) << i;  // speed 2
  }
}

TEST_F(RunContactsTest, LoosePiecesPastTheRightLimitGoBackToTheirPool) {
  StartRun();
  // A returned piece is both inactive and parented here again, so the checks at the end look at
  // both.
  engine::GameObject* container = pools->Pool(game::PoolType::Coal)->Container;
  struct Case {
    const char* what;
    float x;
    bool carried;
    bool pooled;
    bool staysOut;
  } cases[] = {
      {"loose, short of the limit", 14.5f, false, true, true},
      {"loose, past the limit", 15.2f, false, true, false},
      {"carried, past the limit", 15.2f, true, true, true},
      {"not the pool's, past the limit", 15.2f, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::Coal* coal = nullptr;
    if (c.pooled) {
      coal = TakeCoal({c.x, -4.f, 0});
    } else {
      // This piece is built by hand and belongs to no pool, so it has no container to go back to
      // and must stay in the world.
      engine::GameObject* o = engine::CreateObject("Stray Coal", worldRoot);
      o->AddComponent<engine::Rigidbody2D>();
      coal = o->AddComponent<game::Coal>();
      o->transform().SetPosition({c.x, -4.f, 0});
    }
    coal->SetCarriedState(c.carried);
    // At speed 2 a single frame moves a piece far less than half a unit, so the one at 14.5 cannot
    // drift over the limit during the check.
    rt.Frame();
    EXPECT_EQ(coal->gameObject()->ActiveSelf(), c.staysOut);
    EXPECT_EQ(coal->gameObject()->Parent() != container, c.staysOut);
  }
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
  // Two hits leave 1, so the enemy started with 3 and the next hit is the one that kills.
  EXPECT_EQ(enemy->CurrentHealth(), 1);
  enemy->TakeDamage();
  rt.Frame();
  EXPECT_FALSE(o->ActiveSelf());
  EXPECT_EQ(pools->Pool(game::PoolType::Gear)->Container->ChildCount(), 2);  // none taken
}

TEST_F(RunContactsTest, KilledEnemiesDropGearsAtTheirChance) {
  for (float chance : {0.f, 1.f}) {
    SCOPED_TRACE(chance);
    StartRun();
    for (int i = 0; i < 5; ++i) {
      engine::GameObject* o = pools->GetPooledObject(game::PoolType::RegularEnemy);
      o->SetParent(worldRoot, true);
      o->transform().SetPosition({static_cast<float>(i) - 2.f, -1.f, 0});  // in view
      o->SetActive(true);
      auto* enemy = o->GetComponent<game::Enemy>();
      // Init is repeated with the enemy's own definition and melee, so the drop chance is the only
      // thing that changes. Chances of 0 and 1 take the luck out of the roll.
      enemy->Init(game::EnemyType::Regular, enemy->Def(), chance, enemy->Melee());
      enemy->Setup(&trainObject->transform(), nullptr, 1.5f);
      for (int hit = 0; hit < 3; ++hit) enemy->TakeDamage();
    }
    rt.Frame();
    // Five gears in play also means that the pool grew, since its container starts with two.
    EXPECT_EQ(InPlay(game::PoolType::Gear), chance == 1.f ? 5 : 0);
  }
}

TEST_F(RunContactsTest, BarrierLeavesPastFifteen) {
  StartRun();
  engine::GameObject* o = pools->GetPooledObject(game::PoolType::SmallBarrier);
  o->SetParent(worldRoot, true);
  o->SetActive(true);
  o->transform().SetPosition({15.f, 5.f, 0});
  // Update is called directly instead of running a frame, so the barrier is judged at the position
  // just set. The limit itself still counts as inside: 15 stays and 15.01 goes.
  o->GetComponent<game::Barrier>()->Update();
  EXPECT_TRUE(o->ActiveSelf());
  o->transform().SetPosition({15.01f, 5.f, 0});
  o->GetComponent<game::Barrier>()->Update();
  EXPECT_FALSE(o->ActiveSelf());
}

}  // namespace
