// What a SaveGame() of a well-used save costs the frame: serialise, digest, serialise again
// and hand the text to the background writer. Goal: median under 0.1 ms, with no allocation
// on the main thread. BM_SaveGameToDisk adds the wait for the writer's temporary file, flush,
// rename and folder flush: what every save used to cost the frame.
// Each repetition times exactly one save, with the writer idle as between saves in play, so
// the reported median is that of single saves (the flush makes them vary far more than a
// mean would show).
//   save_bench [--benchmark_...]        data folder under $STOKER_BENCH_DIR, else the temp folder
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/runtime.h"
#include "engine/platform/files.h"
#include "game/frame/save_game_controller.h"
#include "game/frame/save_game_format.h"

namespace {

void FillLikeAKeenPlayer(game::SaveGameData& d) {
  d.Score = 1843;
  d.HighScore = 3120;
  d.GamePlayCounter = 412;
  d.GameOverScoreList = {1843, 977, 3120, 1502, 66, 845, 2301, 1290, 404, 1999};
  d.BackgroundMusicVolume = 0.35f;
  d.SoundEffectsVolume = 0.8f;
  d.CrossPromotionUsedPidList = {3, 17, 21, 40};
  d.AgeRangeType = game::AgeRangeType::EighteenAndOlder;
  d.UIRateGameNextShowTime = 639'012'345'678'901'234;
  d.Coin = 18'250;
  d.CurrentEquippedShopItem = 31;
  d.OwnShopItemArray.fill(true);
  d.CurrentMissionType = game::MissionType::Mission44;
  for (int i = 0; i < 50; ++i) {
    d.MissionCounterArray[i] = i < 44 ? 100 * (i + 1) : 0;
    d.MissionClaimedCounterArray[i] = i < 43 ? 1 : 0;
  }
  d.AdsTemporarilyDisabled = true;
  d.AdsTemporarilyDisabledTimeLeft = "12/23/2026 04:13:10 PM";
}

struct SaveSetup {
  std::filesystem::path folder;
  std::unique_ptr<engine::Runtime> runtime;
  game::SaveGameController* store = nullptr;

  SaveSetup() {
    const char* chosen = std::getenv("STOKER_BENCH_DIR");
    const std::filesystem::path base =
        chosen ? std::filesystem::path(chosen) : std::filesystem::temp_directory_path();
    folder = base / "stoker-save-bench";
    std::filesystem::remove_all(folder);
    if (!engine::SetDataFolder(folder)) std::abort();
    runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.headless = true});
    store = runtime->CreateObject("Save Game")->AddComponent<game::SaveGameController>();
    FillLikeAKeenPlayer(store->SaveGameData());
    store->SaveGame();
  }
  ~SaveSetup() {
    runtime.reset();
    std::filesystem::remove_all(folder);
  }
};

SaveSetup& Setup() {
  static SaveSetup setup;
  return setup;
}

void BM_SaveGame(benchmark::State& state) {
  auto& s = Setup();
  s.store->Flush();
  const auto allocationsBefore = bench::ThreadAllocationCount();
  for (auto _ : state) {
    s.store->SaveGame();
  }
  state.counters["allocations"] =
      static_cast<double>(bench::ThreadAllocationCount() - allocationsBefore);
  s.store->Flush();
  if (s.store->LastSaveFailed()) state.SkipWithError("the save could not be written");
  state.counters["file_bytes"] =
      static_cast<double>(std::filesystem::file_size(game::SaveGameController::SaveFilePath()));
}

void BM_SaveGameToDisk(benchmark::State& state) {
  auto& s = Setup();
  s.store->Flush();
  for (auto _ : state) {
    s.store->SaveGame();
    s.store->Flush();
  }
  if (s.store->LastSaveFailed()) state.SkipWithError("the save could not be written");
}

double Percentile90(const std::vector<double>& v) {
  std::vector<double> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  return sorted.empty() ? 0.0 : sorted[(sorted.size() * 9) / 10];
}
double Max(const std::vector<double>& v) {
  return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

BENCHMARK(BM_SaveGame)
    ->Iterations(1)
    ->Repetitions(301)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p90", Percentile90)
    ->ComputeStatistics("max", Max)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveGameToDisk)
    ->Iterations(1)
    ->Repetitions(101)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p90", Percentile90)
    ->ComputeStatistics("max", Max)
    ->Unit(benchmark::kMicrosecond);

// The text and digest alone, without the disk.
void BM_SerializeWithDigest(benchmark::State& state) {
  game::SaveGameData d;
  FillLikeAKeenPlayer(d);
  std::string text;
  for (auto _ : state) {
    game::SerializeWithDigest(d, text);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_SerializeWithDigest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
