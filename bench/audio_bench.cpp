// Mixing 16 pitched, looping voices, and streaming a music track (decode into the ring, then
// mix from it). Reported as how many times faster than real time the work runs; the share of
// one core is its inverse. Goals: mixing under 2% (x_realtime above 50), streaming one track
// under 1% (x_realtime above 100).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/asset_path.h"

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

// The game's first track as built, looping, fed and mixed a game frame's worth at a time.
void BM_StreamMusic(benchmark::State& state) {
  engine::Runtime rt({.headless = true});
  auto* audio = rt.AddSystem(std::make_unique<engine::AudioSystem>(false));
  auto clip = audio->LoadClip(engine::GeneratedAssetPath("audio/music_1.ogg").string());
  if (!clip) {
    state.SkipWithError("music_1.ogg is not built");
    return;
  }
  auto* src = engine::CreateObject("S")->AddComponent<engine::AudioSource>();
  src->clip = clip;
  src->loop = true;
  src->Play();
  constexpr int kFrames = 735;  // one frame at 60 fps
  std::vector<float> out(kFrames * 2);
  for (auto _ : state) {
    audio->Feed();
    audio->Mix(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(kFrames) / engine::AudioClip::kRate,
                         benchmark::Counter::kIsIterationInvariantRate);
  state.counters["underruns"] = static_cast<double>(audio->Underruns());
}
BENCHMARK(BM_StreamMusic);

}  // namespace

BENCHMARK_MAIN();
