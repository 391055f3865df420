// One headless frame of the engine core under a busy but ordinary load: 1,000 running tweens
// (moves, punches and looping two-leg sequences), 1,000 routines waiting out a long
// WaitForSeconds and 1,000 routines resuming every frame. Goals: no heap allocation per frame,
// and well under 0.1 ms per frame. The tween-only and routine-only cases show which side a
// regression is on.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "engine/core/runtime.h"
#include "engine/tween/tweens.h"

namespace {

constexpr int kTweens = 1000;
constexpr int kRoutines = 1000;    // of each kind
constexpr int kRoutineHosts = 20;  // components carrying them

struct Ticker : engine::Component {
  int ticks = 0;
  engine::Routine Sleep() { co_await engine::WaitForSeconds{1.0e6f}; }
  engine::Routine EveryFrame() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
};

// 600 endless yoyo moves, 200 endless punches, 100 endless sequences of two scale legs.
void AddTweens(engine::Runtime& rt) {
  using engine::Tweens;
  int made = 0;
  for (int i = 0; made < kTweens; ++i) {
    engine::GameObject* o = rt.CreateObject("Tweened " + std::to_string(i));
    engine::Transform& t = o->transform();
    const float d = 0.5f + 0.1f * static_cast<float>(i % 7);
    if (i < 600) {
      Tweens::LocalMove(t, {static_cast<float>(i % 13), 1.f, 0.f}, d)
          .SetLoops(-1, engine::LoopType::Yoyo);
      made += 1;
    } else if (i < 800) {
      Tweens::PunchScale(t, {0.2f, 0.2f, 0.f}, d).SetLoops(-1);
      made += 1;
    } else {
      engine::Sequence s = Tweens::Sequence();
      s.Append(Tweens::Scale(t, 1.04f, d).SetEase(engine::Ease::OutSine))
          .Append(Tweens::Scale(t, 1.f, d).SetEase(engine::Ease::OutSine))
          .AppendInterval(0.2f)
          .SetLoops(-1);
      made += 2;
    }
  }
}

void AddRoutines(engine::Runtime& rt) {
  for (int h = 0; h < kRoutineHosts; ++h) {
    auto* ticker = rt.CreateObject("Routines " + std::to_string(h))->AddComponent<Ticker>();
    for (int i = 0; i < kRoutines / kRoutineHosts; ++i) {
      ticker->StartRoutine(ticker->Sleep());
      ticker->StartRoutine(ticker->EveryFrame());
    }
  }
}

void RunFrames(benchmark::State& state, bool tweens, bool routines) {
  engine::Runtime rt({.headless = true});
  auto* system = rt.AddSystem(std::make_unique<engine::TweenSystem>());
  if (tweens) AddTweens(rt);
  if (routines) AddRoutines(rt);
  rt.RunFrames(10);  // first-frame work (Starts, first tween updates) stays out of the count
  const std::uint64_t allocs = bench::AllocationCount();
  for (auto _ : state) rt.Frame();
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - allocs) / frames;
  state.counters["top_level_tweens"] = system->ActiveCount();
  state.counters["routines"] = static_cast<double>(rt.Routines().RunningCount());
}

void BM_CoreFrame(benchmark::State& state) {
  RunFrames(state, true, true);
}
void BM_TweensOnly(benchmark::State& state) {
  RunFrames(state, true, false);
}
void BM_RoutinesOnly(benchmark::State& state) {
  RunFrames(state, false, true);
}

BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweensOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutinesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
