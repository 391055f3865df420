// The whole frame of a hard-band run with about 30 enemies and 40 pieces of coal on the field,
// headless (no drawing): game logic, physics, particles and animation together. The field is
// held steady while it is measured: the train cannot die (else most frames would be of the
// game-over screen) and the director spawns nothing more (else the field, and its pools, grow
// without end). Goals: at most 30 us median per frame of logic plus physics, and 0 heap
// allocations per frame once the pools are warm. Each run reports the median and the 99th
// percentile of its frames (p50_us, p99_us) besides Google Benchmark's mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/platform/files.h"
#include "game/frame/save_game_data.h"
#include "game/frame/save_game_format.h"
#include "game/pool/pool_controller.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/game_world.h"
#include "game/scenes/scenes.h"
#include "game/ui/ui_controller.h"
#include "game/world/enemy.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"

namespace {

void BM_HardBandFrame(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "stoker-bench-XXXXXX").string();
  std::filesystem::path folder = ::mkdtemp(pattern.data());
  (void)engine::SetDataFolder(folder);
  {
    // A player who answered the age gate and has seen the tutorial: the run is a plain one.
    game::SaveGameData saved;
    saved.AgeRangeType = game::AgeRangeType::EighteenAndOlder;
    saved.TutorialEnabled = false;
    std::ofstream(folder / "GameData.dat") << game::SerializeWithDigest(saved);
  }
  engine::SetLogEchoLevel(engine::LogLevel::Error);
  engine::Random::Seed(7);
  {
    engine::Runtime rt({.headless = true});
    game::InstallGameSystems(rt, {.input = true});
    game::SceneOptions options;
    options.Templates = game::WorldTemplates();
    options.ContentStages.push_back([](engine::Scene& s) { game::BuildGameWorld(s); });
    auto status = game::RegisterScenes(rt, options);
    for (int i = 0; i < 600 && !game::WorldController::Instance(); ++i) rt.Frame();
    auto* world = game::WorldController::Instance();
    auto* pools = game::PoolController::Instance();
    if (!world || !pools) {
      state.SkipWithError("the game scene did not load");
      return;
    }
    game::UIController::Instance()->PushUI(game::UIController::UIType::Game);
    game::WorldDef hard = world->Def();  // straight into the hard band
    hard.MediumModeScore = 0;
    hard.HardModeScore = 0;
    hard.HardEnemySpawnRate = 1e9f;  // the field below is all there is
    hard.CoalSpawnRate = 1e9f;
    hard.CurrentBarrierSpawnRate = 1e9f;
    world->Init(hard);
    world->ResetGame();
    world->StartGame();
    rt.RunSeconds(2.0);
    engine::GameObject* worldRoot = world->WorldTransform()->gameObject();
    auto* train = engine::Runtime::Current()->FindObject("Train");
    for (int i = 0; i < 30; ++i) {
      auto type = i % 3 == 0   ? game::PoolType::RegularEnemy
                  : i % 3 == 1 ? game::PoolType::SpeedyEnemy
                               : game::PoolType::TankyEnemy;
      engine::GameObject* o = pools->GetPooledObject(type);
      o->SetParent(worldRoot, true);
      o->transform().SetPosition({-9.f + (i % 10) * 2.f,
                                  i < 10   ? 4.5f
                                  : i < 20 ? -4.5f
                                           : -2.5f,
                                  0.f});
      o->SetActive(true);
      o->GetComponent<game::Enemy>()->Setup(&train->transform(), nullptr, 1.5f);
    }
    for (int i = 0; i < 40; ++i) {
      engine::GameObject* c = pools->GetPooledObject(game::PoolType::Coal);
      c->SetParent(worldRoot, true);
      c->transform().SetPosition({-9.5f + (i % 20), i < 20 ? -3.8f : 3.8f, 0.f});
      c->SetActive(true);
    }
    auto* trainController = game::TrainController::Instance();
    game::TrainDef immortal = trainController->Def();
    immortal.MaxHealth = 1e9f;
    trainController->Init(immortal, trainController->SmokeStack());
    trainController->IncreaseHealth(1000000000);
    // Warm: every pool, effect and sound source has been used (the audio controller adds
    // sources as sounds overlap, up to its limit).
    rt.RunFrames(600);
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    // The frame's own allocations: the save's background writer may allocate on its thread
    // whenever a write lands, which is the point of handing it the work.
    std::uint64_t allocs = bench::ThreadAllocationCount();
    for (auto _ : state) {
      auto start = std::chrono::steady_clock::now();
      rt.Frame();
      times.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count());
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::ThreadAllocationCount() - allocs) /
                                     static_cast<double>(times.size());
    std::sort(times.begin(), times.end());
    auto at = [&](double q) { return times[static_cast<std::size_t>(q * (times.size() - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    if (auto* physics = engine::PhysicsSystem::Get()) {
      state.counters["bodies"] = physics->BodyCount();
      state.counters["contacts"] = physics->World().GetContactCount();
    }
    if (world->CurrentGameState() != game::WorldController::GameStateType::GamePlaying)
      state.SkipWithError("the run ended while it was measured");
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_HardBandFrame)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
