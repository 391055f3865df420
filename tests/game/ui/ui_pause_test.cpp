// The HUD's pause button, the pause screen's resume and home buttons, through a real registry
// with the real HUD and pause screen: the stack, the time scale, and a pause that is refused.
#include "game/ui/ui_pause.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/scenes/screens.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_game.h"
#include "tests/game/ui/widget_fixture.h"

namespace {

using game::UIController;
using UIType = UIController::UIType;

// Drives a pause through the real registry: the HUD's button pushes the pause screen, and Resume
// or Home takes it away again. The constructor builds both screens, runs a frame and shows the
// HUD, so the tests start with the game on top of the stack. The active screen, the stack and the
// global time scale are checked together, because a pause has to change all of them and its end
// has to restore them. RunFor lets the show animation finish.
struct PauseTest : ::testing::Test, game::test::WidgetFixture {
  PauseTest() {
    ui = canvasObject->AddComponent<UIController>();
    game::ScreenContext context{canvasObject, ui, {}};
    game::BuildUIGame(context, nullptr, nullptr);
    game::BuildUIPause(context);
    runtime.Frame();
    ui->Screen(UIType::Game)->Display(false);
    RunFor(0.3);
  }
  void Press(const char* path) {
    engine::GameObject* o = runtime.FindObject(path);
    // A failed assertion returns from this helper only; it guards the press below, and the test
    // itself goes on.
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<engine::Button>()->Press();
  }
  engine::RectTransform* PauseContent() {
    return runtime.FindObject("Canvas/UI Pause/Content")->GetComponent<engine::RectTransform>();
  }
  UIController* ui = nullptr;
};

constexpr const char* kPauseButton = "Canvas/UI Game/Content/Pause Button";
constexpr const char* kResume = "Canvas/UI Pause/Content/Panel/Resume Button";
constexpr const char* kHome = "Canvas/UI Pause/Content/Panel/Home Button";

TEST_F(PauseTest, PauseStopsTimeAndResumeStartsItAgain) {
  ASSERT_EQ(ui->ActiveUI(), UIType::Game);
  Press(kPauseButton);
  EXPECT_EQ(ui->ActiveUI(), UIType::Pause);
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
  // With the time scale at 0, an animation on scaled time would never reach full size and the
  // centre.
  RunFor(0.3);  // the show runs in real time while the game stands still
  EXPECT_FLOAT_EQ(PauseContent()->transform().LocalScale().x, 1.f);
  EXPECT_EQ(PauseContent()->AnchoredPosition().y, 0.f);

  Press(kResume);
  EXPECT_EQ(ui->ActiveUI(), UIType::Game);
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  EXPECT_EQ(ui->UIStack().size(), 2u);  // Display, Game
}

TEST_F(PauseTest, APauseWhilePausingIsForbiddenShowsNothing) {
  // Only the permission is withdrawn; the HUD's button can still be pressed, and the refusal has
  // to come after the press.
  game::UIPause::Instance()->SetPause(false);
  Press(kPauseButton);
  EXPECT_EQ(ui->ActiveUI(), UIType::Game);
  EXPECT_EQ(ui->UIStack().size(), 2u);
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  // The same 0.3 s in which an allowed pause is fully shown, so a screen that had begun to open
  // would have left its hidden position.
  RunFor(0.3);
  EXPECT_EQ(PauseContent()->AnchoredPosition().y, game::UIAnimator::kHiddenPosition.y);
}

TEST_F(PauseTest, HomeLeavesThePauseAndTheRunWithTimeRunning) {
  // Only this test needs a main menu to go to, so it is built here and given a frame before the
  // press.
  game::BuildUIMainMenu({canvasObject, ui, {}});
  runtime.Frame();
  Press(kPauseButton);
  RunFor(0.3);
  Press(kHome);
  EXPECT_EQ(ui->ActiveUI(), UIType::MainMenu);
  // Home removes both the pause and the game from the stack instead of pushing the menu on top of
  // them.
  EXPECT_EQ(ui->UIStack(), (std::vector<UIType>{UIType::Display, UIType::MainMenu}));
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(PauseTest, TheTutorialCanTurnThePauseButtonOff) {
  game::UIGame::Instance()->SetPauseButtonInteractableState(false);
  engine::GameObject* button = runtime.FindObject(kPauseButton);
  EXPECT_FALSE(button->GetComponent<engine::Button>()->Interactable());
}

}  // namespace
