/*
 * Checks the list helpers that edit a vector in place: adding and removing at the ends, moving an
 * item to the front, picking at random and sorting. The random helpers are driven by a scripted
 * source, so each pick is known beforehand and the number of draws can be checked. Empty lists and
 * indices out of range leave the list unchanged.
 */
#include "game/util/list_extension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/game/util/scripted_random.h"

using game::ListExtension;
using testing_util::ScriptedRandom;
using Strings = std::vector<std::string>;

namespace {

TEST(ListExtensionTest, FrontAndEndEdits) {
  Strings list{"b", "c"};
  ListExtension::AddToFront(list, std::string("a"));
  EXPECT_EQ(list, (Strings{"a", "b", "c"}));
  ListExtension::RemoveAtEnd(list);
  EXPECT_EQ(list, (Strings{"a", "b"}));

  Strings empty;
  ListExtension::RemoveAtEnd(empty);  // left alone rather than undefined
  EXPECT_TRUE(empty.empty());
}

TEST(ListExtensionTest, MoveToFrontOnlyForIndicesInsideTheListPastTheFirst) {
  struct Case {
    int index;
    Strings expected;
  };
  // The moved item is taken out and the others keep their order: index 2 gives c, a, b, d, where a
  // swap would give c, b, a, d. Index 4 equals the size and so is already outside.
  const std::vector<Case> cases = {
      {2, {"c", "a", "b", "d"}}, {3, {"d", "a", "b", "c"}},  {1, {"b", "a", "c", "d"}},
      {0, {"a", "b", "c", "d"}}, {-1, {"a", "b", "c", "d"}}, {4, {"a", "b", "c", "d"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    Strings list{"a", "b", "c", "d"};
    ListExtension::MoveItemAtIndexToFront(list, c.index);
    EXPECT_EQ(list, c.expected);
  }
}

TEST(ListExtensionTest, RandomPicksDrawOnceOverTheCountAndEditAtThatPosition) {
  // One scripted index for each of the four picks below, which work on the same list in turn.
  // Index 1 reads "b", 2 removes "c", 0 removes "a", and 1 then replaces "d". Reordering the calls
  // changes every later result.
  ScriptedRandom random({}, {1, 2, 0, 1});
  Strings list{"a", "b", "c", "d"};

  EXPECT_EQ(ListExtension::GetRandomItem(list), "b");
  EXPECT_EQ(random.lastCount, 4);
  EXPECT_EQ(list.size(), 4u);

  EXPECT_EQ(ListExtension::GetAndRemoveRandomItem(list), "c");
  EXPECT_EQ(list, (Strings{"a", "b", "d"}));

  EXPECT_EQ(ListExtension::GetIndexOfRemovedRandomItem(list), 0);
  // The count passed to the source is the list's size before the removal.
  EXPECT_EQ(random.lastCount, 3);
  EXPECT_EQ(list, (Strings{"b", "d"}));

  EXPECT_EQ(ListExtension::GetAndReplaceRandomItem(list, std::string("x")), "d");
  EXPECT_EQ(list, (Strings{"b", "x"}));
  EXPECT_EQ(random.indicesDrawn, 4);
  EXPECT_EQ(random.rollsDrawn, 0);
}

TEST(ListExtensionTest, RandomPicksOnAnEmptyListYieldTheDefaultWithoutDrawing) {
  // Nothing is scripted, so any draw would also fail inside the source itself.
  ScriptedRandom random;
  Strings empty;
  std::vector<int> none;
  EXPECT_EQ(ListExtension::GetRandomItem(empty), "");
  EXPECT_EQ(ListExtension::GetAndRemoveRandomItem(none), 0);
  // 0 is also the answer when the first item was removed, so a caller has to check for an empty
  // list beforehand.
  EXPECT_EQ(ListExtension::GetIndexOfRemovedRandomItem(none), 0);
  // With nothing to replace, the new item is not added either.
  EXPECT_EQ(ListExtension::GetAndReplaceRandomItem(empty, std::string("x")), "");
  EXPECT_TRUE(empty.empty());
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(random.indicesDrawn, 0);
}

TEST(ListExtensionTest, SortsAscendAndDescend) {
  std::vector<int> ints{3, 1, 2, -4};
  ListExtension::SortLowestToHighest(ints);
  EXPECT_EQ(ints, (std::vector<int>{-4, 1, 2, 3}));
  ListExtension::SortHighestToLowest(ints);
  EXPECT_EQ(ints, (std::vector<int>{3, 2, 1, -4}));

  // A NaN counts as the lowest value instead of breaking the sort.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Comparing with NaN by < is false both ways, which breaks the ordering std::sort requires, so
  // the comparison has to give NaN a place of its own.
  std::vector<float> floats{3.f, nan, 1.f, 2.5f, nan, -1.f};
  ListExtension::SortLowestToHighest(floats);
  ASSERT_EQ(floats.size(), 6u);
  // NaN is not equal to itself, so these entries need isnan and the rest are compared as a
  // separate vector.
  EXPECT_TRUE(std::isnan(floats[0]) && std::isnan(floats[1]));
  EXPECT_EQ((std::vector<float>(floats.begin() + 2, floats.end())),
            (std::vector<float>{-1.f, 1.f, 2.5f, 3.f}));
  ListExtension::SortHighestToLowest(floats);
  EXPECT_EQ((std::vector<float>(floats.begin(), floats.begin() + 4)),
            (std::vector<float>{3.f, 2.5f, 1.f, -1.f}));
  EXPECT_TRUE(std::isnan(floats[4]) && std::isnan(floats[5]));
}

}  // namespace
