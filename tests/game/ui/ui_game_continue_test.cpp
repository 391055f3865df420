#include "game/ui/ui_game_continue.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scenes/screen_kit.h"
#include "tests/game/ui/end_screen_fixture.h"

namespace game {
namespace {

using State = WorldController::GameStateType;
using UIType = UIController::UIType;

class UIGameContinueTest : public test::EndScreenTest {
 protected:
  // A bare continue screen: a bar's fill and a No button, the rest as `def` says.
  UIGameContinue* Make(UIGameContinue::Def def = {}) {
    engine::GameObject* content = nullptr;
    engine::GameObject* screen = kit::ScreenObject(f.canvasObject, "Continue", {}, &content);
    engine::GameObject* bar = content->CreateChild("Bar");
    bar->AddComponent<engine::RectTransform>();
    fill_ = bar->AddComponent<engine::Image>();
    def.rectangleProgressBarObject = bar;
    def.rectangleProgressBarImage = fill_;
    no_ = content->CreateChild("No");
    def.noButtonObject = no_;
    auto* c = screen->AddComponent<UIGameContinue>(def);
    ui_->RegisterScreen(c);
    return c;
  }
  // The run's end as the world has it: its state is GameOver when the offer comes up.
  void EndRun() {
    world_->UIGameContinueFailed();
    decisions_ = 0;
  }

  engine::Image* fill_ = nullptr;
  engine::GameObject* no_ = nullptr;
};

TEST_F(UIGameContinueTest, CountdownAndNoDelayRunInRealTimeWhileTheGameIsPaused) {
  struct Case {
    bool countUp;
    float fillAt2_5s;
  };
  for (Case c : {Case{false, 0.75f}, Case{true, 0.25f}}) {
    SCOPED_TRACE(c.countUp);
    UIGameContinue* cont = Make({.countUp = c.countUp});
    EndRun();
    cont->Display(true);
    ASSERT_EQ(Active(), UIType::GameContinue);
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    EXPECT_FALSE(cont->NoButtonShown());

    RunSeconds(0.65);
    EXPECT_FALSE(cont->NoButtonShown());
    RunSeconds(0.1);
    EXPECT_TRUE(cont->NoButtonShown());

    RunSeconds(2.5 - 0.75);
    EXPECT_NEAR(fill_->FillAmount(), c.fillAt2_5s, 0.02f);
    EXPECT_EQ(Active(), UIType::GameContinue);

    // It closes as a No once 0.08 s or less are left, at the same moment for both bars.
    RunSeconds(9.9 - 2.5);
    EXPECT_EQ(Active(), UIType::GameContinue);
    EXPECT_EQ(decisions_, 0);
    RunSeconds(0.04);
    EXPECT_EQ(Active(), UIType::Game);
    EXPECT_FALSE(cont->TimerEnabled());
    EXPECT_FALSE(cont->NoButtonShown());
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_EQ(decisions_, 1);  // the run ends: the game-over screen is next
    EXPECT_EQ(world_->CurrentGameState(), State::GameOver);
    engine::Destroy(cont->gameObject());
    f.runtime.Frame();
  }
}

TEST_F(UIGameContinueTest, AFrameThatJumpsPastTheEndClosesAsANo) {
  for (bool countUp : {false, true}) {
    SCOPED_TRACE(countUp);
    UIGameContinue* cont = Make({.countUp = countUp});
    EndRun();
    cont->Display(true);
    RunSeconds(9.8);
    ASSERT_EQ(Active(), UIType::GameContinue);
    LongFrame(1.5);  // from 0.2 s left straight past the end
    EXPECT_EQ(Active(), UIType::Game);
    EXPECT_EQ(fill_->FillAmount(), countUp ? 1.f : 0.f);
    EXPECT_EQ(decisions_, 1);
    engine::Destroy(cont->gameObject());
    f.runtime.Frame();
  }
}

TEST_F(UIGameContinueTest, YesPaysOnceForAWatchedVideoAndNeverForOneClosedEarly) {
  struct Case {
    const char* name;
    std::vector<bool> answers;  // what the video reports, in order
    int pays;
    int runEnds;
  };
  const Case cases[] = {
      {"watched", {true}, 1, 0},
      {"watched, answered twice", {true, true}, 1, 0},
      {"watched, then a late close", {true, false}, 1, 0},
      {"closed early", {false}, 0, 1},
      {"closed early, then a late reward", {false, true}, 0, 1},
  };
  int paidBefore = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIGameContinue* cont = Make();
    std::function<void(bool)> report;
    int shown = 0;
    cont->showContinueVideo = [&](std::function<void(bool)> done) {
      ++shown;
      report = std::move(done);
    };
    cont->continueVideoReady = [] { return true; };
    EndRun();
    cont->Display(true);
    RunSeconds(1.0);
    cont->Yes();
    cont->Yes();  // a second tap while the video is out asks for nothing more
    ASSERT_EQ(shown, 1);

    // The video plays over the screen; the countdown waits for its answer.
    const float left = cont->TimeLeft();
    RunSeconds(12.0);
    EXPECT_EQ(Active(), UIType::GameContinue);
    EXPECT_EQ(cont->TimeLeft(), left);

    for (bool watched : c.answers) report(watched);
    EXPECT_EQ(Active(), UIType::Game);
    EXPECT_EQ(Events("UIGameContinueYes") - paidBefore, c.pays);
    EXPECT_EQ(decisions_, c.runEnds);
    EXPECT_EQ(world_->CurrentGameState(), c.pays ? State::GameContinueAnimation : State::GameOver);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    paidBefore += c.pays;
    engine::Destroy(cont->gameObject());
    f.runtime.Frame();
  }
}

TEST_F(UIGameContinueTest, WithoutAVideoToShowYesGrantsTheContinueAtOnce) {
  struct Case {
    const char* name;
    bool hook;
    BuildType build;
  };
  const Case cases[] = {
      {"no video work yet", false, BuildType::PublishBuild},
      {"debug build", true, BuildType::DebugBuild},
  };
  int paidBefore = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gc_->SetBuild(c.build);
    UIGameContinue* cont = Make();
    bool asked = false;
    if (c.hook) cont->showContinueVideo = [&](std::function<void(bool)>) { asked = true; };
    EndRun();
    cont->Display(true);
    Quiet();
    cont->Yes();
    EXPECT_FALSE(asked);
    EXPECT_EQ(Clicks(), 2);  // Yes itself, and the screen closing
    EXPECT_EQ(Active(), UIType::Game);
    EXPECT_EQ(Events("UIGameContinueYes") - paidBefore, 1);
    EXPECT_EQ(decisions_, 0);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    paidBefore += 1;
    engine::Destroy(cont->gameObject());
    f.runtime.Frame();
  }
}

TEST_F(UIGameContinueTest, TheOfferIsMadeOncePerRunAndNotWithoutAVideo) {
  UIGameContinue* cont = Make();
  EndRun();
  cont->Display(true);
  cont->Yes();
  ASSERT_EQ(world_->CurrentGameState(), State::GameContinueAnimation);

  // A second death in the continued run: no offer, the run ends at once.
  EndRun();
  cont->Display(true);
  EXPECT_EQ(Active(), UIType::Game);
  EXPECT_EQ(decisions_, 1);
  EXPECT_EQ(Events("UIGameContinue"), 1);

  // A new run may be continued again, but only with a video ready to show.
  cont->GameContinueReset();
  cont->showContinueVideo = [](std::function<void(bool)>) {};
  cont->continueVideoReady = [] { return false; };
  EndRun();
  cont->Display(true);
  EXPECT_EQ(Active(), UIType::Game);
  EXPECT_TRUE(cont->GameContinueUsed());
  EXPECT_EQ(decisions_, 1);
}

TEST_F(UIGameContinueTest, TheBuiltScreenShowsItsTextsAndItsButtonsClick) {
  BuildUIGameContinue(context_);
  auto* cont = UIGameContinue::Instance();
  ASSERT_NE(cont, nullptr);
  ASSERT_EQ(ui_->Screen(UIType::GameContinue), cont);
  EndRun();
  cont->Display(true);
  RunSeconds(0.3);  // the show animation has landed

  std::vector<engine::Text*> texts;
  cont->gameObject()->GetComponentsInChildren(texts);
  auto shows = [&](std::string_view s) {
    for (engine::Text* t : texts)
      if (t->gameObject()->ActiveInHierarchy() && t->GetText() == s) return true;
    return false;
  };
  EXPECT_TRUE(shows("Continue?"));
  EXPECT_TRUE(shows("Yes"));
  EXPECT_TRUE(shows("10"));  // whole seconds left, rounded up

  auto* noRect =
      cont->gameObject()->Find("Content/Panel/No Button")->GetComponent<engine::RectTransform>();
  RunSeconds(0.2);  // the No button is still on its way
  Quiet();
  f.Click(f.Center(noRect));
  EXPECT_EQ(Active(), UIType::GameContinue);
  EXPECT_TRUE(shows("10") || shows("9"));

  RunSeconds(0.3);
  Quiet();
  f.Click(f.Center(noRect));
  EXPECT_EQ(Clicks(), 1);
  EXPECT_EQ(Active(), UIType::Game);
  EXPECT_EQ(decisions_, 1);
}

}  // namespace
}  // namespace game
