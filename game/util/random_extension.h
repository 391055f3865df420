#pragma once
// Weighted random choices over a sequence of float weights, each a different rule, and a
// uniform pick from an enumeration. Every draw goes through engine::Random, and each rule
// makes a fixed, documented number of draws. Weights come as any contiguous sequence
// (std::array, C array, std::vector); the result is an index into it. Main thread only.
#include <array>
#include <span>

#include "engine/core/random.h"

namespace game {

// Lists the declared members of an enumeration, ascending by value, for
// UniformDistributionEnum. Specialise it next to the enumeration:
//   template <> struct game::EnumMembers<Enemy::EnemyType> {
//     static constexpr std::array kValues{Enemy::EnemyType::Regular, ...};
//   };
template <class T>
struct EnumMembers;

class RandomExtension {
 public:
  RandomExtension() = delete;

  // True with chance `truePercentage` on a 0..1 scale. At or below 0 it is false and draws
  // nothing; at 1 or more it is always true (one draw is still made).
  static bool WeightedBool(float truePercentage);

  // One roll walked through the weights as probabilities meant to sum to 1: the first entry
  // whose weight covers what is left of the roll. 0 when the weights fall short of the roll.
  static int WeightedFloatsSingleRoll(std::span<const float> weights);

  // Each weight is an independent chance for its entry, tried from the last entry to the
  // first with a fresh roll each; entries at or below 0 are passed over without a draw.
  // 0 when none comes up.
  static int WeightedFloatsMultipleRolls(std::span<const float> weights);

  // Roulette wheel: entry i with chance w[i] / total, exactly one draw. All-zero weights and
  // empty input give 0; an entry of weight 0 after the first is never chosen.
  static int FitnessProportionateSelection(std::span<const float> weights);

  // The weights only rank the entries: heaviest first (ties: higher index first), each
  // passed over with chance `alpha`; the lightest when all are passed over. At most one draw
  // per entry. Empty input gives 0 without a draw.
  static int RoundRobinTournamentSelection(std::span<const float> weights, float alpha);

  // A uniformly chosen member of T, one index draw over EnumMembers<T>::kValues.
  template <class T>
  static T UniformDistributionEnum() {
    const auto& members = EnumMembers<T>::kValues;
    static_assert(std::size(EnumMembers<T>::kValues) > 0, "an enumeration needs members");
    return members[engine::Random::Index(static_cast<int>(std::size(members)))];
  }
};

}  // namespace game
