// The whole game from launch to the end of its first drawn frame, headless, as a player's
// start would be: with the sprite cache warm, and cold (a fresh cache folder every launch).
// Also reports the launched process's peak resident memory.
// A cold start rasterises only the logo's art before the first frame and the rest on worker
// threads after it, so a launch that stops after one frame never holds the whole atlas: the
// last case runs a cold start through the boot (which waits for every page) to weigh that.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// Runs the game once; false when it could not be run or failed. `peakKb` is its max RSS.
// With `frames` other than "1", the frames are not drawn (a headless bot's run).
bool Launch(const fs::path& cache, const fs::path& data, long& peakKb, const char* frames = "1") {
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    setenv("STOKER_ATLAS_CACHE", cache.c_str(), 1);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    const bool first = std::string(frames) == "1";
    execl(STOKER_APP_PATH, STOKER_APP_PATH, "--headless", "--frames", frames, "--data-dir",
          data.c_str(), first ? "--render-every-frame" : static_cast<char*>(nullptr),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  peakKb = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Startup(benchmark::State& state, bool warm) {
  const fs::path base =
      fs::temp_directory_path() / ("stoker_startup_bench_" + std::to_string(getpid()));
  const fs::path data = base / "data";
  fs::create_directories(data);
  long peak = 0;
  int run = 0;
  // The cache is filled by a start that gets through the boot: one stopped after its first
  // frame has not made the rest of the atlas yet, so it leaves no entry.
  if (warm && !Launch(base / "cache", data, peak, "300"))
    state.SkipWithError("the game did not run");
  for (auto _ : state) {
    fs::path cache = warm ? base / "cache" : base / ("cold" + std::to_string(run++));
    if (!Launch(cache, data, peak)) {
      state.SkipWithError("the game did not run");
      break;
    }
    state.PauseTiming();
    if (!warm) fs::remove_all(cache);
    state.ResumeTiming();
  }
  state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
  fs::remove_all(base);
}

void BM_StartupWarmCache(benchmark::State& state) {
  Startup(state, true);
}
void BM_StartupColdCache(benchmark::State& state) {
  Startup(state, false);
}
BENCHMARK(BM_StartupWarmCache)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_StartupColdCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A cold start through the boot's 4.1 s of headless frames, by which every page is made and
// the cache written: its peak is what rasterising the whole atlas costs on top of the game.
// Nothing is drawn, so no page goes to a texture (drawing the menu costs the same warm or
// cold).
void BM_StartupColdWholeAtlas(benchmark::State& state) {
  const fs::path base =
      fs::temp_directory_path() / ("stoker_startup_bench_" + std::to_string(getpid()));
  const fs::path data = base / "data";
  fs::create_directories(data);
  long peak = 0, worst = 0;
  int run = 0;
  for (auto _ : state) {
    const fs::path cache = base / ("whole" + std::to_string(run++));
    if (!Launch(cache, data, peak, "300")) {
      state.SkipWithError("the game did not run");
      break;
    }
    worst = std::max(worst, peak);
    state.PauseTiming();
    bool written = false;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(cache, ec))
      written = written || e.path().extension() == ".json";
    fs::remove_all(cache);
    state.ResumeTiming();
    if (!written) {
      state.SkipWithError("the cold start did not write the sprite cache");
      break;
    }
  }
  state.counters["peak_rss_MB"] = static_cast<double>(worst) / 1024.0;
  fs::remove_all(base);
}
BENCHMARK(BM_StartupColdWholeAtlas)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
