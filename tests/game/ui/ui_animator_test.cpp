/*
 * Drives the animator that slides or scales a screen's content in and out, and the background it
 * borrows. A test builds a screen object carrying the animator with one content child, starts a
 * show or a hide, then steps frames and reads the child's anchored position and local scale.
 * Set-up puts the time scale at zero, so progress in these tests has to come from real time.
 * Animated calls are judged over frames and by their completion callbacks, instant ones straight
 * after the call.
 */
#include "game/ui/ui_animator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "tests/game/ui/widget_fixture.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;
using Show = UIAnimator::DisplayAnimationType;
using Hide = UIAnimator::HideAnimationType;

// The animator sits on the full-size parent and content is the child it moves, so the assertions
// read content and not the screen object. Both pointers are borrowed and end with the screen
// object.
struct Screen {
  UIAnimator* animator;
  engine::RectTransform* content;
};

struct UIAnimatorTest : ::testing::Test {
  test::WidgetFixture f;

  // The game sits paused under every screen: the animations must not need scaled time.
  void SetUp() override { engine::Time::SetTimeScale(0.f); }

  Screen MakeScreen(const std::string& name, UIAnimator::Def def = {}) {
    engine::RectTransform* screen = f.Rect(name, nullptr, {0, 0}, {1280, 720});
    engine::RectTransform* content = f.Rect("Content", screen->gameObject(), {0, 0}, {600, 400});
    return {screen->gameObject()->AddComponent<UIAnimator>(def), content};
  }

  Vec3 Scale(const Screen& s) const { return s.content->transform().LocalScale(); }
  Vec2 Position(const Screen& s) const { return s.content->AnchoredPosition(); }
};

// The pose expected straight after the call, before a frame has run; the resting pose is the same
// for all rows, position zero and scale one.
struct ShowCase {
  Show type;
  Vec2 from;
  Vec3 fromScale;
};

TEST_F(UIAnimatorTest, EveryShowStartsAtItsOffsetAndOvershootsIntoPlaceInRealTime) {
  const ShowCase cases[] = {
      {Show::TopToCenter, {0, 1000}, {1, 1, 1}},
      {Show::RightToCenter, {1000, 0}, {1, 1, 1}},
      {Show::BottomToCenter, {0, -1000}, {1, 1, 1}},
      {Show::LeftToCenter, {-1000, 0}, {1, 1, 1}},
      {Show::ScaleSmallToNormalAtCenter, {0, 0}, {0, 0, 0}},
      {Show::ScaleBigToNormalAtCenter, {0, 0}, {2, 2, 1}},
  };
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Screen s = MakeScreen("Screen", {.displayAnimation = c.type});
    // Parks the content at the hidden position first, so the start offset checked below can only
    // have been set by DisplayAnimation itself.
    s.animator->HideUI();
    s.content->transform().SetLocalScale({0.f, 0.f, 0.f});  // as a scale-out leaves it
    int completed = 0;
    s.animator->DisplayAnimation([&] { ++completed; });
    EXPECT_EQ(Position(s), c.from);
    EXPECT_EQ(Scale(s), c.fromScale);

    // OutBack carries the content past its place before it settles.
    float furthest = 0.f;
    for (int frame = 0; frame < 10; ++frame) {
      f.runtime.Frame();
      Vec2 p = Position(s);
      // Progress is 0 at the start pose, 1 at rest and above 1 past it. A slide from (0, 1000)
      // that has reached y = -50 gives 1 - (-50000 / 1000000) = 1.05; a scale from 2 that has
      // reached 0.95 gives (0.95 - 2) / (1 - 2) = 1.05. The scale form is needed when from is
      // zero, where the slide form would divide by zero.
      float travelled = c.from == Vec2{} ? (Scale(s).x - c.fromScale.x) / (1.f - c.fromScale.x)
                                         : 1.f - Vec2::Dot(p, c.from) / c.from.SqrLength();
      furthest = std::max(furthest, travelled);
    }
    EXPECT_GT(furthest, 1.02f);
    EXPECT_EQ(Position(s), Vec2(0, 0));
    EXPECT_EQ(Scale(s), Vec3(1, 1, 1));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(s.animator->Animating());
    f.runtime.Destroy(s.animator->gameObject());
    f.runtime.Frame();
  }
}

struct HideCase {
  Hide type;
  Vec2 to;
  Vec3 toScale;
  // Needed because both scaling hides end at scale zero: only the height reached on the way tells
  // growing to 2 and vanishing apart from plain shrinking.
  float peakScale;  // the largest scale on the way, at least
};

TEST_F(UIAnimatorTest, EveryHideEndsAtItsOffsetOrScaleInRealTime) {
  const HideCase cases[] = {
      {Hide::CenterToTop, {0, 1000}, {1, 1, 1}, 1.f},
      {Hide::CenterToRight, {1000, 0}, {1, 1, 1}, 1.f},
      {Hide::CenterToBottom, {0, -1000}, {1, 1, 1}, 1.f},
      {Hide::CenterToLeft, {-1000, 0}, {1, 1, 1}, 1.f},
      {Hide::ScaleNormalToSmallAtCenter, {0, 0}, {0, 0, 0}, 1.f},
      {Hide::ScaleNormalToBigAtCenter, {0, 0}, {0, 0, 0}, 2.f},
  };
  for (const HideCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Screen s = MakeScreen("Screen", {.hideAnimation = c.type});
    int completed = 0;
    s.animator->HideAnimation([&] { ++completed; });
    // Starts from the resting scale of 1, so the rows with a peak of 1 pass on that alone and the
    // bound of 2 is the one that tests something.
    float peak = Scale(s).x;
    for (int frame = 0; frame < 8; ++frame) {
      f.runtime.Frame();
      peak = std::max(peak, Scale(s).x);
    }
    EXPECT_GE(peak, c.peakScale);
    EXPECT_EQ(Position(s), c.to);
    EXPECT_EQ(Scale(s), c.toScale);
    EXPECT_EQ(completed, 1);
    f.runtime.Destroy(s.animator->gameObject());
    f.runtime.Frame();
  }
}

TEST_F(UIAnimatorTest, AShowCuttingAHideShortWinsAndTheHideNeverCompletes) {
  // A long grow-and-vanish hide: its vanish would land after the short show had finished.
  Screen s = MakeScreen("Screen", {.hideAnimation = Hide::ScaleNormalToBigAtCenter,
                                   .displayDuration = 0.1f,
                                   .hideDuration = 0.5f});
  int hidden = 0, shown = 0;
  s.animator->HideAnimation([&] { ++hidden; });
  f.RunFor(0.1);
  s.animator->DisplayAnimation([&] { ++shown; });
  // Longer than the 0.1 s show and the 0.4 s the hide had left together, so a hide that was still
  // running would have zeroed the scale and raised hidden by now.
  f.RunFor(1.0);
  EXPECT_EQ(Scale(s), Vec3(1, 1, 1));
  EXPECT_EQ(Position(s), Vec2(0, 0));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 0);
}

TEST_F(UIAnimatorTest, InstantVariantsLandInTheCallAndLeaveTheScaleAlone) {
  Screen a = MakeScreen("A");
  Screen b = MakeScreen("B");
  a.content->transform().SetLocalScale({0.f, 0.f, 0.f});
  a.animator->HideUI();
  EXPECT_EQ(Position(a), UIAnimator::kHiddenPosition);
  a.animator->DisplayUI();
  EXPECT_EQ(Position(a), Vec2(0, 0));
  EXPECT_EQ(Scale(a), Vec3(0, 0, 0));  // shown where it is, but still scaled out

  // The call names only b, yet a was in view and has to be moved away as well.
  b.animator->DisplayUIAndHideOthers();
  EXPECT_EQ(Position(a), UIAnimator::kHiddenPosition);
  EXPECT_EQ(Position(b), Vec2(0, 0));

  // An instant hide stops a show that is still running, which would drag it back.
  a.animator->DisplayAnimation();
  f.runtime.Frame();
  a.animator->HideUI();
  f.RunFor(0.5);
  EXPECT_EQ(Position(a), UIAnimator::kHiddenPosition);
}

TEST_F(UIAnimatorTest, TheBackgroundIsLentBehindTheContentAndHiddenBelowTheView) {
  engine::RectTransform* background = f.Rect("UI Background", nullptr, {0, 0}, {1280, 720});
  background->gameObject()->AddComponent<engine::Image>();
  auto* button = background->gameObject()->AddComponent<engine::Button>();
  Screen s = MakeScreen("Screen", {.backgroundRect = background, .backgroundButton = button});
  // An arbitrary offset, so that the zero position checked after the call proves the background
  // was recentred.
  background->SetAnchoredPosition({30, -40});

  s.animator->DisplayBackgroundAnimation();
  EXPECT_EQ(background->gameObject()->Parent(), s.animator->gameObject());
  EXPECT_EQ(background->gameObject()->SiblingIndex(), 0);
  EXPECT_EQ(background->AnchoredPosition(), Vec2(0, 0));
  EXPECT_TRUE(button->Interactable());

  // The content is still the one that moves, though the background is now the first child.
  s.animator->HideUI();
  EXPECT_EQ(Position(s), UIAnimator::kHiddenPosition);
  EXPECT_EQ(background->AnchoredPosition(), Vec2(0, 0));

  // Hiding moves the background and switches its button off but does not give it back: it stays a
  // child of this screen.
  s.animator->HideBackgroundAnimation();
  EXPECT_EQ(background->AnchoredPosition(), UIAnimator::kHiddenPosition);
  EXPECT_FALSE(button->Interactable());
  EXPECT_EQ(background->gameObject()->Parent(), s.animator->gameObject());

  // A tap where the background was reaches nothing.
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  f.runtime.Frame();
  // The middle of the 1280 by 720 rectangle the background covered while it was shown.
  f.Click({640, 360});
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace game
