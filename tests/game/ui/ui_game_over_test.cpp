/*
 * Plays finished runs through the built game-over screen and checks what it shows, what it stores
 * and what it does to time and sound. A run is imitated by writing its score into the save data
 * and calling Display, which does the bookkeeping; Hide then lets time run again. The score
 * therefore has to be in place before Display. Results are read both from the live save data and
 * from the file on disk, which is flushed first.
 */
#include "game/ui/ui_game_over.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/text.h"
#include "tests/game/ui/end_screen_fixture.h"

namespace game {
namespace {

using UIType = UIController::UIType;

class UIGameOverTest : public test::EndScreenTest {
 protected:
  // The base SetUp goes first because the screen is built from its context. A fatal failure here
  // makes gtest skip the test body, so the tests can use over_ without a null check.
  void SetUp() override {
    EndScreenTest::SetUp();
    BuildUIGameOver(context_);
    over_ = UIGameOver::Instance();
    ASSERT_NE(over_, nullptr);
  }

  // A run that scored `score` ends on the game-over screen, and the player plays again.
  void PlayRun(int score) {
    Data().Score = score;
    over_->Display(true);
    over_->Hide(true);
  }
  SaveGameData& Data() { return save_->SaveGameData(); }
  // A missing object gives "(none)", which fails the caller's comparison with a readable message
  // instead of crashing.
  std::string Shown(const char* name) {
    engine::GameObject* o = over_->gameObject()->Find(std::string("Content/Panel/") + name);
    return o ? o->GetComponent<engine::Text>()->GetText() : "(none)";
  }
  bool NewBestShown() { return over_->gameObject()->Find("Content/Panel/New Best")->ActiveSelf(); }
  nlohmann::json SavedFile() {
    // Without the flush the file could still lack the latest changes.
    save_->Flush();
    std::ifstream in(SaveGameController::SaveFilePath());
    return nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  }

  UIGameOver* over_ = nullptr;
};

TEST_F(UIGameOverTest, RecentScoresAreNewestFirstAndKeepTheLastTen) {
  // Each score goes in at the front, so 5, 9, 12 reads back as 12, 9, 5.
  for (int score : {5, 9, 12}) PlayRun(score);
  EXPECT_EQ(Data().GameOverScoreList, (std::vector<std::int32_t>{12, 9, 5}));
  EXPECT_EQ(SavedFile()["GameOverScoreList"], nlohmann::json({12, 9, 5}));

  // Seven runs, 100 to 106, join the first three: the list is exactly full and the oldest score,
  // 5, is still last.
  for (int score = 100; score < 107; ++score) PlayRun(score);  // ten runs so far
  ASSERT_EQ(Data().GameOverScoreList.size(), 10u);
  EXPECT_EQ(Data().GameOverScoreList.back(), 5);
  PlayRun(7);  // the eleventh pushes out the oldest
  const std::vector<std::int32_t> expected{7, 106, 105, 104, 103, 102, 101, 100, 12, 9};
  EXPECT_EQ(Data().GameOverScoreList, expected);
  EXPECT_EQ(SavedFile()["GameOverScoreList"], nlohmann::json(expected));
  // The best score comes from an earlier run; the final 7 does not lower it.
  EXPECT_EQ(SavedFile()["HighScore"], 106);

  // A list that came longer from an old file is brought down to ten too.
  Data().GameOverScoreList.assign(14, 1);
  // Fourteen old entries and a new one make fifteen, so dropping a single entry would not be
  // enough.
  PlayRun(2);
  EXPECT_EQ(Data().GameOverScoreList.size(), 10u);
  EXPECT_EQ(Data().GameOverScoreList.front(), 2);
}

TEST_F(UIGameOverTest, ShowsScoreAndHighScoreAndMarksANewBest) {
  struct Case {
    int score, highScore;
    const char* scoreText;
    const char* highScoreText;
    bool newBest;
  };
  // In the 1,234 row the high score text already holds the new value, so the record is raised
  // before the texts are written.
  const Case cases[] = {
      {0, 0, "Score: 0", "High Score: 0", false},
      {1234, 999, "Score: 1,234", "High Score: 1,234", true},
      {500, 500, "Score: 500", "High Score: 500", false},  // a tie is no new best
      {999999, 1000000, "Score: 999,999", "High Score: 1,000,000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scoreText);
    Data().HighScore = c.highScore;
    Data().Score = c.score;
    over_->Display(true);
    EXPECT_EQ(Shown("Score"), c.scoreText);
    EXPECT_EQ(Shown("High Score"), c.highScoreText);
    EXPECT_EQ(NewBestShown(), c.newBest);
    EXPECT_EQ(SavedFile()["HighScore"], std::max(c.score, c.highScore));
    over_->Hide(true);
  }
}

TEST_F(UIGameOverTest, PausesTheGameCountsTheRunAndRestoresTheSound) {
  // Starting at one, the first Display brings the counter to zero and the second one tests the
  // floor.
  Data().AdsDelayCounter = 1;
  audioController_->StopAudio();  // as an ad left it
  float db = 0.f;
  ASSERT_TRUE(audio_->Mixer().GetFloat("SFXControllerVolume", db));
  // The sound has to be shown as muted first, or the check for 0 dB after Display would prove
  // nothing.
  ASSERT_LT(db, -79.f);

  over_->Display(true);
  EXPECT_EQ(Active(), UIType::GameOver);
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
  EXPECT_EQ(gc_->GameOverCounter(), 1);
  EXPECT_EQ(Data().AdsDelayCounter, 0);
  EXPECT_EQ(SavedFile()["AdsDelayCounter"], 0);
  EXPECT_EQ(Events("UIGameOver"), 1);
  ASSERT_TRUE(audio_->Mixer().GetFloat("SFXControllerVolume", db));
  EXPECT_NEAR(db, 0.f, 0.01f);
  RunSeconds(1.0);  // the screen's own animation needs no game time
  EXPECT_EQ(over_->Animator()->ContentRect()->transform().LocalScale().x, 1.f);

  over_->Hide(true);
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  over_->Display(true);
  EXPECT_EQ(Data().AdsDelayCounter, 0);  // never below zero
  EXPECT_EQ(gc_->GameOverCounter(), 2);
}

TEST_F(UIGameOverTest, PlayAgainAndHomeClickAndLeaveTheScreen) {
  for (const char* button : {"Play Again Button", "Home Button"}) {
    SCOPED_TRACE(button);
    over_->Display(true);
    RunSeconds(0.3);  // the show animation has landed
    // Called after the opening animation so that Clicks counts just the button's own sound.
    Quiet();
    auto* rect = over_->gameObject()
                     ->Find(std::string("Content/Panel/") + button)
                     ->GetComponent<engine::RectTransform>();
    f.Click(f.Center(rect));
    EXPECT_EQ(Clicks(), 1);
    // The two buttons may lead to different screens, so only leaving this one is checked.
    EXPECT_NE(Active(), UIType::GameOver);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    while (Active() != UIType::Game && Active() != UIType::Display) ui_->PopUI();
    // The popping may stop at Display; pushing Game makes the next button start from the same
    // screen.
    if (Active() != UIType::Game) ui_->PushUI(UIType::Game);
  }
}

}  // namespace
}  // namespace game
