/*
 * Presses a button in a paused game and follows the circle that spreads from the pointer, reading
 * its scale, place and alpha between frames. The fixture's UI takes the pointer events and its
 * runtime advances the frames, so a press shows its starting state at once and its growth after
 * frames have run.
 */
#include "game/anim/button_press_animation.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "tests/game/ui/widget_fixture.h"

namespace game {
namespace {

using engine::Vec2;

struct ButtonPressTest : ::testing::Test {
  test::WidgetFixture f;
  engine::Button* button = nullptr;
  engine::Image* circle = nullptr;
  UIButtonAndroidNativeAnimation* press = nullptr;

  // A 200 x 100 button in the middle of the screen, its circle a child; the game paused.
  void SetUp() override {
    engine::Time::SetTimeScale(0.f);
    engine::RectTransform* rect = f.Rect("Button", nullptr, {0, 0}, {200, 100});
    rect->gameObject()->AddComponent<engine::Image>();
    button = rect->gameObject()->AddComponent<engine::Button>();
    circle = f.Rect("Circle", rect->gameObject(), {0, 0}, {80, 80})
                 ->gameObject()
                 ->AddComponent<engine::Image>();
    // The circle covers the middle of the button, so it stays out of raycasts and the pointer
    // reaches the button itself.
    circle->SetRaycastTarget(false);
    press = rect->gameObject()->AddComponent<UIButtonAndroidNativeAnimation>(
        UIButtonAndroidNativeAnimation::Config{.circleImage = circle,
                                               .pressedColor = {0.2f, 0.3f, 0.4f, 0.6f}});
    f.runtime.Frame();
  }
  float Scale() const { return circle->transform().LocalScale().x; }
};

TEST_F(ButtonPressTest, ACircleGrowsAndFadesFromWhereThePointerWentDown) {
  EXPECT_EQ(Scale(), 0.f) << "at rest: hidden at the centre in the pressed colour";
  EXPECT_EQ(press->CircleRect()->AnchoredPosition(), Vec2(0, 0));
  EXPECT_EQ(circle->GetColor(), (engine::Color{0.2f, 0.3f, 0.4f, 0.6f}));

  // The screen centre is (640, 360) in pointer coordinates, so this press lies (50, -20) from the
  // button's centre.
  f.ui->ProcessPointer(0, {640.f + 50.f, 360.f - 20.f}, true);
  EXPECT_EQ(press->CircleRect()->AnchoredPosition(), Vec2(50, -20));
  EXPECT_EQ(circle->GetColor().a, 1.f);
  EXPECT_EQ(circle->GetColor().r, 0.2f) << "the colour itself is kept";
  f.runtime.RunFrames(15);
  EXPECT_GT(Scale(), 0.3f) << "grows in real time, over a paused game";
  EXPECT_LT(Scale(), 1.f);
  EXPECT_GT(circle->GetColor().a, 0.f);
  f.runtime.RunFrames(20);
  EXPECT_EQ(Scale(), 1.f);
  EXPECT_EQ(circle->GetColor().a, 0.f);
  // The release comes first so that the next down is a new press.
  f.ui->ProcessPointer(0, {640.f + 50.f, 360.f - 20.f}, false);

  // A second press starts over from nothing at its own point.
  f.ui->ProcessPointer(0, {640.f - 90.f, 360.f + 40.f}, true);
  EXPECT_EQ(Scale(), 0.f);
  EXPECT_EQ(press->CircleRect()->AnchoredPosition(), Vec2(-90, 40));
}

TEST_F(ButtonPressTest, ADisabledButtonShowsNoCircle) {
  button->SetInteractable(false);
  f.ui->ProcessPointer(0, {640.f, 360.f}, true);
  f.runtime.RunFrames(10);
  EXPECT_EQ(Scale(), 0.f);
  // A press that got through would have raised the alpha to 1; 0.6 is still the resting colour's.
  EXPECT_EQ(circle->GetColor().a, 0.6f);
}

}  // namespace
}  // namespace game
