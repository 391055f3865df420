/*
 * Runs small scenes in a headless runtime and checks what the physics system reports and where it
 * leaves the objects. A test builds bodies and walls through the fixture, attaches recorders that
 * count contact callbacks, sets a velocity or edits a transform, then lets simulated time pass
 * with RunSeconds. Edits are followed by a short run before the counts are read, because the
 * callbacks come out of the physics steps. The counts are running totals for a whole test, so a
 * later check expects earlier entries to be included.
 */
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace engine;

namespace {

// Counts the callbacks its object receives. The counters are not reset, so two visits to a zone
// read as 2. Only the enter callbacks update lastOther: it is null before the first one and still
// names the last object met after an exit.
struct Hits : Component {
  int triggerEnter = 0, triggerExit = 0, collisionEnter = 0, collisionExit = 0;
  Vec2 lastPoint{};
  GameObject* lastOther = nullptr;
  void OnTriggerEnter2D(Collider2D& other) override {
    ++triggerEnter;
    lastOther = other.gameObject();
  }
  void OnTriggerExit2D(Collider2D&) override { ++triggerExit; }
  void OnCollisionEnter2D(const Collision2D& c) override {
    ++collisionEnter;
    lastPoint = c.contactPoint;
    lastOther = c.gameObject;
  }
  void OnCollisionExit2D(const Collision2D&) override { ++collisionExit; }
};

// Sets its body's velocity every physics step, as the game's movers do.
struct Mover : Component {
  // Starts at zero, so a body whose velocity no test sets is told to stand still on each step.
  Vec2 velocity{};
  void FixedUpdate() override { GetComponent<Rigidbody2D>()->SetVelocity(velocity); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // The runtime takes ownership of the system; the fixture keeps the returned pointer just to call
  // it.
  PhysicsTest() { physics = rt.AddSystem(std::make_unique<PhysicsSystem>()); }

  // Builds a circle that can move. The Mover looks up the Rigidbody2D on its own object each step,
  // so both are added here. Tests steer through the Mover's velocity, since one set directly on
  // the rigidbody would be overwritten at the next FixedUpdate.
  GameObject* Body(const char* name, Vec2 at, float radius, bool trigger, int layer = 0) {
    GameObject* o = CreateObject(name);
    o->SetLayer(layer);
    o->transform().SetPosition(at);
    o->AddComponent<Rigidbody2D>();
    auto* c = o->AddComponent<CircleCollider2D>();
    c->radius = radius;
    c->SetTrigger(trigger);
    o->AddComponent<Mover>();
    return o;
  }
  // Builds a box with no Rigidbody2D and no Mover. The size is full width and height, not half: a
  // wall at x = 2 that is 1 wide has its near face at 1.5.
  GameObject* Wall(const char* name, Vec2 at, Vec2 size, int layer = 0) {
    GameObject* o = CreateObject(name);
    o->SetLayer(layer);
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider2D>()->size = size;
    return o;
  }

  Runtime rt{{.headless = true}};
  PhysicsSystem* physics;
};

TEST_F(PhysicsTest, TriggerEntersOncePerEntryOnBothObjects) {
  GameObject* zone = Wall("Zone", {0, 0}, {1, 1});
  zone->GetComponent<BoxCollider2D>()->SetTrigger(true);
  auto* zoneHits = zone->AddComponent<Hits>();
  // The zone reaches from -0.5 to 0.5 and the radius is 0.25, so the two overlap while the ball's
  // centre is within 0.75 of zero. From -3 at 5 units a second that begins after 0.45 s, and at
  // 0.6 s the centre is near 0.
  GameObject* ball = Body("Ball", {-3, 0}, 0.25f, false);
  auto* ballHits = ball->AddComponent<Hits>();
  ball->GetComponent<Mover>()->velocity = {5, 0};
  rt.RunSeconds(0.6);  // passes through the zone
  EXPECT_EQ(zoneHits->triggerEnter, 1);
  EXPECT_EQ(ballHits->triggerEnter, 1);
  EXPECT_EQ(zoneHits->lastOther, ball);
  // Carries the ball on to about x = 3, out of the overlap at 0.75.
  rt.RunSeconds(0.6);
  EXPECT_EQ(zoneHits->triggerExit, 1);
  ball->GetComponent<Mover>()->velocity = {-5, 0};  // and back in again
  // Going from 3 to about -1 crosses the zone again, which makes the second entry.
  rt.RunSeconds(0.8);
  EXPECT_EQ(zoneHits->triggerEnter, 2);
}

TEST_F(PhysicsTest, SolidContactBeginsWithItsPointAndEnds) {
  GameObject* wall = Wall("Wall", {2, 0}, {1, 4});
  auto* wallHits = wall->AddComponent<Hits>();
  GameObject* ball = Body("Ball", {0, 0}, 0.5f, false);
  auto* ballHits = ball->AddComponent<Hits>();
  ball->GetComponent<Mover>()->velocity = {3, 0};
  // The ball touches when its centre reaches 1.5 - 0.5 = 1, after a third of a second. The Mover
  // keeps pushing for the rest of the time, which would bring an unblocked ball to 1.5.
  rt.RunSeconds(0.5);
  ASSERT_EQ(wallHits->collisionEnter, 1);
  EXPECT_EQ(ballHits->collisionEnter, 1);
  EXPECT_NEAR(wallHits->lastPoint.x, 1.5f, 0.05f);  // the wall's face
  EXPECT_EQ(ballHits->lastOther, wall);
  EXPECT_LT(ball->transform().Position().x, 1.05f);  // stopped by the wall
  ball->GetComponent<Mover>()->velocity = {-3, 0};
  rt.RunSeconds(0.3);
  EXPECT_EQ(wallHits->collisionExit, 1);
  EXPECT_EQ(ballHits->collisionExit, 1);
}

TEST_F(PhysicsTest, IgnoredLayersDoNotMeet) {
  physics->IgnoreLayerCollision(10, 11);
  GameObject* train = Wall("Train", {1, 0}, {1, 1}, 11);
  auto* trainHits = train->AddComponent<Hits>();
  GameObject* player = Body("Player", {-1, 0}, 0.3f, false, 10);
  player->GetComponent<Mover>()->velocity = {4, 0};
  // Unhindered, the player goes from -1 to about 3; a solid train would stop it at 0.5 - 0.3 =
  // 0.2.
  rt.RunSeconds(1.0);
  EXPECT_EQ(trainHits->collisionEnter, 0);
  EXPECT_GT(player->transform().Position().x, 2.f);  // went straight through
}

TEST_F(PhysicsTest, ChildHitAreaMovedAwayAndBackHitsAgain) {
  GameObject* target = Wall("Target", {0, 1}, {1, 1}, 11);
  auto* targetHits = target->AddComponent<Hits>();
  GameObject* enemy = Body("Enemy", {0, -0.5f}, 0.2f, false);
  // The hit area has no rigidbody of its own and depends on its parent's. With the enemy at y =
  // -0.5, a local offset of 1 puts the area at 0.5, on the target's lower edge, and -3 puts it at
  // -3.5, well clear. The enemy's own circle ends at -0.3, short of the target.
  GameObject* melee = enemy->CreateChild("Melee");
  auto* area = melee->AddComponent<CircleCollider2D>();
  area->radius = 0.3f;
  area->SetTrigger(true);
  auto* meleeHits = melee->AddComponent<Hits>();
  melee->transform().SetLocalPosition({0, 1, 0});  // armed: overlaps the target
  rt.RunSeconds(0.1);
  EXPECT_EQ(meleeHits->triggerEnter, 1);
  rt.RunSeconds(0.3);
  EXPECT_EQ(meleeHits->triggerEnter, 1);            // staying inside hits once
  melee->transform().SetLocalPosition({0, -3, 0});  // disarmed
  rt.RunSeconds(0.1);
  EXPECT_EQ(meleeHits->triggerExit, 1);
  melee->transform().SetLocalPosition({0, 1, 0});
  rt.RunSeconds(0.1);
  EXPECT_EQ(meleeHits->triggerEnter, 2);
  EXPECT_EQ(targetHits->triggerEnter, 2);
  EXPECT_EQ(meleeHits->lastOther, target);
}

TEST_F(PhysicsTest, DisabledColliderEndsContactAndNothingStepsAtTimeScaleZero) {
  GameObject* zone = Wall("Zone", {0, 0}, {2, 2});
  zone->GetComponent<BoxCollider2D>()->SetTrigger(true);
  // The ball starts inside the zone, so the entry must come from the overlap itself, without any
  // movement.
  GameObject* ball = Body("Ball", {0, 0}, 0.25f, false);
  auto* ballHits = ball->AddComponent<Hits>();
  rt.RunSeconds(0.1);
  EXPECT_EQ(ballHits->triggerEnter, 1);
  zone->GetComponent<BoxCollider2D>()->SetEnabled(false);
  rt.RunSeconds(0.1);
  EXPECT_EQ(ballHits->triggerExit, 1);
  zone->GetComponent<BoxCollider2D>()->SetEnabled(true);
  rt.RunSeconds(0.1);
  EXPECT_EQ(ballHits->triggerEnter, 2);

  ball->GetComponent<Mover>()->velocity = {1, 0};
  Time::SetTimeScale(0.f);
  Vec3 before = ball->transform().Position();
  // At normal speed this second would carry the ball one unit. The comparison is exact, so even a
  // single step at the new velocity would show.
  rt.RunSeconds(1.0);
  EXPECT_EQ(ball->transform().Position(), before);
}

TEST_F(PhysicsTest, DeactivatedPooledObjectLeavesTheWorldAndReturns) {
  GameObject* zone = Wall("Zone", {0, 0}, {1, 1});
  zone->GetComponent<BoxCollider2D>()->SetTrigger(true);
  auto* zoneHits = zone->AddComponent<Hits>();
  GameObject* coal = Body("Coal", {0, 0}, 0.2f, false);
  rt.RunSeconds(0.1);
  EXPECT_EQ(zoneHits->triggerEnter, 1);
  coal->SetActive(false);
  rt.RunSeconds(0.1);
  EXPECT_EQ(zoneHits->triggerExit, 1);
  // Moved while inactive: if the body came back at its old place, it would be inside the zone and
  // count a second entry.
  coal->transform().SetPosition({5, 5});
  coal->SetActive(true);
  rt.RunSeconds(0.1);
  EXPECT_EQ(zoneHits->triggerEnter, 1);
  coal->transform().SetPosition({0, 0});  // teleported back in by game code
  rt.RunSeconds(0.1);
  EXPECT_EQ(zoneHits->triggerEnter, 2);
}

TEST_F(PhysicsTest, MovingBodiesTouchEachOtherAndKeepTheirSpeedElsewhere) {
  // Every moving body shares one island with the others; nothing of that may show.
  GameObject* a = Body("A", {-2, 0}, 0.3f, false);
  GameObject* b = Body("B", {2, 0}, 0.3f, false);
  GameObject* free = Body("Free", {0, 5}, 0.3f, false);
  // Counts the steps really taken, so the distance expected below does not depend on how one
  // second divides into fixed steps.
  struct Steps : Component {
    int count = 0;
    void FixedUpdate() override { ++count; }
  };
  auto* steps = free->AddComponent<Steps>();
  auto* aHits = a->AddComponent<Hits>();
  a->GetComponent<Mover>()->velocity = {3, 0};
  b->GetComponent<Mover>()->velocity = {-3, 0};
  free->GetComponent<Mover>()->velocity = {2, 0};
  EXPECT_EQ(physics->BodyCount(), 0);  // made on the first step
  // The centres start 4 apart and the circles touch at 0.6, so closing at 6 units a second they
  // meet after about 0.57 s.
  rt.RunSeconds(1.0);
  EXPECT_EQ(physics->BodyCount(), 3);
  EXPECT_EQ(aHits->collisionEnter, 1);
  EXPECT_EQ(aHits->lastOther, b);
  // Had they passed through each other, a would be near 1 and b near -1.
  EXPECT_LT(a->transform().Position().x, b->transform().Position().x);
  // 2 units a second over every step taken: the tie pulls on nothing.
  EXPECT_NEAR(free->transform().Position().x, 2.f * Time::FixedDeltaTime() * steps->count, 1e-4f);
}

// A hit area one unit above its body, moved by code in ways that carry it into a zone.
TEST_F(PhysicsTest, ChildShapeFollowsItsBodyTurnedMovedOrStretchedByCode) {
  // The enemy's solid circle and its hit area are both on layer 10; this keeps them from meeting,
  // so that a counted entry means the zone, which is on layer 0.
  physics->IgnoreLayerCollision(10, 10);
  struct Case {
    const char* what;
    Vec2 zone;
    void (*change)(GameObject* holder, GameObject* enemy);
  };
  // The area begins at (0, 1) and each zone sits where the change carries it: half a turn gives
  // (0, -1), a move by 3 gives (3, 1), a stretch by 2.5 gives (0, 2.5) and a quarter turn gives
  // (-1, 0). The parent cases change the holder alone, so the enemy's local values stay as they
  // were.
  const Case cases[] = {
      {"the body turned half round",
       {0, -1},
       [](GameObject*, GameObject* e) { e->transform().SetRotation(180.f); }},
      {"the body moved",
       {3, 1},
       [](GameObject*, GameObject* e) {
         e->transform().SetPosition({3, 0, 0});
       }},
      {"the body stretched",
       {0, 2.5f},
       [](GameObject*, GameObject* e) {
         e->transform().SetLocalScale({1, 2.5f, 1});
       }},
      {"the body's parent stretched",
       {0, 2.5f},
       [](GameObject* h, GameObject*) {
         h->transform().SetLocalScale({1, 2.5f, 1});
       }},
      {"the body's parent turned",
       {-1, 0},
       [](GameObject* h, GameObject*) { h->transform().SetLocalRotation(90.f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* holder = CreateObject("Holder");
    GameObject* enemy = Body("Enemy", {0, 0}, 0.1f, false, 10);
    enemy->SetParent(holder, true);
    GameObject* melee = enemy->CreateChild("Melee");
    melee->SetLayer(10);
    melee->transform().SetLocalPosition({0, 1, 0});
    auto* area = melee->AddComponent<CircleCollider2D>();
    area->radius = 0.2f;
    area->SetTrigger(true);
    auto* hits = melee->AddComponent<Hits>();
    GameObject* zone = Wall("Zone", c.zone, {0.3f, 0.3f});
    rt.RunSeconds(0.2);
    EXPECT_EQ(hits->triggerEnter, 0);  // out of reach until the change
    c.change(holder, enemy);
    rt.RunSeconds(0.1);
    EXPECT_EQ(hits->triggerEnter, 1);
    EXPECT_EQ(hits->lastOther, zone);
    // Two cases put their zone at the same spot, so a leftover one would be hit as well and spoil
    // the next count.
    rt.DestroyImmediate(holder);
    rt.DestroyImmediate(zone);
  }
}

TEST_F(PhysicsTest, BodyStandingStillKeepsItsTransformBitForBit) {
  // Under a turned, stretched parent a pose read back from the world through the parent's
  // inverse would come out a hair off: a body that did not move is left alone.
  GameObject* parent = CreateObject("Parent");
  parent->transform().SetLocalRotation(33.f);
  parent->transform().SetLocalScale({1.7f, 0.6f, 1.f});
  parent->transform().SetPosition({0.37f, -1.91f, 0.f});
  GameObject* still = Body("Still", {0, 0}, 0.2f, false);
  still->SetParent(parent, false);
  const Vec3 local{0.123f, 0.777f, 0.f};
  still->transform().SetLocalPosition(local);
  rt.RunSeconds(0.5);
  Vec3 after = still->transform().LocalPosition();
  // Compares bytes, which allows no tolerance and would even tell 0 from -0.
  EXPECT_EQ(std::memcmp(&after, &local, sizeof local), 0)
      << after.x << ", " << after.y << " for " << local.x << ", " << local.y;
}

}  // namespace
