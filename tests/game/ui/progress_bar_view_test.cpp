/*
 * Puts a ProgressBarView on hand-built image and text widgets, drives it over simulated frames and
 * reads the widgets back. MakeBar supplies each view and points the fixture's bar, fill, flash and
 * text at the newest set of widgets. Text and stored amounts can be checked straight after an
 * update, while fill and flash are animated and need frames to pass first. The last test uses no
 * view and checks the colour gradient alone.
 */
#include "game/ui/progress_bar_view.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/game/ui/widget_fixture.h"

namespace game {
namespace {

using engine::Color;
using Form = ProgressBarView::BarTextType;

// The two ends differ in red and green only, so a blend at 0.25 reads as red 0.75 and green 0.25.
const Color kEmpty{1, 0, 0, 1};
const Color kFull{0, 1, 0, 1};
// Its blue of 0.6 appears nowhere between red and green, so a fill showing this colour was not
// tinted by the gradient.
const Color kSource{0.2f, 0.4f, 0.6f, 1};

struct ProgressBarViewTest : ::testing::Test {
  test::WidgetFixture f;
  engine::Image* bar = nullptr;
  engine::Image* fill = nullptr;
  engine::Image* flash = nullptr;
  engine::Text* text = nullptr;

  // Takes the options under test and fills in the widgets, the gradient keys and the follow flag
  // itself. Calling it again builds a second bar and moves the fixture's pointers to it.
  ProgressBarView* MakeBar(ProgressBarView::Def def = {}) {
    engine::RectTransform* root = f.Rect("Bar", nullptr, {0, 0}, {200, 24});
    bar = f.Rect("Fill", root->gameObject(), {0, 0}, {200, 24})
              ->gameObject()
              ->AddComponent<engine::Image>();
    bar->SetType(engine::Image::Type::Filled);
    fill = bar;
    // Must be set before the view is added below, because the view reports the colour it found
    // then as its source colour.
    fill->SetColor(kSource);
    flash = f.Rect("Flash", root->gameObject(), {0, 0}, {200, 24})
                ->gameObject()
                ->AddComponent<engine::Image>();
    flash->SetAlpha(0.f);
    text = f.Rect("Text", root->gameObject(), {0, 0}, {200, 24})
               ->gameObject()
               ->AddComponent<engine::Text>();
    def.barImage = bar;
    def.barFillImage = fill;
    def.barFlashImage = flash;
    def.barText = text;
    def.barFollowTargetEnabled = false;
    def.barGradient.AddKey(0.f, kEmpty);
    def.barGradient.AddKey(1.f, kFull);
    return root->gameObject()->AddComponent<ProgressBarView>(def);
  }
};

struct TextCase {
  Form form;
  int current, max;
  const char* text;
};

TEST_F(ProgressBarViewTest, WritesEachTextFormTruncatingThePercentage) {
  // One third and two thirds give 33.3 and 66.7 percent, which tell truncation from rounding.
  const TextCase cases[] = {
      {Form::CurrentPercentage, 1, 3, "33%"},
      {Form::CurrentPercentage, 2, 3, "66%"},  // truncated, not rounded
      {Form::CurrentPercentage, 100, 100, "100%"},
      {Form::CurrentPercentageAndTotalPercentage, 1, 3, "33/100"},
      {Form::CurrentAmount, 1, 3, "1"},
      {Form::CurrentAmountAndMaxAmount, 1, 3, "1/3"},
      {Form::CurrentAmountAndMaxAmount, 0, 250, "0/250"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh label for each case, so text left by the case before cannot satisfy the check.
    ProgressBarView* view = MakeBar({.barTextType = c.form});
    view->UpdateProgressBar(c.current, c.max);
    EXPECT_EQ(text->GetText(), c.text);
    EXPECT_EQ(view->CurrentBarAmount(), c.current);
    EXPECT_EQ(view->MaxBarAmount(), c.max);
  }
  MakeBar({.barTextEnabled = false})->UpdateProgressBar(1, 3);
  EXPECT_EQ(text->GetText(), "");
}

TEST_F(ProgressBarViewTest, UpdateTweensTheFillInGameTimeFlashesAndColoursFromTheGradient) {
  // Starting full gives the fill a way to travel, from 1 down to 0.25.
  ProgressBarView* view = MakeBar({.barFillAmountOnStart = 1.f});
  EXPECT_EQ(bar->FillAmount(), 1.f);
  view->UpdateProgressBar(25, 100);
  EXPECT_EQ(view->BarPercentage(), 0.25f);

  f.runtime.Frame();
  EXPECT_GT(bar->FillAmount(), 0.25f);  // on its way
  EXPECT_GT(flash->Alpha(), 0.5f);      // flashed up, fading
  f.RunFor(0.15);
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.25f);
  EXPECT_EQ(flash->Alpha(), 0.f);
  Color expected = Color::Lerp(kEmpty, kFull, 0.25f);
  EXPECT_FLOAT_EQ(fill->GetColor().r, expected.r);
  EXPECT_FLOAT_EQ(fill->GetColor().g, expected.g);

  // Under a pause the bar waits with the run.
  engine::Time::SetTimeScale(0.f);
  // Half a second is over three times what the first tween needed, yet at time scale 0 the fill
  // must stay put. Once the scale is back, the same pending update lands in 0.15 seconds.
  view->UpdateProgressBar(75, 100);
  f.RunFor(0.5);
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.25f);
  engine::Time::SetTimeScale(1.f);
  f.RunFor(0.15);
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.75f);
}

TEST_F(ProgressBarViewTest, WithoutTheGradientTheFillKeepsTheColourItWasBuiltWith) {
  ProgressBarView* view = MakeBar({.barGradientEnabled = false});
  // The update has to bring back the colour seen at build time, not keep the one present now.
  fill->SetColor(kFull);  // left there by something else
  view->UpdateProgressBar(10, 100);
  f.runtime.Frame();
  EXPECT_EQ(fill->GetColor(), kSource);
  EXPECT_EQ(view->BarSourceColor(), kSource);
}

TEST_F(ProgressBarViewTest, SetupLandsAtOnceWithoutAFlashAndLaterUpdatesFlashAgain) {
  ProgressBarView* view = MakeBar();
  // No frame runs before the checks, so fill, colour and text must all be set inside the call: 40
  // of 80 gives 0.5.
  view->SetupProgressBar(40, 80);
  EXPECT_EQ(bar->FillAmount(), 0.5f);
  EXPECT_EQ(fill->GetColor(), Color::Lerp(kEmpty, kFull, 0.5f));
  EXPECT_EQ(text->GetText(), "50%");
  f.RunFor(0.3);
  EXPECT_EQ(flash->Alpha(), 0.f);
  EXPECT_EQ(bar->FillAmount(), 0.5f);

  view->UpdateProgressBar(20, 80);
  f.runtime.Frame();
  EXPECT_GT(flash->Alpha(), 0.5f);
  EXPECT_GT(bar->FillAmount(), 0.25f);  // animated again
}

TEST_F(ProgressBarViewTest, FollowsItsTargetWithTheBufferWhileEnabled) {
  ProgressBarView* view = MakeBar();
  engine::GameObject* target = f.runtime.CreateObject("Enemy");
  target->transform().SetPosition({300, 200, 0});
  view->SetFollowTargetTarget(&target->transform());
  // The buffer is added to the target's position: y 200 plus 40 gives 240.
  view->SetFollowTargetTargetBufferPosition({0, 40, 0});
  f.runtime.Frame();
  EXPECT_NE(view->transform().Position(), engine::Vec3(300, 240, 0));  // not enabled yet

  view->SetFollowTargetEnabled(true);
  f.runtime.Frame();
  EXPECT_EQ(view->transform().Position(), engine::Vec3(300, 240, 0));
  target->transform().SetPosition({100, 100, 0});
  f.runtime.Frame();
  EXPECT_EQ(view->transform().Position(), engine::Vec3(100, 140, 0));

  // A target that is gone leaves the bar where it last was.
  f.runtime.Destroy(target);
  f.runtime.RunFrames(2);
  EXPECT_EQ(view->transform().Position(), engine::Vec3(100, 140, 0));
}

TEST(ColorGradientTest, BlendsBetweenKeysAndHoldsPastTheEnds) {
  ColorGradient g;
  EXPECT_EQ(g.Evaluate(0.5f), Color::White());
  ASSERT_TRUE(g.AddKey(0.2f, kEmpty));
  ASSERT_TRUE(g.AddKey(0.6f, kFull));
  // The refused key must also leave the gradient unchanged; had it been kept, red at 0.4 would be
  // 0.2 instead of 0.5.
  EXPECT_FALSE(g.AddKey(0.4f, kSource));  // out of order
  EXPECT_EQ(g.Evaluate(0.f), kEmpty);
  // 0.4 lies halfway between the keys at 0.2 and 0.6, so both channels come out at one half.
  Color mid = g.Evaluate(0.4f);
  EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
  EXPECT_NEAR(mid.g, 0.5f, 1e-5f);
  EXPECT_EQ(g.Evaluate(1.f), kFull);
}

}  // namespace
}  // namespace game
