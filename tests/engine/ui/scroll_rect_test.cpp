/*
 * Drives a ScrollRect with simulated pointer input and checks where its content ends up. The
 * fixture builds a 400 x 300 view over a taller column, and its Drag helper feeds press, moves and
 * release to the UI system, running a frame after each move. The tests then read the content's
 * anchored position, the normalized position and the velocity. After a release, more frames must
 * be run before gliding or springing back can be seen.
 */
#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/image.h"
#include "tests/engine/ui/ui_test_util.h"

namespace engine {
namespace {

// Stands in for a page-snapping helper next to the scroll view.
class DragListener : public Component,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  // Counts of the events received, compared with the number of simulated moves.
  int begins = 0, drags = 0, ends = 0;
  Vec2 contentAtFirstDrag;
  ScrollRect* scroll = nullptr;
  void OnBeginDrag(PointerEventData&) override { ++begins; }
  void OnDrag(PointerEventData&) override {
    // Taken on the first drag only, to show whether the ScrollRect, added to the object earlier,
    // had already moved the content by then.
    if (drags++ == 0) contentAtFirstDrag = scroll->Content()->AnchoredPosition();
  }
  void OnEndDrag(PointerEventData&) override { ++ends; }
};

struct ScrollFixture : ::testing::Test {
  test::UiFixture f;
  ScrollRect* scroll = nullptr;
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;

  // A 400 x 300 view over a 400 x 1200 column whose top starts at the view's top.
  void SetUp() override {
    view = f.Rect("Scroll View", nullptr, {0, 0}, {400, 300});
    view->gameObject()->AddComponent<Image>();
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // The width of 0 becomes a size delta once the anchors below stretch across the view, so the
    // column is exactly as wide as the view.
    content = f.Rect("Content", view->gameObject(), {0, 0}, {0, 1200});
    content->SetAnchors({0, 1}, {1, 1});
    // With pivot and anchors at the top edge, the anchored y is the distance scrolled: 0 at the
    // top, 1200 - 300 = 900 at the bottom.
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    scroll->SetContent(content);
  }

  // Presses at `from`, moves in equal steps and releases at `to`. `steps` sets the speed, since
  // one frame runs per move. No frame follows the release, so callers see the state at that very
  // moment. `steps` must be at least 1, or the pointer is never moved before the release.
  void Drag(Vec2 from, Vec2 to, int steps) {
    f.ui->ProcessPointer(0, from, true);
    for (int i = 1; i <= steps; ++i) {
      f.ui->ProcessPointer(0, from + (to - from) * (static_cast<float>(i) / steps), true);
      f.runtime.Frame();
    }
    f.ui->ProcessPointer(0, to, false);
  }
};

TEST_F(ScrollFixture, NormalizedPositionRunsFromBottomToTop) {
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.f, 1e-4f);  // at the top
  scroll->SetVerticalNormalizedPosition(0.f);
  EXPECT_NEAR(content->AnchoredPosition().y, 900.f, 1e-3f);  // 1200 − 300 hidden, all scrolled
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.f, 1e-4f);
  // 1 is the top and 0 the bottom, so 0.25 leaves three quarters of 900 scrolled: 675.
  scroll->SetNormalizedPosition({0.f, 0.25f});
  EXPECT_NEAR(content->AnchoredPosition().y, 675.f, 1e-3f);
  EXPECT_NEAR(scroll->NormalizedPosition().y, 0.25f, 1e-4f);
}

TEST_F(ScrollFixture, DragEventsReachEveryHandlerOnTheScrollViewsObject) {
  auto* listener = view->gameObject()->AddComponent<DragListener>();
  listener->scroll = scroll;
  std::vector<Vec2> reported;
  scroll->onValueChanged.AddListener([&](Vec2 p) { reported.push_back(p); });
  Vec2 c = view->WorldRect().Center();
  Drag(c, c + Vec2{0, 150}, 5);
  EXPECT_EQ(listener->begins, 1);
  // Five moves of 30 px give five drags, so the move that starts the drag also counts as one.
  EXPECT_EQ(listener->drags, 5);
  EXPECT_EQ(listener->ends, 1);
  EXPECT_NEAR(content->AnchoredPosition().y, 150.f, 1.f);
  EXPECT_GT(listener->contentAtFirstDrag.y, 0.f);  // the scroll view moved the content first
  ASSERT_FALSE(reported.empty());
  // The content moved 150 of 900, so the last report is near 1 - 150 / 900 = 0.83.
  EXPECT_LT(reported.back().y, 1.f);
}

TEST_F(ScrollFixture, ReleasedContentGlidesAndSlowsDown) {
  Vec2 c = view->WorldRect().Center();
  Drag(c, c + Vec2{0, 200}, 4);  // 50 px a frame
  // Position and velocity are read before another frame runs, as the glide would change both.
  float atRelease = content->AnchoredPosition().y;
  float v0 = scroll->Velocity().y;
  EXPECT_GT(v0, 500.f);
  f.runtime.RunFrames(10);
  EXPECT_GT(content->AnchoredPosition().y, atRelease + 20.f);
  EXPECT_LT(scroll->Velocity().y, v0);
  f.runtime.RunSeconds(6);
  // Exactly zero: the velocity has to be cut off at some point, not just shrink forever.
  EXPECT_EQ(scroll->Velocity().y, 0.f);
  EXPECT_LE(content->AnchoredPosition().y, 900.5f);  // settled no further than the end
}

TEST_F(ScrollFixture, PulledPastTheEndItSpringsBack) {
  Vec2 c = view->WorldRect().Center();
  Drag(c, c + Vec2{0, -200}, 4);  // pulling down at the top: over the end
  float pulled = content->AnchoredPosition().y;
  EXPECT_LT(pulled, 0.f);
  EXPECT_GT(pulled, -200.f);  // rubber band: less than the finger moved
  f.runtime.RunSeconds(2);
  EXPECT_NEAR(content->AnchoredPosition().y, 0.f, 0.5f);

  // The content has sprung back by now, so the same pull starts from the top again; clamped, it
  // must not leave it.
  scroll->movementType = ScrollRect::MovementType::Clamped;
  Drag(c, c + Vec2{0, -200}, 4);
  EXPECT_NEAR(content->AnchoredPosition().y, 0.f, 1e-3f);
}

TEST_F(ScrollFixture, AHorizontalOnlyViewIgnoresVerticalDrags) {
  scroll->horizontal = true;
  scroll->vertical = false;
  // Anchors stretch across the view, so the width is 400 + 800 = 1200. That hides 400 on either
  // side, and a drag of 100 stays clear of the ends.
  content->SetSizeDelta({800, 1200});
  Vec2 c = view->WorldRect().Center();
  Drag(c, c + Vec2{-100, 100}, 4);
  EXPECT_NEAR(content->AnchoredPosition().y, 0.f, 1e-3f);
  EXPECT_NEAR(content->AnchoredPosition().x, -100.f, 1.f);
}

}  // namespace
}  // namespace engine
