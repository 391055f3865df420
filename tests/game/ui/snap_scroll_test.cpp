/*
 * Checks a scroll view that lays its pages in a row or column and comes to rest on one page at a
 * time. Make builds the view, content and pages first and adds the snap component last, when the
 * pages are already in place. Tests turn pages by drags, buttons or direct calls, run frames where
 * the move is animated, and compare the content's position. Content moves against the page order:
 * with three pages 480 wide, page 0 rests at x = 480 and page 2 at -480.
 */
#include "game/ui/snap_scroll.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "tests/game/ui/widget_fixture.h"

namespace game {
namespace {

using engine::Vec2;
using Snap = UIScrollRectSnapScroll;

struct SnapScrollTest : ::testing::Test {
  test::WidgetFixture f;
  engine::RectTransform* view = nullptr;
  engine::RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  std::vector<engine::RectTransform*> pages;

  // Low enough that the 2-unit drag still counts as a drag, so that case tests the swipe rule and
  // not the pointer threshold.
  void SetUp() override { f.ui->SetDragThreshold(1.f); }

  // A 480 x 320 view in the middle of the screen over `count` pages.
  Snap* Make(Snap::Def def = {}, int count = 3, bool horizontal = true, bool vertical = false) {
    view = f.Rect("Scroll View", nullptr, {0, 0}, {480, 320});
    view->gameObject()->AddComponent<engine::Image>();
    scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->horizontal = horizontal;
    scroll->vertical = vertical;
    content = f.Rect("Content", view->gameObject(), {0, 0}, {0, 0});
    content->SetAnchors({0.5f, 0.f}, {0.5f, 1.f});
    scroll->SetContent(content);
    // Make can run several times in one test; the pointers follow the newest view.
    pages.clear();
    for (int i = 0; i < count; ++i)
      pages.push_back(f.Rect("Page", content->gameObject(), {0, 0}, {480, 320}));
    return view->gameObject()->AddComponent<Snap>(def);
  }

  Vec2 At() const { return content->AnchoredPosition(); }

  // Presses mid-screen, moves in even steps with one frame each, then releases. The frame count
  // sets the speed: 100 units in 4 frames is a swipe, in 30 a slow drag. No frame runs after the
  // release, so the caller must run some for the content to settle.
  void Drag(Vec2 by, int frames) {
    Vec2 from{640, 360};
    f.ui->ProcessPointer(0, from, true);
    for (int i = 1; i <= frames; ++i) {
      f.ui->ProcessPointer(0, from + by * (static_cast<float>(i) / frames), true);
      f.runtime.Frame();
    }
    f.ui->ProcessPointer(0, from + by, false);
  }
};

TEST_F(SnapScrollTest, LaysPagesSideBySideAndCentresEachOnItsPosition) {
  struct Case {
    bool horizontal;
    std::vector<Vec2> pagePositions, contentPositions;
    Vec2 contentSize;
  };
  // A page is centred by moving the content to the negative of the page's own position, so the
  // page at 480 needs the content at -480. Three widths of 480 add up to 1440 and three heights of
  // 320 to 960; in a column the first page is at the top.
  const Case cases[] = {
      {true, {{-480, 0}, {0, 0}, {480, 0}}, {{480, 0}, {0, 0}, {-480, 0}}, {1440, 0}},
      {false, {{0, 320}, {0, 0}, {0, -320}}, {{0, -320}, {0, 0}, {0, 320}}, {0, 960}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.horizontal);
    Snap* snap = Make({}, 3, c.horizontal, !c.horizontal);
    EXPECT_EQ(snap->Horizontal(), c.horizontal);
    EXPECT_EQ(snap->PageCount(), 3);
    EXPECT_EQ(snap->PagePositions(), c.contentPositions);
    EXPECT_EQ(content->SizeDelta(), c.contentSize);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pages[i]->AnchoredPosition(), c.pagePositions[i]);
    // The old view is gone before the next case builds one in the same place.
    f.runtime.Destroy(view->gameObject());
    f.runtime.Frame();
  }
}

TEST_F(SnapScrollTest, SnapsToTheStartPageAndWaitsWhileTheGameIsPaused) {
  Snap* snap = Make({.startPage = 7});  // clamped to the last page
  EXPECT_EQ(snap->CurrentPage(), 2);
  f.RunFor(1.0);
  EXPECT_EQ(At(), Vec2(-480, 0));
  EXPECT_FALSE(snap->Snapping());

  engine::Time::SetTimeScale(0.f);
  // While paused, the page request is accepted but stays pending: Snapping is true and the content
  // has not moved. Restoring the time scale finishes it without a second SetPage.
  snap->SetPage(0);
  f.RunFor(1.0);
  EXPECT_EQ(At(), Vec2(-480, 0));
  EXPECT_TRUE(snap->Snapping());
  engine::Time::SetTimeScale(1.f);
  f.RunFor(1.0);
  EXPECT_EQ(At(), Vec2(480, 0));
  EXPECT_FALSE(snap->Snapping());
}

TEST_F(SnapScrollTest, QuickSwipesTurnOnePageOtherDragsSettleOnTheNearest) {
  struct Case {
    const char* what;
    int startPage;
    float dx;
    int frames;
    int page;
  };
  // Swipes are told by time as well as distance: with a limit of 0.25 seconds, 4 frames pass as
  // quick and 30 do not. A slow drag goes to the nearest page, so 100 units of a 480-wide page
  // falls back while 300, past the halfway 240, moves on.
  const Case cases[] = {
      {"2 units is no swipe", 0, -2, 2, 0},
      {"quick left turns forward", 0, -100, 4, 1},
      {"quick right turns back", 1, 100, 4, 0},
      {"quick left on the last page stays", 2, -100, 4, 2},
      {"quick right on the first page stays", 0, 100, 4, 0},
      {"slow drag settles back", 0, -100, 30, 0},
      {"slow drag past half a page settles on the next", 0, -300, 30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Snap* snap = Make({.startPage = c.startPage, .fastSwipeThresholdTime = 0.25f});
    // Puts the content on the start page at once, so the drag begins from rest and not in the
    // middle of the opening snap.
    snap->SetPageNoAnimation(c.startPage);
    f.runtime.Frame();
    Drag({c.dx, 0}, c.frames);
    f.RunFor(2.0);
    EXPECT_EQ(snap->CurrentPage(), c.page);
    EXPECT_EQ(At(), snap->PagePositions()[c.page]);
    f.runtime.Destroy(view->gameObject());
    f.runtime.Frame();
  }
}

TEST_F(SnapScrollTest, PageButtonsAreDisabledAndFadedAtTheEnds) {
  for (Snap::ChildType type : {Snap::ChildType::Image, Snap::ChildType::Text}) {
    SCOPED_TRACE(static_cast<int>(type));
    // Gives each button both an image and a text child, so the test can tell that only the kind
    // named by childType is faded.
    auto button = [&](const char* name, engine::Image*& image, engine::Text*& text) {
      engine::RectTransform* r = f.Rect(name, nullptr, {0, -300}, {60, 60});
      r->gameObject()->AddComponent<engine::Image>();
      image = f.Rect("Arrow", r->gameObject(), {0, 0}, {40, 40})
                  ->gameObject()
                  ->AddComponent<engine::Image>();
      text = f.Rect("Label", r->gameObject(), {0, 0}, {40, 40})
                 ->gameObject()
                 ->AddComponent<engine::Text>();
      return r->gameObject()->AddComponent<engine::Button>();
    };
    engine::Image *prevImage, *nextImage;
    engine::Text *prevText, *nextText;
    engine::Button* prev = button("Previous", prevImage, prevText);
    engine::Button* next = button("Next", nextImage, nextText);
    Snap* snap = Make({.previousPageButton = prev,
                       .nextPageButton = next,
                       .childType = type,
                       .previousPageButtonChildImage = prevImage,
                       .nextPageButtonChildImage = nextImage,
                       .previousPageButtonChildText = prevText,
                       .nextPageButtonChildText = nextText});
    // Wired by the screen's builder, as every button is.
    prev->onClick.AddListener([snap] { snap->PreviousPage(); });
    next->onClick.AddListener([snap] { snap->NextPage(); });
    bool image = type == Snap::ChildType::Image;
    engine::Graphic* prevChild = image ? static_cast<engine::Graphic*>(prevImage) : prevText;
    engine::Graphic* nextChild = image ? static_cast<engine::Graphic*>(nextImage) : nextText;
    engine::Graphic* untouched = image ? static_cast<engine::Graphic*>(prevText) : prevImage;

    f.runtime.Frame();
    EXPECT_FALSE(prev->Interactable());
    EXPECT_FLOAT_EQ(prevChild->Alpha(), 0.6f);
    EXPECT_TRUE(next->Interactable());
    EXPECT_FLOAT_EQ(nextChild->Alpha(), 1.f);

    // The buttons turn the pages; the fades run while the game is paused.
    engine::Time::SetTimeScale(0.f);
    // Two presses with no frame between them must reach page 2, so the page number changes on the
    // press and does not wait for the scroll, which stands still at time scale 0.
    next->Press();
    next->Press();
    f.runtime.Frame();
    EXPECT_EQ(snap->CurrentPage(), 2);
    EXPECT_TRUE(snap->OnLastPage());
    EXPECT_TRUE(prev->Interactable());
    EXPECT_FLOAT_EQ(prevChild->Alpha(), 1.f);
    EXPECT_FALSE(next->Interactable());
    EXPECT_FLOAT_EQ(nextChild->Alpha(), 0.6f);
    EXPECT_FLOAT_EQ(untouched->Alpha(), 1.f);
    engine::Time::SetTimeScale(1.f);

    // No frame runs from here to the last check: these calls must move the content and update the
    // buttons before returning.
    snap->FirstPageNoAnimation();
    EXPECT_EQ(At(), Vec2(480, 0));  // at once
    EXPECT_TRUE(snap->OnFirstPage());
    EXPECT_FALSE(prev->Interactable());
    snap->LastPageNoAnimation();
    EXPECT_EQ(At(), Vec2(-480, 0));
    EXPECT_FALSE(next->Interactable());
    // The click listeners hold a bare pointer to the snap component, so the buttons are destroyed
    // along with the view.
    for (engine::GameObject* o : {prev->gameObject(), next->gameObject(), view->gameObject()})
      f.runtime.Destroy(o);
    f.runtime.Frame();
  }
}

TEST_F(SnapScrollTest, AViewScrollingBothWaysSaysSoOnceAndPagesHorizontally) {
  // Created before the view, so a message logged during its construction is counted too.
  test::LogLines log;
  Snap* snap = Make({}, 3, true, true);
  // Half a second of frames would raise the count above one if the message were repeated on each
  // frame.
  f.RunFor(0.5);
  EXPECT_EQ(log.Count(Snap::kBothDirectionsMessage), 1);
  EXPECT_TRUE(snap->Horizontal());
  EXPECT_EQ(snap->PagePositions()[2], Vec2(-480, 0));
}

}  // namespace
}  // namespace game
