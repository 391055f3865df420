#include "game/util/list_extension.h"

#include <cmath>

namespace game {

void ListExtension::SortLowestToHighest(std::vector<float>& list) {
  // Plain < is no strict weak order once a NaN is in the list; NaN goes first instead.
  std::sort(list.begin(), list.end(),
            [](float a, float b) { return (std::isnan(a) && !std::isnan(b)) || a < b; });
}

void ListExtension::SortLowestToHighest(std::vector<int>& list) {
  std::sort(list.begin(), list.end());
}

void ListExtension::SortHighestToLowest(std::vector<float>& list) {
  SortLowestToHighest(list);
  std::reverse(list.begin(), list.end());
}

void ListExtension::SortHighestToLowest(std::vector<int>& list) {
  SortLowestToHighest(list);
  std::reverse(list.begin(), list.end());
}

}  // namespace game
