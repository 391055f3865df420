/*
 * Checks the vector helpers on fixed inputs: copies with replaced components, conversions between
 * two and three components, and the direction constants. The components of each input differ, so a
 * value written to the wrong slot changes the result. The constants are checked through sums that
 * tie them to one another.
 */
#include "game/util/vector_extension.h"

#include <gtest/gtest.h>

using engine::Vec2;
using engine::Vec3;
using game::Vector2Extension;
using game::Vector3Extension;

namespace {

TEST(VectorExtensionTest, CopiesReplaceOnlyTheNamedComponents) {
  const Vec3 v{1.f, 2.f, 3.f};
  EXPECT_EQ(Vector3Extension::NewX(v, 9.f), Vec3(9.f, 2.f, 3.f));
  EXPECT_EQ(Vector3Extension::NewY(v, 9.f), Vec3(1.f, 9.f, 3.f));
  EXPECT_EQ(Vector3Extension::NewZ(v, 9.f), Vec3(1.f, 2.f, 9.f));
  EXPECT_EQ(Vector3Extension::NewXY(v, 8.f, 9.f), Vec3(8.f, 9.f, 3.f));
  EXPECT_EQ(Vector3Extension::NewXZ(v, 8.f, 9.f), Vec3(8.f, 2.f, 9.f));
  EXPECT_EQ(Vector3Extension::NewYZ(v, 8.f, 9.f), Vec3(1.f, 8.f, 9.f));
  EXPECT_EQ(Vector3Extension::ToVector2(v), Vec2(1.f, 2.f));

  const Vec2 w{4.f, 5.f};
  EXPECT_EQ(Vector2Extension::NewX(w, 9.f), Vec2(9.f, 5.f));
  EXPECT_EQ(Vector2Extension::NewY(w, 9.f), Vec2(4.f, 9.f));
  // Going up to three components puts 0 in z, while ToVector2 above drops z altogether.
  EXPECT_EQ(Vector2Extension::ToVector3(w), Vec3(4.f, 5.f, 0.f));
}

TEST(VectorExtensionTest, DirectionsAreUnitAxesThatCancelInPairs) {
  EXPECT_EQ(Vector2Extension::up + Vector2Extension::down, Vector2Extension::zero);
  EXPECT_EQ(Vector2Extension::left + Vector2Extension::right, Vector2Extension::zero);
  EXPECT_EQ(Vector2Extension::up + Vector2Extension::right, Vector2Extension::one);
  EXPECT_EQ(Vector2Extension::one * 0.5f, Vector2Extension::half);
  EXPECT_EQ(Vector3Extension::up + Vector3Extension::right + Vector3Extension::forward,
            Vector3Extension::one);
  EXPECT_EQ(Vector3Extension::back + Vector3Extension::forward, Vector3Extension::zero);
  // Opposites would cancel even if swapped, so this sum is compared with written-out numbers to
  // fix the signs.
  EXPECT_EQ(Vector3Extension::down + Vector3Extension::left, Vec3(-1.f, -1.f, 0.f));
}

}  // namespace
