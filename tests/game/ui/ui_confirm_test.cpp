// The yes/no dialog: each question's title and highlighted message, what Yes does for each,
// and No closing only the dialog, over the screens each question is asked from.
#include "game/ui/ui_confirm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/platform/app.h"
#include "engine/ui/text.h"
#include "tests/game/ui/dialog_fixture.h"

namespace {

using game::UIConfirm;
using game::test::DialogFixture;
using Confirm = UIConfirm::ConfirmType;
using UIType = game::UIController::UIType;

// One row per question: ask is the method that poses it, the rest is what the dialog must then
// hold. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct QuestionCase {
  const char* name;
  void (UIConfirm::*ask)();
  Confirm type;
  const char* title;
  const char* message;
};

class QuestionTest : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(QuestionTest, FillsTheDialogAndShowsIt) {
  const QuestionCase& c = GetParam();
  DialogFixture f;
  f.Open({UIType::MainMenu});
  (f.confirm->*c.ask)();
  EXPECT_EQ(f.confirm->Confirm(), c.type);
  // Reads a label by its full path in the scene. The lookup is used unchecked, so renaming an
  // object in the dialog means changing the paths here too.
  auto text = [&f](const char* path) {
    return f.runtime.FindObject(path)->GetComponent<engine::Text>()->GetText();
  };
  EXPECT_EQ(text("Canvas/UI Confirm/Content/Panel/Title"), c.title);
  EXPECT_EQ(text("Canvas/UI Confirm/Content/Panel/Message"), c.message);
  EXPECT_EQ(f.registry->ActiveUI(), UIType::Confirm);
}

INSTANTIATE_TEST_SUITE_P(
    Questions, QuestionTest,
    ::testing::Values(
        QuestionCase{"Quit", &UIConfirm::QuitApplication, Confirm::QuitApplication, "Exit Game",
                     "Would you like to <#FF0000FF>exit the game</color>?"},
        QuestionCase{"Reset", &UIConfirm::ResetGame, Confirm::ResetGame, "Reset Game",
                     "Are you sure you want to <#FF0000FF>reset the game</color>?"},
        QuestionCase{"Coins", &UIConfirm::RewardBasedVideoAdCurrency,
                     Confirm::RewardBasedVideoAdCurrency, "Reward Video Ad",
                     "View this ad to receive <#FFFF00FF>25 coins</color>?"},
        QuestionCase{"AdFree", &UIConfirm::RewardBasedVideoAdsTemporarilyDisabled,
                     Confirm::RewardBasedVideoAdsTemporarilyDisabled, "Reward Video Ad",
                     "Watch whole video to <#00FF00FF>remove ads for 1 hour</color>?"},
        QuestionCase{"Mission", &UIConfirm::MissionComplete, Confirm::MissionComplete,
                     "Mission Complete",
                     "Would you like to claim your <#00FF00FF>mission reward</color> now?"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfirmTest, TheCurrencyWordFollowsTheServicesNameAndTheLabelsColour) {
  DialogFixture f;
  auto* gc = game::GameController::Instance();
  // A designer's "Gear" reads as "gears"; under MatchCurrencyTextColor the HUD label's colour.
  game::GameControllerSettings s;
  s.CurrencyName = "Gear";
  s.CurrencyColor = game::CurrencyColorType::MatchCurrencyTextColor;
  s.RewardAmountType = game::CurrencyRewardVideoAdRewardAmountType::SetToAmount;
  s.RewardAmount = 7;
  // The settings go in when the component is added, so the fixture's controller is replaced, not
  // changed. A frame runs between the two so that the old one is gone before the new one is made.
  engine::Destroy(gc->gameObject());
  f.runtime.Frame();
  engine::GameObject* services = f.runtime.CreateObject("Services 2");
  gc = services->AddComponent<game::GameController>(s);
  auto* label = services->AddComponent<engine::Text>();
  // Gives 12, 34 and 56 in the tag expected below, followed by FF for full opacity. With
  // SetToAmount the number in the message is RewardAmount itself, 7.
  label->SetColor(engine::Color::FromBytes(0x12, 0x34, 0x56));
  gc->SetCurrencyColorText(label);
  f.confirm->RewardBasedVideoAdCurrency();
  EXPECT_EQ(f.confirm->ContentText(), "View this ad to receive <#123456FF>7 gears</color>?");
}

TEST(ConfirmTest, NoClosesOnlyTheDialog) {
  DialogFixture f;
  f.Open({UIType::MainMenu});
  f.confirm->QuitApplication();
  // Goes through the button and not through a method of the dialog, so the wiring of the button is
  // tested too. The quit flag must stay down, which shows that No did not run the answer to the
  // question.
  f.Button("Canvas/UI Confirm/Content/Panel/No Button")->Press();
  EXPECT_EQ(f.registry->ActiveUI(), UIType::MainMenu);
  EXPECT_FALSE(engine::QuitRequested());
}

TEST(ConfirmTest, YesOnTheExitQuestionQuitsOnAPhoneButNotInTheEditor) {
  for (bool editor : {false, true}) {
    // Each turn needs a fixture of its own: the phone turn leaves the quit flag raised, and the
    // editor turn then expects it lowered.
    DialogFixture f;
    engine::SetEditorMode(editor);
    f.Open({UIType::MainMenu});
    f.confirm->QuitApplication();
    f.Button("Canvas/UI Confirm/Content/Panel/Yes Button")->Press();
    EXPECT_EQ(engine::QuitRequested(), !editor) << "editor " << editor;
  }
}

TEST(ConfirmTest, YesOnTheResetQuestionStartsAFreshSaveOnTheMainMenu) {
  DialogFixture f;
  bool optionsRefreshed = false;
  game::ConfirmHooks::Get().updateOptionsUI = [&] { optionsRefreshed = true; };
  // Both start away from zero, so the zeros read at the end can only come from a fresh save.
  f.save->SaveGameData().Coin = 300;
  f.save->SaveGameData().HighScore = 90;
  f.Open({UIType::Options});
  f.confirm->ResetGame();
  f.confirm->Yes();
  EXPECT_EQ(f.registry->ActiveUI(), UIType::MainMenu);
  // The options screen below the dialog goes as well: Display, Options, Confirm becomes Display,
  // MainMenu.
  EXPECT_EQ(f.registry->UIStack(), (std::vector<UIType>{UIType::Display, UIType::MainMenu}));
  EXPECT_EQ(f.save->SaveGameData().Coin, 0);
  EXPECT_EQ(f.save->SaveGameData().HighScore, 0);
  EXPECT_TRUE(optionsRefreshed);
}

TEST(ConfirmTest, YesOnTheMissionQuestionLeavesTheRunForTheMissionList) {
  DialogFixture f;
  f.Open({UIType::Game, UIType::GameOver});
  f.confirm->MissionComplete();
  f.confirm->Yes();
  // The dialog, the game-over screen and the run's own entry are all taken off before the mission
  // list goes on, so closing the list cannot lead back into the finished run.
  EXPECT_EQ(f.registry->UIStack(), (std::vector<UIType>{UIType::Display, UIType::Mission}));
}

// Each reward is asked for once on a phone and once in the editor, since the answer takes a
// different route there.
struct VideoCase {
  const char* name;
  void (UIConfirm::*ask)();
  bool editor;
  int coins;             // what the player has afterwards (from 10)
  const char* expected;  // the hook that ran
};

class VideoAnswerTest : public ::testing::TestWithParam<VideoCase> {};

TEST_P(VideoAnswerTest, YesClosesTheDialogAndHandsOverToTheAds) {
  const VideoCase& c = GetParam();
  DialogFixture f;
  engine::SetEditorMode(c.editor);
  // The hooks append to one string, so a hook that runs twice, or a second one that runs as well,
  // fails the comparison just as a missing one does.
  std::string ran;
  game::ConfirmHooks& hooks = game::ConfirmHooks::Get();
  hooks.displayCurrencyVideo = [&] { ran += "currency video;"; };
  hooks.displayAdFreeVideo = [&] { ran += "ad-free video;"; };
  hooks.startAdFreeHour = [&] { ran += "ad-free hour;"; };
  f.save->SaveGameData().Coin = 10;
  f.Open({UIType::Game});
  (f.confirm->*c.ask)();
  f.confirm->Yes();
  EXPECT_EQ(f.registry->ActiveUI(), UIType::Game);
  EXPECT_EQ(ran, c.expected);
  // On a phone the coins stay at 10, because the hook stands in for the video and pays nothing
  // out. In the editor no video hook runs and the 25 coins are added at once, giving 35.
  EXPECT_EQ(f.save->SaveGameData().Coin, c.coins);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, VideoAnswerTest,
    ::testing::Values(
        VideoCase{"CoinsOnAPhone", &UIConfirm::RewardBasedVideoAdCurrency, false, 10,
                  "currency video;"},
        VideoCase{"CoinsInTheEditor", &UIConfirm::RewardBasedVideoAdCurrency, true, 35, ""},
        VideoCase{"AdFreeOnAPhone", &UIConfirm::RewardBasedVideoAdsTemporarilyDisabled, false, 10,
                  "ad-free video;"},
        VideoCase{"AdFreeInTheEditor", &UIConfirm::RewardBasedVideoAdsTemporarilyDisabled, true, 10,
                  "ad-free hour;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfirmTest, TheExitHookAsksWhileTheDialogLives) {
  DialogFixture f;
  ASSERT_TRUE(f.registry->askToQuit);
  f.Open({UIType::MainMenu});
  // Calls the hook just as the registry would, which shows that the dialog itself installed it and
  // that it asks the exit question.
  f.registry->askToQuit();
  EXPECT_EQ(f.confirm->Confirm(), Confirm::QuitApplication);
  EXPECT_EQ(f.registry->ActiveUI(), UIType::Confirm);
  engine::Destroy(f.confirm->gameObject());
  f.runtime.Frame();
  // The hook has to be emptied along with the dialog, or the next request to quit would call into
  // a destroyed object.
  EXPECT_FALSE(f.registry->askToQuit);
}

}  // namespace
