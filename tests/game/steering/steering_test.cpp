/*
 * Exercises how an agent adds up the forces of its steering behaviours and turns the sum into
 * velocity and facing. Each test builds an agent, adds behaviours to the same object and lets
 * Steering gather them, through CollectBehaviours or through the Start that a frame runs.
 * Behaviours must be added before that gathering step. The total is then read from
 * CalculateSteeringForce, or applied by DoSteeringBehaviour. Fixed supplies known forces where the
 * summing itself is under test; seek, arrive and flee are real.
 */
#include "game/steering/steering.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"

using namespace engine;
using game::Steering;

namespace {

struct Fixed : game::SteeringBase {
  // `called` may be null; when set, it records that the force was asked for, which the total alone
  // cannot show.
  explicit Fixed(Vec3 f, bool* called = nullptr) : force(f), called(called) {}
  Vec3 CalculateForce() override {
    if (called) *called = true;
    return force;
  }
  Vec3 force;
  bool* called;
};

void ExpectVec(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

class SteeringTest : public ::testing::Test {
 protected:
  // Repoints `agent` at a new object on each call, so behaviours added for an earlier case do not
  // enter the next sum.
  Steering* Agent(Steering::SummingMethod m = Steering::SummingMethod::WeightAverage) {
    agent = CreateObject("Agent");
    auto* s = agent->AddComponent<Steering>();
    s->_summingMethod = m;
    return s;
  }
  Runtime rt{{.headless = true, .fixedFrameSeconds = 0.1}};
  GameObject* agent = nullptr;
};

// The expected totals imply a budget of 10. Averaging clips 8 + 8 to 10; by priority, 8 along x
// leaves 2 for the second force, hence {8, 2, 0}. In the three-force case 8 + 2 uses it up, so the
// third must not even be calculated.
TEST_F(SteeringTest, SummingMethodsSpendTheForceBudget) {
  struct Case {
    Steering::SummingMethod method;
    std::vector<Vec3> forces;
    Vec3 total;
  } cases[] = {
      {Steering::SummingMethod::WeightAverage, {{8, 0, 0}, {8, 0, 0}}, {10, 0, 0}},
      {Steering::SummingMethod::Prioritized, {{8, 0, 0}, {0, 8, 0}}, {8, 2, 0}},
      {Steering::SummingMethod::Prioritized, {{8, 0, 0}, {4, 0, 0}, {0, 5, 0}}, {10, 0, 0}},
      {Steering::SummingMethod::Dithered, {{8, 0, 0}}, {0, 0, 0}},
  };
  for (auto& c : cases) {
    Steering* s = Agent(c.method);
    bool thirdCalled = false;
    for (std::size_t i = 0; i < c.forces.size(); ++i)
      agent->AddComponent<Fixed>(c.forces[i], i == 2 ? &thirdCalled : nullptr);
    s->CollectBehaviours();
    ExpectVec(s->CalculateSteeringForce(), c.total);
    if (c.forces.size() == 3) {
      EXPECT_FALSE(thirdCalled);
    }
  }
}

TEST_F(SteeringTest, DisabledBehaviourContributesNothing) {
  Steering* s = Agent();
  agent->AddComponent<Fixed>(Vec3{3, 0, 0})->SetEnabled(false);
  agent->AddComponent<Fixed>(Vec3{0, 2, 0});
  s->CollectBehaviours();
  ExpectVec(s->CalculateSteeringForce(), {0, 2, 0});
}

TEST_F(SteeringTest, SeekIntegratesOneFrame) {
  Steering* s = Agent();
  auto* seek = agent->AddComponent<game::SeekSteering>();
  seek->SetTarget({5, 0, 0});
  rt.Frame();  // Start collects; 0.1 s frames
  // Starts the step from rest: a force of 1 over 0.1 s then gives a velocity of 0.1.
  s->SetVelocity({});
  s->DoSteeringBehaviour();
  ExpectVec(s->SteeringForce(), {1, 0, 0});
  ExpectVec(s->Velocity(), {0.1f, 0, 0});
  EXPECT_NEAR(agent->transform().Rotation(), -90.f, 1e-3);  // faces +x
}

TEST_F(SteeringTest, ArriveSlowsThenStops) {
  Steering* s = Agent();
  auto* arrive = agent->AddComponent<game::ArriveSteering>();
  GameObject* target = CreateObject("Target");
  arrive->SetChaseTarget(&target->transform());
  s->CollectBehaviours();
  struct Case {
    float distance, desired;
    bool reached;
  } cases[] = {{1.f, 0.4f, false}, {0.5f, 0.4f, false}, {0.005f, 0.f, true}};
  for (auto c : cases) {
    target->transform().SetPosition({c.distance, 0, 0});
    Vec3 f = arrive->CalculateForce();  // at rest: force = desired velocity
    EXPECT_NEAR(f.Length(), c.desired, 1e-4) << c.distance;
    EXPECT_EQ(s->ReachedGoal(), c.reached) << c.distance;
  }
  rt.Frame();
  // The target still stands 0.005 away from the loop's last case, so the step must end at rest.
  s->DoSteeringBehaviour();
  ExpectVec(s->Velocity(), {});
  float before = agent->transform().Rotation();
  s->DoSteeringBehaviour();
  EXPECT_EQ(agent->transform().Rotation(), before);  // zero velocity keeps the facing
}

TEST_F(SteeringTest, FleeOnlyWithinItsDistanceAndClearsArrival) {
  Steering* s = Agent();
  auto* arrive = agent->AddComponent<game::ArriveSteering>();
  GameObject* chase = CreateObject("Chase");
  arrive->SetChaseTarget(&chase->transform());
  // The chase target is never moved from where it was created, so the agent counts as arrived
  // unless flee clears that.
  arrive->SetStoppingDistance(1.5f);
  auto* flee = agent->AddComponent<game::FleeSteering>();
  GameObject* threat = CreateObject("Threat");
  flee->SetFleeTarget(&threat->transform());
  s->CollectBehaviours();

  threat->transform().SetPosition({1.01f, 0, 0});
  s->CalculateSteeringForce();
  EXPECT_TRUE(s->ReachedGoal());  // arrived; the threat is out of range
  // Exactly 1 counts as within range, while 1.01 above did not.
  threat->transform().SetPosition({1.f, 0, 0});
  Vec3 f = s->CalculateSteeringForce();
  EXPECT_FALSE(s->ReachedGoal());
  EXPECT_LT(f.x, 0.f);  // away from the threat
}

}  // namespace
