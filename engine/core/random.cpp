/*
 * Draws come from one 64-bit Mersenne Twister, seeded on first use, unless a source is installed
 * to answer instead. Value and Index look for the source first, so scripted draws neither seed nor
 * advance the generator.
 */
#include "engine/core/random.h"

#include <random>

namespace engine {
namespace {

struct RandomState {
  std::mt19937_64 generator;
  bool seeded = false;
  Random::Source* source = nullptr;
};

RandomState& State() {
  static RandomState state;
  return state;
}

std::mt19937_64& Generator() {
  auto& s = State();
  if (!s.seeded) {
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device()};
    s.generator.seed(seq);
    s.seeded = true;
  }
  return s.generator;
}

// UnitFromBits relies on the full 64-bit range.
static_assert(std::mt19937_64::min() == 0 && std::mt19937_64::max() == ~std::uint64_t{0});

}  // namespace

float Random::UnitFromBits(std::uint64_t bits) {
  constexpr float kMax24 = 16777215.f;  // 2^24 - 1, exact in a float
  return static_cast<float>(bits >> 40) / kMax24;
}

float Random::Value() {
  if (auto* s = State().source) return s->Value();
  return UnitFromBits(Generator()());
}

int Random::Index(int count) {
  if (count < 1) return 0;
  if (auto* s = State().source) return s->Index(count);
  auto& g = Generator();
  const auto n = static_cast<std::uint64_t>(count);
  // Outputs below `threshold` would favour the low indices; draw again (rarely needed).
  const std::uint64_t threshold = (0 - n) % n;
  // For a count of 3 the threshold is 2^64 mod 3 = 1: only an output of 0 is redrawn, which leaves
  // a multiple of 3 outputs.
  std::uint64_t r = g();
  while (r < threshold) r = g();
  return static_cast<int>(r % n);
}

void Random::Seed(std::uint64_t seed) {
  auto& s = State();
  s.generator.seed(seed);
  // Keeps the first draw from replacing this seed with entropy.
  s.seeded = true;
}

void Random::SetSource(Source* source) {
  State().source = source;
}

}  // namespace engine
