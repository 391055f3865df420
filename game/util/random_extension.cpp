#include "game/util/random_extension.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace game {
namespace {

// Ascending with NaN first, a strict weak order even for NaN weights (plain < is not, and
// sorting with it is undefined).
bool WeightBefore(float a, float b) {
  return (std::isnan(a) && !std::isnan(b)) || a < b;
}

}  // namespace

bool RandomExtension::WeightedBool(float truePercentage) {
  if (truePercentage <= 0.f) return false;
  return engine::Random::Value() <= truePercentage;
}

int RandomExtension::WeightedFloatsSingleRoll(std::span<const float> weights) {
  float roll = engine::Random::Value();
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (roll <= weights[i]) return static_cast<int>(i);
    roll -= weights[i];
  }
  return 0;
}

int RandomExtension::WeightedFloatsMultipleRolls(std::span<const float> weights) {
  for (std::size_t i = weights.size(); i-- > 0;) {
    if (weights[i] > 0.f && engine::Random::Value() <= weights[i]) return static_cast<int>(i);
  }
  return 0;
}

int RandomExtension::FitnessProportionateSelection(std::span<const float> weights) {
  float total = 0.f;
  for (float w : weights) total += w;
  float target = total * engine::Random::Value();
  int lastPositive = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    target -= weights[i];
    if (target <= 0.f) return static_cast<int>(i);
    if (weights[i] > 0.f) lastPositive = static_cast<int>(i);
  }
  // Only float rounding gets here with non-negative weights (a roll at or next to 1 leaves
  // a crumb of the total): the wheel's last slot is the last entry that has any weight.
  return lastPositive;
}

int RandomExtension::RoundRobinTournamentSelection(std::span<const float> weights, float alpha) {
  if (weights.empty()) return 0;
  // Reused between calls, so a choice allocates only when the list grows.
  static std::vector<std::pair<float, int>> ranked;
  ranked.clear();
  for (std::size_t i = 0; i < weights.size(); ++i)
    ranked.emplace_back(weights[i], static_cast<int>(i));
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return WeightBefore(a.first, b.first); });
  std::reverse(ranked.begin(), ranked.end());
  for (const auto& [weight, index] : ranked) {
    if (engine::Random::Value() > alpha) return index;
  }
  return ranked.back().second;
}

}  // namespace game
