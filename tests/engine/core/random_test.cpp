/*
 * Pins down the generator behind Random's static calls: how 64-bit words map to floats from 0 to
 * 1, which ranges the draws keep to, how Seed restarts the sequence, and how a Source replaces it.
 * The generator and the installed source are shared by all callers, so tests that depend on
 * particular draws seed first, and the test that installs a source takes it out again.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

using engine::Random;

namespace {

TEST(RandomTest, UnitMappingReachesBothEndsExactlyAndKeepsOrder) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(Random::UnitFromBits(0), 0.f);
  EXPECT_EQ(Random::UnitFromBits(kMax), 1.f);
  // Bits below the top 24 do not matter, so values next to the ends still map onto them.
  EXPECT_EQ(Random::UnitFromBits((std::uint64_t{1} << 40) - 1), 0.f);
  EXPECT_EQ(Random::UnitFromBits(kMax - ((std::uint64_t{1} << 40) - 1)), 1.f);
  float previous = -1.f;
  // Neighbouring values at both ends plus the midpoint: the strict comparison fails if two
  // adjacent 24-bit values round to the same float.
  for (std::uint64_t top : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{1} << 23,
                            (std::uint64_t{1} << 24) - 2, (std::uint64_t{1} << 24) - 1}) {
    float v = Random::UnitFromBits(top << 40);
    EXPECT_GT(v, previous);
    EXPECT_LE(v, 1.f);
    previous = v;
  }
}

TEST(RandomTest, DrawsStayInTheirRangesAndCoverThem) {
  Random::Seed(7);
  std::array<int, 5> hits{};
  for (int i = 0; i < 20000; ++i) {
    float v = Random::Value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
    int k = Random::Index(5);
    // These must stop the test, not just record a failure, because k indexes hits, which has five
    // slots.
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 5);
    ++hits[k];
  }
  // Uniform within a loose margin (fixed seed, so this never flickers).
  for (int h : hits) EXPECT_NEAR(h, 4000, 300);
  EXPECT_EQ(Random::Index(1), 0);
}

TEST(RandomTest, SeedRepeatsTheSequenceAndEmptyCountsDrawNothing) {
  Random::Seed(42);
  std::vector<float> first;
  for (int i = 0; i < 8; ++i) {
    first.push_back(Random::Value());
    // Values up to 999 are exact in a float, so the two sequences can be compared for equality.
    first.push_back(static_cast<float>(Random::Index(1000)));
  }
  Random::Seed(42);
  // Counts below one return 0 without consuming the generator.
  EXPECT_EQ(Random::Index(0), 0);
  EXPECT_EQ(Random::Index(-3), 0);
  std::vector<float> second;
  for (int i = 0; i < 8; ++i) {
    second.push_back(Random::Value());
    second.push_back(static_cast<float>(Random::Index(1000)));
  }
  EXPECT_EQ(first, second);

  Random::Seed(43);
  EXPECT_NE(Random::Value(), first[0]);
}

TEST(RandomTest, ASourceTakesOverEveryDrawUntilReset) {
  struct Fixed : Random::Source {
    float Value() override { return 0.25f; }
    // The result depends on count, which shows that the argument reaches the source: 9 gives 8. A
    // count of 0 would give -1 here, so the 0 expected below cannot come from this method.
    int Index(int count) override { return count - 1; }
  } fixed;
  Random::SetSource(&fixed);
  EXPECT_EQ(Random::Value(), 0.25f);
  EXPECT_EQ(Random::Index(9), 8);
  EXPECT_EQ(Random::Index(0), 0);  // the guard holds before any source is asked
  // fixed is a local, so it must be uninstalled before it goes out of scope.
  Random::SetSource(nullptr);
  Random::Seed(1);
  float a = Random::Value();
  Random::Seed(1);
  EXPECT_EQ(Random::Value(), a);
}

}  // namespace
