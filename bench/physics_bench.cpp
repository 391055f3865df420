// One physics step with 200 moving bodies through the engine, against bare Box2D stepping
// the same bodies in the same process, as 200 islands (Box2D's default) and as one island
// (the bodies tied to a hub by forceless joints, as the engine does). Goal: the engine costs at
// most 1.3x the bare step; the two bare cases show what Box2D's per-island timers cost.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>

#include "alloc_counter.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"

namespace {

constexpr int kBodies = 200;

struct Wanderer : engine::Component {
  float phase = 0.f;
  engine::Rigidbody2D* body = nullptr;
  void Awake() override { body = GetComponent<engine::Rigidbody2D>(); }
  void FixedUpdate() override {
    phase += 0.02f;
    body->SetVelocity({std::cos(phase) * 2.f, std::sin(phase * 1.3f) * 2.f});
  }
};

engine::Vec2 Spot(int i) {
  return {static_cast<float>(i % 20) * 0.9f - 9.f, (i / 20) * 0.9f - 4.5f};
}

void BM_EngineStep(benchmark::State& state) {
  engine::Runtime rt({.headless = true});
  rt.AddSystem(std::make_unique<engine::PhysicsSystem>());
  for (int i = 0; i < kBodies; ++i) {
    auto* o = engine::CreateObject("Body");
    o->transform().SetPosition(Spot(i));
    o->AddComponent<engine::Rigidbody2D>();
    o->AddComponent<engine::CircleCollider2D>()->radius = 0.3f;
    o->AddComponent<Wanderer>()->phase = static_cast<float>(i);
  }
  // A static wall and a trigger zone, as the game has.
  auto* wall = engine::CreateObject("Train");
  wall->AddComponent<engine::BoxCollider2D>()->size = {5, 2};
  rt.SetRenderEveryFrame(false);
  // Frames of exactly one fixed step each.
  engine::Time::SetFixedDeltaTime(1.f / 60.f);
  rt.RunFrames(10);
  auto* first = rt.FindObject("Body")->GetComponent<Wanderer>();
  float phase = first->phase;
  std::uint64_t allocs = bench::AllocationCount();
  for (auto _ : state) rt.Frame();
  state.counters["allocs/step"] = static_cast<double>(bench::AllocationCount() - allocs) /
                                  static_cast<double>(state.iterations());
  // One step per frame, or the figure is not of one step.
  state.counters["steps/frame"] =
      (first->phase - phase) / 0.02f / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineStep);

void BareStep(benchmark::State& state, bool oneIsland) {
  b2World world({0, 0});
  world.SetAllowSleeping(false);
  world.SetContinuousPhysics(false);  // as the engine's world is set up
  b2Body* bodies[kBodies];
  float phases[kBodies];
  for (int i = 0; i < kBodies; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.fixedRotation = true;
    def.gravityScale = 0.f;
    engine::Vec2 p = Spot(i);
    def.position = {p.x, p.y};
    bodies[i] = world.CreateBody(&def);
    b2CircleShape c;
    c.m_radius = 0.3f;
    b2FixtureDef fd;
    fd.shape = &c;
    fd.density = 1.f;
    fd.friction = 0.f;
    bodies[i]->CreateFixture(&fd);
    phases[i] = static_cast<float>(i);
  }
  if (oneIsland) {
    b2BodyDef hd;
    hd.type = b2_kinematicBody;
    b2Body* hub = world.CreateBody(&hd);
    for (int i = 0; i < kBodies; ++i) {
      b2MouseJointDef tie;
      tie.bodyA = hub;
      tie.bodyB = bodies[i];
      tie.target = bodies[i]->GetPosition();
      world.CreateJoint(&tie);
    }
  }
  b2BodyDef wd;
  b2Body* wall = world.CreateBody(&wd);
  b2PolygonShape box;
  box.SetAsBox(2.5f, 1.f);
  wall->CreateFixture(&box, 0.f);
  for (auto _ : state) {
    for (int i = 0; i < kBodies; ++i) {
      phases[i] += 0.02f;
      bodies[i]->SetLinearVelocity({std::cos(phases[i]) * 2.f, std::sin(phases[i] * 1.3f) * 2.f});
    }
    world.Step(1.f / 60.f, engine::PhysicsSystem::kVelocityIterations,
               engine::PhysicsSystem::kPositionIterations);
    float sum = 0.f;
    for (int i = 0; i < kBodies; ++i) sum += bodies[i]->GetPosition().x;
    benchmark::DoNotOptimize(sum);
  }
}
void BM_BareBox2DStep(benchmark::State& state) {
  BareStep(state, false);
}
void BM_BareBox2DStepOneIsland(benchmark::State& state) {
  BareStep(state, true);
}
BENCHMARK(BM_BareBox2DStep);
BENCHMARK(BM_BareBox2DStepOneIsland);

}  // namespace

BENCHMARK_MAIN();
