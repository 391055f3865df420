#pragma once
// The game's one random source: a single global uniform generator with the only two draws
// the game makes, a roll in the closed range [0, 1] and an index in 0..count-1. It starts
// from the system's entropy unless the app seeds it (--seed, for tests and replays).
// Main thread only; the state is shared by everything that draws.
#include <cstdint>

namespace engine {

class Random {
 public:
  // A stand-in for the generator, so a test can script exact rolls and count draws.
  class Source {
   public:
    virtual ~Source() = default;
    virtual float Value() = 0;
    virtual int Index(int count) = 0;  // only called with count >= 1
  };

  // A roll in [0, 1]; both ends can come up.
  static float Value();
  // Uniform in 0..count-1, without modulo bias. A count below 1 gives 0 and draws nothing.
  static int Index(int count);

  // Restarts the generator from `seed`: the same seed repeats the same sequence of draws.
  static void Seed(std::uint64_t seed);

  // Routes every draw to `source` until it is reset with nullptr. The caller keeps it alive.
  static void SetSource(Source* source);

  // The generator's raw output mapped onto [0, 1]: the top 24 bits over 2^24 - 1, so every
  // result is an exact float, 0 maps to 0 and the largest output to exactly 1.
  static float UnitFromBits(std::uint64_t bits);
};

}  // namespace engine
