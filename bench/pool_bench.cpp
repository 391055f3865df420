// Taking pooled objects out into the world and returning them, as the spawners and the bulk
// returns do all run long. Goal: no heap allocation once the pools are built.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_renderer.h"
#include "game/pool/pool_controller.h"

namespace {

void BM_TakeAndReturn(benchmark::State& state) {
  engine::Runtime rt({.headless = true});
  rt.AddSystem(std::make_unique<engine::PhysicsSystem>());
  std::map<game::PoolType, game::PoolData> tables;
  tables[game::PoolType::Coal] = {
      [](engine::GameObject* parent) {
        auto* o = engine::CreateObject("Coal", parent);
        o->AddComponent<engine::Rigidbody2D>();
        o->AddComponent<engine::CircleCollider2D>();
        o->AddComponent<engine::SpriteRenderer>();
        o->CreateChild("Shadow")->AddComponent<engine::SpriteRenderer>();
        return o;
      },
      40, true};
  auto* pools = engine::CreateObject("Pools")->AddComponent<game::PoolController>(
      std::move(tables), std::map<game::PoolParticleType, game::PoolParticleData>{});
  engine::GameObject* world = engine::CreateObject("World");
  std::vector<engine::GameObject*> taken;
  taken.reserve(40);
  auto cycle = [&] {
    for (int i = 0; i < 40; ++i) {
      engine::GameObject* o = pools->GetPooledObject(game::PoolType::Coal);
      o->SetParent(world, true);
      o->SetActive(true);
      o->transform().SetPosition({static_cast<float>(i), 0.f, 0.f});
      taken.push_back(o);
    }
    rt.Frame();  // the bodies join the world
    for (int i = 0; i < 20; ++i) pools->ReturnPooledObject(game::PoolType::Coal, taken[i]);
    pools->ReturnAllPooledObjects();  // the bulk return gets the rest
    taken.clear();
    rt.Frame();
  };
  for (int i = 0; i < 5; ++i) cycle();  // warm
  std::uint64_t allocs = bench::AllocationCount();
  for (auto _ : state) cycle();
  state.counters["allocs/cycle"] = static_cast<double>(bench::AllocationCount() - allocs) /
                                   static_cast<double>(state.iterations());
}
BENCHMARK(BM_TakeAndReturn);

}  // namespace

BENCHMARK_MAIN();
