// Start-up cost of the sprite atlas over the game's own art (assets/sprites): a cold build
// (every file rasterised) on the machine's threads and on one, a cold build that also writes
// the cache, and a warm build from the cache. Goal: under 150 ms at a real start.
//
// A real start builds the atlas once, in a fresh process whose memory is all new, and that
// costs more than a build repeated in a loop. So before the loops, the bench runs itself as a
// child process for each kind of start, a few times each, and prints the median of those
// first builds; the loops below then show where the time goes (the phase counters).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/render/atlas_cache.h"
#include "engine/render/texture_atlas.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

engine::AtlasOptions GameArt(int threads = 0, const fs::path& cache = {}) {
  engine::AtlasOptions o;
  o.root = engine::AssetPath("sprites");
  o.threads = threads;
  o.cache = engine::atlas::FolderCache(cache);
  return o;
}

fs::path ScratchFolder(const char* name) {
  fs::path p =
      fs::temp_directory_path() / ("stoker_atlas_bench_" + std::to_string(getpid())) / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

void Report(benchmark::State& state, const engine::AtlasBuildStats& s) {
  state.counters["read_ms"] = s.readMs;
  state.counters["raster_ms"] = s.rasterMs;
  state.counters["pack_ms"] = s.packMs;
  state.counters["cache_ms"] = s.cacheMs;
  state.counters["threads"] = s.threads;
  state.counters["files"] = s.files;
}

void BM_AtlasColdBuild(benchmark::State& state) {
  const engine::AtlasOptions o = GameArt(static_cast<int>(state.range(0)));
  engine::AtlasBuildStats last;
  for (auto _ : state) {
    auto atlas = engine::TextureAtlas::Build(o);
    last = atlas->BuildStats();
    benchmark::DoNotOptimize(atlas.get());
  }
  Report(state, last);
}
// 0: as many threads as the game takes on this machine; 1: serial.
BENCHMARK(BM_AtlasColdBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AtlasColdBuildWritingTheCache(benchmark::State& state) {
  const fs::path cache = ScratchFolder("cold");
  const engine::AtlasOptions o = GameArt(0, cache);
  engine::AtlasBuildStats last;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(cache);
    state.ResumeTiming();
    auto atlas = engine::TextureAtlas::Build(o);
    last = atlas->BuildStats();
    if (!last.cacheWritten) state.SkipWithError("the cache was not written");
  }
  Report(state, last);
  fs::remove_all(cache.parent_path());
}
BENCHMARK(BM_AtlasColdBuildWritingTheCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AtlasWarmBuild(benchmark::State& state) {
  const fs::path cache = ScratchFolder("warm");
  const engine::AtlasOptions o = GameArt(0, cache);
  engine::TextureAtlas::Build(o);
  engine::AtlasBuildStats last;
  for (auto _ : state) {
    auto atlas = engine::TextureAtlas::Build(o);
    last = atlas->BuildStats();
    if (!last.fromCache) state.SkipWithError("the cache was not used");
  }
  Report(state, last);
  fs::remove_all(cache.parent_path());
}
BENCHMARK(BM_AtlasWarmBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- first builds in fresh processes ------------------------------------------------------

// Child mode: `atlas_bench --first-build <threads> <cache folder or -> <result file>`.
int FirstBuild(char** argv) {
  const int threads = std::atoi(argv[2]);
  const std::string cache = argv[3];
  auto atlas =
      engine::TextureAtlas::Build(GameArt(threads, cache == "-" ? fs::path() : fs::path(cache)));
  const engine::AtlasBuildStats& s = atlas->BuildStats();
  std::ofstream(argv[4]) << s.totalMs << " " << s.fromCache << " " << s.cacheWritten << "\n";
  return 0;
}

// Runs this binary in child mode and returns the build's milliseconds (negative on failure).
double RunChild(int threads, const std::string& cache, const fs::path& result) {
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string t = std::to_string(threads), out = result.string();
  std::vector<char*> args = {self.data(), const_cast<char*>("--first-build"),
                             t.data(),    const_cast<char*>(cache.c_str()),
                             out.data(),  nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  double ms = -1;
  std::ifstream(result) >> ms;
  return ms;
}

void FirstBuilds() {
  const fs::path scratch = ScratchFolder("first");
  const fs::path result = scratch / "result.txt";
  const std::string cache = (scratch / "cache").string();
  struct Kind {
    const char* what;
    int threads;
    bool useCache, keepCache;
  };
  std::printf("First build in a fresh process (median of 5):\n");
  for (Kind k :
       {Kind{"cold, machine's threads", 0, false, false}, Kind{"cold, one thread", 1, false, false},
        Kind{"cold, writing the cache", 0, true, false},
        Kind{"warm, from the cache", 0, true, true}}) {
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
      if (!k.keepCache) fs::remove_all(cache);
      ms.push_back(RunChild(k.threads, k.useCache ? cache : "-", result));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("  %-26s %7.1f ms  (min %.1f, max %.1f)\n", k.what, ms[2], ms[0], ms[4]);
  }
  std::fflush(stdout);
  fs::remove_all(scratch.parent_path());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--first-build") == 0) return FirstBuild(argv);
  FirstBuilds();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
