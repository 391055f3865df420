// The soak: the real game, headless on its fixed clock, with the autoplay bot playing run
// after run for hours of game time. It watches three things that only a long run shows:
//   - resident memory (RSS) after warm-up against the end of the run,
//   - every pool's size over time: a pool may grow to the busiest moment of play, but one
//     that still grows in the second half of the run is a leak in disguise,
//   - the longest frame's logic, as the main thread's CPU time (so a machine busy with other
//     work cannot fail it; frames the thread was switched out of part-way are counted apart)
//     and, for the record, its wall time; a frame over the limit prints where its time went.
// It prints a table of samples and the three figures; with --check it exits 1 when one of
// them is out of bounds.
//   soak [--minutes M] [--warmup-minutes W] [--check] [--max-growth-mb MB] [--max-frame-ms MS]
// --max-frame-ms 0 reports the longest frame without judging it (debug builds, CI).
#include <fmt/format.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_setup.h"
#include "engine/backend/backend.h"
#include "engine/core/app_identity.h"
#include "engine/core/launch_options.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/platform/files.h"
#include "engine/render/sprites.h"
#include "game/frame/data_enums.h"
#include "game/pool/pool_controller.h"
#include "game/scenes/game_systems.h"
#include "game/world/run_stats.h"

namespace {

struct Settings {
  double minutes = 600.0;
  double warmupMinutes = -1.0;  // below 0: a sixth of the run, at least five minutes
  bool check = false;
  double maxGrowthMb = 4.0;
  double maxFrameMs = 1.0;
};

bool ParseNumber(std::string_view s, double& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && out >= 0.0;
}

bool ParseArgs(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto number = [&](double& out) { return i + 1 < argc && ParseNumber(argv[++i], out); };
    bool ok = true;
    if (a == "--minutes")
      ok = number(s.minutes) && s.minutes > 0.0;
    else if (a == "--warmup-minutes")
      ok = number(s.warmupMinutes);
    else if (a == "--max-growth-mb")
      ok = number(s.maxGrowthMb);
    else if (a == "--max-frame-ms")
      ok = number(s.maxFrameMs);
    else if (a == "--check")
      s.check = true;
    else
      ok = false;
    if (!ok) {
      std::fprintf(stderr,
                   "soak: bad argument '%s'\nusage: soak [--minutes M] [--warmup-minutes W] "
                   "[--check] [--max-growth-mb MB] [--max-frame-ms MS]\n",
                   argv[i]);
      return false;
    }
  }
  if (s.warmupMinutes < 0.0) s.warmupMinutes = std::max(5.0, s.minutes / 6.0);
  if (s.warmupMinutes >= s.minutes) {
    std::fprintf(stderr, "soak: the warm-up must end before the run does\n");
    return false;
  }
  return true;
}

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

// The scheduler's own count of the thread's running time, to the nanosecond. (getrusage's
// figure is sampled at the timer tick on many kernels: a frame that happens to straddle a tick
// is charged the whole 4 ms of it.)
// The POSIX time record clock_gettime fills.
template <class Record>
Record RecordOf(int (*)(clockid_t, Record*));
using TimeRecord = decltype(RecordOf(&::clock_gettime));

double ThreadCpuSeconds() {
  TimeRecord t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
// What the kernel did to the thread besides running it: page faults and switches it did not
// ask for. A slow frame that shows them was slowed by the machine, not by the game.
struct KernelCounts {
  long faults = 0;
  long switches = 0;
};
KernelCounts ThreadKernelCounts() {
  struct rusage u {};
  ::getrusage(RUSAGE_THREAD, &u);
  return {u.ru_minflt + u.ru_majflt, u.ru_nivcsw};
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Every object and particle pool by name, with its current size.
std::map<std::string, std::size_t> PoolSizes() {
  std::map<std::string, std::size_t> sizes;
  game::PoolController* p = game::PoolController::Instance();
  if (!p) return sizes;
  for (game::PoolType t : game::EnumValues<game::PoolType>())
    if (const game::PoolData* d = p->Pool(t))
      sizes[std::string(game::EnumName(t))] = d->PooledObjectList.size();
  for (game::PoolParticleType t : game::EnumValues<game::PoolParticleType>())
    if (const game::PoolParticleData* d = p->ParticlePool(t))
      sizes["particles " + std::string(game::EnumName(t))] = d->ParticleSystemList.size();
  return sizes;
}

std::size_t Total(const std::map<std::string, std::size_t>& sizes) {
  std::size_t n = 0;
  for (const auto& [name, size] : sizes) n += size;
  return n;
}

// The parts of a frame that took any time, longest first, with the slowest system.
std::string PhaseLine(const engine::Runtime::FrameTimes& t) {
  using Phase = engine::Runtime::FramePhase;
  std::vector<std::pair<double, Phase>> parts;
  for (int p = 0; p < static_cast<int>(Phase::Count); ++p)
    if (t.ms[p] >= 0.01) parts.emplace_back(t.ms[p], static_cast<Phase>(p));
  std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a > b; });
  std::string line;
  for (const auto& [ms, phase] : parts)
    line += fmt::format("{}{} {:.3f} ms", line.empty() ? "" : ", ",
                        engine::Runtime::FramePhaseName(phase), ms);
  if (t.slowestSystemMs >= 0.01)
    line += fmt::format("; slowest system {} {:.3f} ms", t.slowestSystem, t.slowestSystemMs);
  if (t.slowestComponentMs >= 0.01)
    line += fmt::format("; slowest component {}::{} {:.3f} ms", t.slowestComponent,
                        t.slowestComponentHook, t.slowestComponentMs);
  return line.empty() ? "nothing measurable" : line;
}

struct Sample {
  double gameMinutes = 0.0;
  double rssMb = 0.0;
  std::size_t pooled = 0;
  std::size_t components = 0;
  int bodies = 0;
  int runs = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!ParseArgs(argc, argv, settings)) return 2;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // the table shows as the soak goes, even piped

  std::string pattern = (std::filesystem::temp_directory_path() / "stoker-soak-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("soak: mkdtemp");
    return 2;
  }
  const std::filesystem::path folder = pattern;
  std::string error;
  if (!engine::SetDataFolder(folder, &error)) {
    std::fprintf(stderr, "soak: %s\n", error.c_str());
    return 2;
  }
  engine::SetLogEchoLevel(engine::LogLevel::Error);
  engine::SetAppIdentity(game::GameIdentity());
  game::NameGameDataFiles();

  int failures = 0;
  {
    engine::LaunchOptions o;
    o.headless = true;
    o.autoplay = true;
    o.seed = 11;
    o.dataDir = folder.string();
    engine::Sprites::SetPixelsFromCache(true);
    std::unique_ptr<engine::Backend> backend = engine::Backend::Create({.headless = true}, &error);
    if (!backend) {
      std::fprintf(stderr, "soak: %s\n", error.c_str());
      return 2;
    }
    engine::Runtime runtime({.headless = true});
    runtime.SetFrameTiming(true);
    engine::SetLaunchOptions(o);
    backend->Install(runtime);
    engine::Sprites::ReleasePixels();
    app::InstallGameSystems(runtime, o);
    auto startup = app::StartGame(runtime, o);
    if (!startup) {
      std::fprintf(stderr, "soak: the game did not start\n");
      return 2;
    }

    const double step = runtime.Options().fixedFrameSeconds;
    const auto frames = static_cast<std::int64_t>(settings.minutes * 60.0 / step + 0.5);
    const auto warmupFrames = static_cast<std::int64_t>(settings.warmupMinutes * 60.0 / step);
    const auto sampleEvery = static_cast<std::int64_t>(60.0 / step);  // a game minute
    const std::int64_t printEvery = std::max<std::int64_t>(1, frames / sampleEvery / 12);

    std::vector<Sample> samples;
    std::map<std::string, std::size_t> warmPools, lastPools;
    std::map<std::string, double> lastGrewAt;  // game minute of each pool's latest growth
    double warmRss = 0.0;
    double longestCpu = 0.0, longestWall = 0.0;
    std::int64_t longestCpuFrame = -1;
    // Frames the thread was switched out of part-way (another program took the core): its
    // caches were that program's when it came back, so their CPU time is partly the machine's.
    // They are kept apart and not judged; the game is the same every run, so a frame that is
    // slow of itself shows up unswitched in the next run.
    double longestSwitchedCpu = 0.0;
    std::int64_t longestSwitchedFrame = -1, switchedFrames = 0;
    engine::Runtime::FrameTimes longestTimes;
    int slowFramesLogged = 0;
    constexpr int kSlowFramesLogged = 20;
    const double startWall = WallSeconds();
    std::printf("%10s %9s %8s %11s %7s %6s\n", "game min", "RSS MB", "pooled", "components",
                "bodies", "runs");
    for (std::int64_t i = 0; i < frames; ++i) {
      const KernelCounts kernel0 = ThreadKernelCounts();
      const double cpu0 = ThreadCpuSeconds(), wall0 = WallSeconds();
      runtime.Frame();
      const double cpu = ThreadCpuSeconds() - cpu0, wall = WallSeconds() - wall0;
      const KernelCounts kernel1 = ThreadKernelCounts();
      // Start-up frames build the scenes; they are loading, not play.
      if (i >= warmupFrames) {
        const bool switched = kernel1.switches > kernel0.switches;
        if (switched) {
          ++switchedFrames;
          if (cpu > longestSwitchedCpu) {
            longestSwitchedCpu = cpu;
            longestSwitchedFrame = i;
          }
        } else if (cpu > longestCpu) {
          longestCpu = cpu;
          longestCpuFrame = i;
          longestTimes = runtime.LastFrameTimes();
        }
        // A frame over the limit says where its time went, the first few times.
        if (settings.maxFrameMs > 0.0 && cpu * 1e3 > settings.maxFrameMs &&
            slowFramesLogged < kSlowFramesLogged) {
          ++slowFramesLogged;
          std::printf(
              "slow frame %lld (game minute %.1f): %.3f ms of logic; %s; %ld page faults, "
              "switched out %ld times\n",
              static_cast<long long>(i), static_cast<double>(i) * step / 60.0, cpu * 1e3,
              PhaseLine(runtime.LastFrameTimes()).c_str(), kernel1.faults - kernel0.faults,
              kernel1.switches - kernel0.switches);
        }
        longestWall = std::max(longestWall, wall);
      }
      if (i == warmupFrames) {
        warmRss = ResidentMb();
        warmPools = PoolSizes();
      }
      if ((i + 1) % sampleEvery == 0 || i + 1 == frames) {
        Sample s;
        s.gameMinutes = static_cast<double>(i + 1) * step / 60.0;
        s.rssMb = ResidentMb();
        const std::map<std::string, std::size_t> pools = PoolSizes();
        for (const auto& [name, size] : pools)
          if (size > (lastPools.count(name) ? lastPools.at(name) : 0))
            lastGrewAt[name] = s.gameMinutes;
        lastPools = pools;
        s.pooled = Total(pools);
        s.components = runtime.ComponentCount();
        if (auto* physics = engine::PhysicsSystem::Get()) s.bodies = physics->BodyCount();
        s.runs = game::RunStats::Get().runs;
        samples.push_back(s);
        if (samples.size() % static_cast<std::size_t>(printEvery) == 0 || i + 1 == frames)
          std::printf("%10.1f %9.1f %8zu %11zu %7d %6d\n", s.gameMinutes, s.rssMb, s.pooled,
                      s.components, s.bodies, s.runs);
      }
    }
    const double wallTotal = WallSeconds() - startWall;
    const Sample& end = samples.back();
    const std::map<std::string, std::size_t> endPools = PoolSizes();

    std::printf("\n%.0f game minutes in %.1f s of wall time (%.0fx real time), %d runs played\n",
                settings.minutes, wallTotal, settings.minutes * 60.0 / wallTotal, end.runs);
    const double growth = end.rssMb - warmRss;
    std::printf(
        "memory: %.1f MB resident after %.0f minutes of warm-up, %.1f MB at the end "
        "(%+.2f MB)\n",
        warmRss, settings.warmupMinutes, end.rssMb, growth);
    // A pool that may grow does so up to the busiest moment of play; it has stopped when the
    // whole second half of the run never needed more.
    const double settledBy = std::max(settings.warmupMinutes, settings.minutes / 2.0);
    std::printf(
        "pools after warm-up -> at the end (last growth; none allowed after minute "
        "%.0f):\n",
        settledBy);
    std::vector<std::string> grown;
    for (const auto& [name, size] : endPools) {
      const std::size_t before = warmPools.count(name) ? warmPools.at(name) : 0;
      const double grewAt = lastGrewAt.count(name) ? lastGrewAt.at(name) : 0.0;
      std::printf("  %-28s %5zu -> %5zu   minute %6.0f%s\n", name.c_str(), before, size, grewAt,
                  grewAt > settledBy ? "  (still growing)" : "");
      if (grewAt > settledBy) grown.push_back(name);
    }
    std::printf(
        "longest frame after warm-up: %.3f ms of logic (main-thread CPU, frame %lld), "
        "%.3f ms wall\n",
        longestCpu * 1e3, static_cast<long long>(longestCpuFrame), longestWall * 1e3);

    std::printf("  its parts: %s\n", PhaseLine(longestTimes).c_str());
    std::printf(
        "frames the thread was switched out of part-way: %lld, the longest %.3f ms of logic "
        "(frame %lld; not judged)\n",
        static_cast<long long>(switchedFrames), longestSwitchedCpu * 1e3,
        static_cast<long long>(longestSwitchedFrame));

    if (game::PoolController::Instance() == nullptr || end.runs == 0) {
      std::printf("FAIL: the bot never played a run\n");
      ++failures;
    }
    if (settings.check) {
      if (growth > settings.maxGrowthMb) {
        std::printf("FAIL: resident memory grew by %.2f MB after warm-up (at most %.2f)\n", growth,
                    settings.maxGrowthMb);
        ++failures;
      }
      if (!grown.empty()) {
        std::printf("FAIL: %zu pool(s) still grew in the second half of the run\n", grown.size());
        ++failures;
      }
      if (settings.maxFrameMs > 0.0 && longestCpu * 1e3 > settings.maxFrameMs) {
        std::printf("FAIL: a frame's logic took %.3f ms (at most %.3f)\n", longestCpu * 1e3,
                    settings.maxFrameMs);
        ++failures;
      }
      if (failures == 0) std::printf("soak passed\n");
    }
    std::fflush(stdout);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return failures == 0 ? 0 : 1;
}
