// Mixing 16 pitched, looping voices. Reported as how many times faster than real time the
// mix runs; the share of one core is its inverse. Goal: under 2% (x_realtime above 50).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/audio/audio.h"

namespace {

void BM_Mix16Voices(benchmark::State& state) {
  engine::Runtime rt({.headless = true});
  auto* audio = rt.AddSystem(std::make_unique<engine::AudioSystem>(false));
  std::vector<float> s(engine::AudioClip::kRate * 2 * 2);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.2f * std::sin(static_cast<float>(i) * 0.01f);
  auto clip = engine::AudioClip::FromSamples("tone", s);
  for (int i = 0; i < 16; ++i) {
    auto* src = engine::CreateObject("S")->AddComponent<engine::AudioSource>();
    src->clip = clip;
    src->loop = true;
    src->pitch = 0.8f + 0.03f * i;
    src->Play();
  }
  constexpr int kFrames = 1024;
  std::vector<float> out(kFrames * 2);
  for (auto _ : state) {
    audio->Mix(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  // Seconds of sound mixed per second of CPU; the share of a core is its inverse.
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(kFrames) / engine::AudioClip::kRate,
                         benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Mix16Voices);

}  // namespace

BENCHMARK_MAIN();
