/*
 * Checks the weighted selection rules, the weighted coin flip and the uniform enum pick. Most
 * tests install a scripted random source, so they can state both the chosen entry and how many
 * numbers were drawn to reach it. One test uses the seeded real generator instead and compares how
 * often each entry is hit with its share of the weights.
 */
#include "game/util/random_extension.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "tests/game/util/scripted_random.h"

using game::RandomExtension;
using testing_util::ScriptedRandom;

namespace {

enum class Rule { SingleRoll, MultipleRolls, Fitness, RoundRobin };

// One row of the selection table. The rolls are handed out in order, and alpha matters only to the
// round robin rule.
struct SelectionCase {
  std::string name;
  Rule rule;
  std::vector<float> weights;
  std::vector<float> rolls;
  int expected;
  int rollsDrawn;
  float alpha = 0.5f;
};

int Select(const SelectionCase& c) {
  switch (c.rule) {
    case Rule::SingleRoll:
      // A single roll is reduced by each weight in turn until it fits. With weights 0.2 and 0.3, a
      // roll of 0.3 passes the first and leaves 0.1, which fits the second. A roll equal to the
      // weight stays on that entry.
      return RandomExtension::WeightedFloatsSingleRoll(c.weights);
    case Rule::MultipleRolls:
      // Goes from the last entry to the first with a new roll for each chance above 0, and stops
      // at the first roll not above the chance. With 0.5 and 0.2, a roll of 0.5 misses entry 1 and
      // 0.4 then hits entry 0.
      return RandomExtension::WeightedFloatsMultipleRolls(c.weights);
    case Rule::Fitness:
      // The roll is first multiplied by the sum of the weights. For kCoalWeights, 0.5 becomes
      // 1.65; taking off the first weight leaves 0.65, which fits entry 1.
      return RandomExtension::FitnessProportionateSelection(c.weights);
    case Rule::RoundRobin:
      // Candidates come heaviest first, the higher index first among equals, and one is taken when
      // its roll is strictly above alpha. If all are passed over, the last candidate is the
      // result, hence the lowest index among the lightest.
      return RandomExtension::RoundRobinTournamentSelection(c.weights, c.alpha);
  }
  // Reached only by a value outside the four enumerators, and -1 matches no expected entry.
  return -1;
}

// Sums to 3.3. The two entries at the end have no weight and must not be picked.
const std::vector<float> kCoalWeights{1.f, 1.f, 0.5f, 0.5f, 0.15f, 0.15f, 0.f, 0.f};

TEST(RandomExtensionTest, SelectionRulesPickTheDocumentedEntryWithTheDocumentedDraws) {
  const std::vector<SelectionCase> cases = {
      {"single roll past the weights falls back to 0",
       Rule::SingleRoll,
       {0.2f, 0.3f},
       {0.9f},
       0,
       1},
      {"single roll walks on by subtracting", Rule::SingleRoll, {0.2f, 0.3f}, {0.3f}, 1, 1},
      {"single roll on a boundary stays", Rule::SingleRoll, {0.2f, 0.3f}, {0.2f}, 0, 1},
      {"single roll on nothing still rolls", Rule::SingleRoll, {}, {0.5f}, 0, 1},
      {"certain chances: the last wins", Rule::MultipleRolls, {1.f, 1.f}, {1.f}, 1, 1},
      {"zero chances draw nothing", Rule::MultipleRolls, {0.f, 0.f}, {}, 0, 0},
      {"misses walk back to the front", Rule::MultipleRolls, {0.5f, 0.2f}, {0.5f, 0.4f}, 0, 2},
      {"all miss falls back to 0", Rule::MultipleRolls, {0.5f, 0.2f}, {0.6f, 0.7f}, 0, 2},
      {"negative chance is skipped undrawn", Rule::MultipleRolls, {-1.f, 0.5f}, {0.9f}, 0, 1},
      {"all-zero wheel gives 0", Rule::Fitness, std::vector<float>(8, 0.f), {0.7f}, 0, 1},
      {"wheel middle", Rule::Fitness, kCoalWeights, {0.5f}, 1, 1},
      {"wheel near the top", Rule::Fitness, kCoalWeights, {0.99f}, 5, 1},
      // 3.3 minus its parts in float leaves a crumb above 0; the roll still lands on the
      // last weighted entry, not on entry 0.
      {"wheel at exactly 1", Rule::Fitness, kCoalWeights, {1.f}, 5, 1},
      {"roll 0 takes the first even weightless", Rule::Fitness, {0.f, 1.f}, {0.f}, 0, 1},
      {"empty wheel", Rule::Fitness, {}, {0.4f}, 0, 1},
      {"negative wheel", Rule::Fitness, {-1.f, -1.f}, {1.f}, 0, 1},
      {"heaviest tie: higher index first", Rule::RoundRobin, {5.f, 9.f, 9.f}, {0.9f}, 2, 1},
      {"second candidate", Rule::RoundRobin, {5.f, 9.f, 9.f}, {0.1f, 0.9f}, 1, 2},
      {"all passed over: the lightest",
       Rule::RoundRobin,
       {5.f, 9.f, 9.f},
       {0.1f, 0.2f, 0.3f},
       0,
       3},
      {"alpha 1 passes everything", Rule::RoundRobin, {5.f, 9.f, 9.f}, {1.f, 1.f, 1.f}, 0, 3, 1.f},
      {"negative alpha: the heaviest", Rule::RoundRobin, {5.f, 9.f, 2.f}, {0.f}, 1, 1, -0.1f},
      {"lightest tie: lowest index",
       Rule::RoundRobin,
       {3.f, 1.f, 3.f, 1.f},
       {0.f, 0.f, 0.f, 0.f},
       1,
       4,
       0.5f},
      {"single weight", Rule::RoundRobin, {4.f}, {0.1f}, 0, 1},
      {"no weights draws nothing", Rule::RoundRobin, {}, {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Created anew for each case, so unused rolls cannot leak into the next one.
    ScriptedRandom random(c.rolls);
    EXPECT_EQ(Select(c), c.expected);
    // Rolls left over raise no failure in the source, so this count is what catches a rule that
    // draws too few.
    EXPECT_EQ(random.rollsDrawn, c.rollsDrawn);
  }
}

TEST(RandomExtensionTest, WeightedBoolIsAChanceOnTheUnitScale) {
  struct Case {
    float truePercentage;
    std::vector<float> rolls;
    bool expected;
    int rollsDrawn;
  };
  // A chance of 0 or less answers false without a draw. Otherwise one roll is made and a roll
  // equal to the chance counts as true, so a chance of 1 holds even for a roll of 1.
  const std::vector<Case> cases = {
      {0.f, {}, false, 0},    {-1.f, {}, false, 0},    {1.f, {1.f}, true, 1},
      {1.5f, {1.f}, true, 1}, {0.3f, {0.3f}, true, 1}, {0.3f, {0.31f}, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.truePercentage);
    ScriptedRandom random(c.rolls);
    EXPECT_EQ(RandomExtension::WeightedBool(c.truePercentage), c.expected);
    EXPECT_EQ(random.rollsDrawn, c.rollsDrawn);
  }
}

TEST(RandomExtensionTest, RouletteWheelFollowsTheWeightsWithTheRealGenerator) {
  engine::Random::Seed(2024);
  // 66000 / 3.3 is 20000 draws per unit of weight, so the entries expect 20000, 10000 or 3000
  // hits. For the smallest, 6 percent is 180 hits, over three times its standard deviation of
  // about 53.
  constexpr int kDraws = 66000;
  std::array<int, 8> hits{};
  for (int i = 0; i < kDraws; ++i)
    ++hits[RandomExtension::FitnessProportionateSelection(kCoalWeights)];
  EXPECT_EQ(hits[6], 0);
  EXPECT_EQ(hits[7], 0);
  for (int i = 0; i < 6; ++i) {
    double expected = kDraws * kCoalWeights[i] / 3.3;
    EXPECT_NEAR(hits[i], expected, expected * 0.06) << "entry " << i;
  }
  // The same weights as a fixed-size array behave the same way.
  std::array<float, 3> fixed{0.f, 2.f, 0.f};
  for (int i = 0; i < 100; ++i) EXPECT_EQ(RandomExtension::FitnessProportionateSelection(fixed), 1);
}

// The values have gaps and do not start at 0, so an index mistaken for a value shows up: 2 would
// give Sweet instead of Bitter.
enum class Flavour { Sweet = 2, Sour = 5, Bitter = 9 };

}  // namespace

// A specialization cannot be declared inside the unnamed namespace, which is why that is closed
// and reopened around it. It has to come before the first use for Flavour.
template <>
struct game::EnumMembers<Flavour> {
  static constexpr std::array kValues{Flavour::Sweet, Flavour::Sour, Flavour::Bitter};
};

namespace {

TEST(RandomExtensionTest, UniformEnumDrawsOneIndexOverTheDeclaredMembers) {
  ScriptedRandom random({}, {2, 0});
  EXPECT_EQ(RandomExtension::UniformDistributionEnum<Flavour>(), Flavour::Bitter);
  EXPECT_EQ(random.lastCount, 3);
  EXPECT_EQ(RandomExtension::UniformDistributionEnum<Flavour>(), Flavour::Sweet);
  EXPECT_EQ(random.indicesDrawn, 2);
  EXPECT_EQ(random.rollsDrawn, 0);
}

}  // namespace
