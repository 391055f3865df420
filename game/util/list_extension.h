#pragma once
// Small in-place edits and random picks on lists. Each random pick makes exactly one index
// draw over the list's count (engine::Random); an empty list makes none and yields T's
// default. Main thread only.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/random.h"

namespace game {

class ListExtension {
 public:
  ListExtension() = delete;

  template <class T>
  static void AddToFront(std::vector<T>& list, T item) {
    list.insert(list.begin(), std::move(item));
  }

  // Only for 0 < index < count; any other index leaves the list as it is.
  template <class T>
  static void MoveItemAtIndexToFront(std::vector<T>& list, int index) {
    if (index <= 0 || static_cast<std::size_t>(index) >= list.size()) return;
    std::rotate(list.begin(), list.begin() + index, list.begin() + index + 1);
  }

  // Removes the last item; an empty list is left alone.
  template <class T>
  static void RemoveAtEnd(std::vector<T>& list) {
    if (!list.empty()) list.pop_back();
  }

  template <class T>
  static T GetRandomItem(const std::vector<T>& list) {
    if (list.empty()) return T{};
    return list[RandomPosition(list)];
  }

  template <class T>
  static T GetAndRemoveRandomItem(std::vector<T>& list) {
    if (list.empty()) return T{};
    auto position = list.begin() + RandomPosition(list);
    T item = std::move(*position);
    list.erase(position);
    return item;
  }

  // Removes an item at a random position and returns the position; 0 for an empty list.
  template <class T>
  static int GetIndexOfRemovedRandomItem(std::vector<T>& list) {
    if (list.empty()) return 0;
    int index = RandomPosition(list);
    list.erase(list.begin() + index);
    return index;
  }

  // Puts `itemToReplace` at a random position and returns what stood there. An empty list
  // stays empty and yields T's default.
  template <class T>
  static T GetAndReplaceRandomItem(std::vector<T>& list, T itemToReplace) {
    if (list.empty()) return T{};
    return std::exchange(list[RandomPosition(list)], std::move(itemToReplace));
  }

  // Ascending; NaN sorts first, as the lowest value.
  static void SortLowestToHighest(std::vector<float>& list);
  static void SortLowestToHighest(std::vector<int>& list);
  // The ascending sort, then the whole list reversed.
  static void SortHighestToLowest(std::vector<float>& list);
  static void SortHighestToLowest(std::vector<int>& list);

 private:
  template <class T>
  static int RandomPosition(const std::vector<T>& list) {
    return engine::Random::Index(static_cast<int>(list.size()));
  }
};

}  // namespace game
