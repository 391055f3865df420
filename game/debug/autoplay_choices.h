#pragma once
// The bot's own dice: whether it takes a continue offer, goes home after a game over, looks
// into the options or the credits, which item it buys, where it leaves a slider. A small
// generator of its own (splitmix64), so that its choices replay from the seed and the bot's
// rolls never shift the game's own random sequence.
#include <cstdint>

namespace game {

class AutoplayChoices {
 public:
  explicit AutoplayChoices(std::uint64_t seed = 0) : state_(seed) {}

  // The seed for this run's bot: taken from --seed when it was given (so different seeds play
  // differently and the same seed replays), else a fixed one.
  static std::uint64_t SeedForThisRun();

  // True with probability `p` (0 never, 1 always).
  bool Chance(float p);
  // Uniform in 0..count-1; 0 for a count below 1.
  int Pick(int count);
  // Uniform in [lo, hi).
  float Between(float lo, float hi);

 private:
  std::uint64_t Next();

  std::uint64_t state_;
};

}  // namespace game
