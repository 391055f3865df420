// The kit's fill: a child rect that covers its parent less the same inset on every side, kept
// when the parent is moved or resized.
#include "game/scenes/screen_kit.h"

#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "tests/game/ui/widget_fixture.h"

namespace {

struct ScreenKitTest : ::testing::Test, game::test::WidgetFixture {};

TEST_F(ScreenKitTest, FillInsetsEverySideAndFollowsItsParent) {
  for (float inset : {0.f, 5.f, 40.f}) {
    SCOPED_TRACE(inset);
    engine::RectTransform* parent = Rect("Parent", nullptr, {100.f, -50.f}, {300.f, 120.f});
    engine::RectTransform* fill = game::kit::Fill(parent->gameObject()->CreateChild("Fill"), inset);
    for (engine::Vec2 size : {engine::Vec2{300.f, 120.f}, engine::Vec2{500.f, 90.f}}) {
      parent->SetSizeDelta(size);
      const engine::Rect outer = parent->WorldRect(), inner = fill->WorldRect();
      EXPECT_FLOAT_EQ(inner.xMin(), outer.xMin() + inset);
      EXPECT_FLOAT_EQ(inner.yMin(), outer.yMin() + inset);
      EXPECT_FLOAT_EQ(inner.xMax(), outer.xMax() - inset);
      EXPECT_FLOAT_EQ(inner.yMax(), outer.yMax() - inset);
    }
    engine::Destroy(parent->gameObject());
  }
}

}  // namespace
