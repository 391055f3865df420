#include "game/debug/autoplay_choices.h"

#include "engine/core/launch_options.h"

namespace game {

std::uint64_t AutoplayChoices::SeedForThisRun() {
  const engine::LaunchOptions& options = engine::CurrentLaunchOptions();
  // Mixed, so that --seed 1 and --seed 2 do not start on neighbouring states.
  if (options.seed) return *options.seed * 0x9E3779B97F4A7C15ull + 0x5707;
  // No --seed: the game's own draws already make every run differ. The bot's dice start
  // from a fixed state, so that it never takes a draw from the game's source (that would
  // shift everything the game rolls afterwards).
  return 0x5707;
}

std::uint64_t AutoplayChoices::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

bool AutoplayChoices::Chance(float p) {
  if (p <= 0.f) return false;
  if (p >= 1.f) return true;
  return Between(0.f, 1.f) < p;
}

int AutoplayChoices::Pick(int count) {
  if (count < 1) return 0;
  return static_cast<int>(Next() % static_cast<std::uint64_t>(count));
}

float AutoplayChoices::Between(float lo, float hi) {
  const float unit = static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24);
  return lo + (hi - lo) * unit;
}

}  // namespace game
