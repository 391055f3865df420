// The rate prompt: when it is due, how many stars a slider value lights, and what each answer
// opens and stores — the store page for three stars or more, an encoded feedback mail below,
// and a 24-hour wait for Not Now.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/url.h"
#include "engine/platform/app.h"
#include "engine/platform/date_time.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/frame/game_controller.h"
#include "game/scenes/screens.h"
#include "game/ui/ui_rate_game.h"
#include "game/util/color_extension.h"
#include "tests/game/ui/menu_screens_fixture.h"

namespace game {
namespace {

using UIType = UIController::UIType;
constexpr std::int64_t kNow = 638'000'000'000'000'000;  // a day in 2022
// Times are kept in clock ticks, so waits are written as multiples of this; 1440 of them make a
// day.
constexpr std::int64_t kMinute = engine::kTicksPerMinute;

// Fixture with a clock and a URL opener the tests control. Time stands still until a test assigns
// `now`, and addresses the game opens are collected in `opened` instead of reaching a browser or
// mail program.
struct Rate : ::testing::Test, test::MenuFixture {
  Rate() {
    engine::SetLocalClock([this] { return now; });
    engine::SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    // Fixes the platform, so the store link and the mail subject do not depend on the machine
    // running the test.
    engine::OverridePlatformKind(engine::PlatformKind::Android);
    DeploymentSettings d;
    d.AndroidURL = "https://store.example/details?id=stoker";
    d.FeedbackEmail = "help@maker.example";
    gc = runtime.CreateObject("Game")->AddComponent<GameController>(GameControllerSettings{}, d);
    BuildUIMainMenu(context);
    BuildUIRateGame(context);
    runtime.Frame();
    // With the menu up first, a prompt that is refused or closed shows as MainMenu being the
    // active screen.
    ui->DisplayUIMainMenu();
    rate = UIRateGame::Instance();
    slider = Find<engine::Slider>("UI Rate Game/Content/Star Panel/Star Slider");
  }
  // The clock callback points into this fixture, so it is removed before the fixture goes away.
  ~Rate() override { engine::SetLocalClock({}); }

  // Counts add up over calls until ResetGameCounters clears them.
  void PlayRuns(int n) {
    for (int i = 0; i < n; ++i) gc->IncrementGamePlayCounter();
  }
  // Shows the prompt (it must be due) and answers with `value` on the slider.
  void Answer(float value) {
    ui->DisplayUIRateGame();
    // A failed ASSERT returns from this helper only; the calling test goes on to its own checks.
    ASSERT_EQ(ui->ActiveUI(), UIType::RateGame);
    slider->SetValue(value);
    rate->Yes();
  }

  std::int64_t now = kNow;
  std::vector<std::string> opened;
  GameController* gc = nullptr;
  UIRateGame* rate = nullptr;
  engine::Slider* slider = nullptr;
};

TEST_F(Rate, IsDueOnlyWhenEnabledOldEnoughPastItsTimeAndAfterFiveRuns) {
  struct Case {
    const char* name;
    bool enabled;
    AgeRangeType age;
    std::int64_t nextShow;
    int runs;
    bool due;
  };
  // Each case that is not due breaks one condition and meets the others: the answered and the
  // child cases have nine runs, so the run count cannot be what stops them. The half-minute case
  // shows that part of a minute still counts as waiting, and the one after it that the exact time
  // is already due.
  const Case cases[] = {
      {"due", true, AgeRangeType::EighteenAndOlder, 0, 5, true},
      {"not asked yet counts as old enough", true, AgeRangeType::None, 0, 5, true},
      {"four runs", true, AgeRangeType::EighteenAndOlder, 0, 4, false},
      {"answered", false, AgeRangeType::EighteenAndOlder, 0, 9, false},
      {"a child", true, AgeRangeType::YoungerThanThirteen, 0, 9, false},
      {"a teen", true, AgeRangeType::ThirteenToSeventeen, 0, 5, true},
      {"half a minute to wait", true, AgeRangeType::EighteenAndOlder, kNow + kMinute / 2, 5, false},
      {"the time has come", true, AgeRangeType::EighteenAndOlder, kNow, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data().UIRateGameEnabled = c.enabled;
    Data().AgeRangeType = c.age;
    Data().UIRateGameNextShowTime = c.nextShow;
    // Without the reset, runs from earlier cases would carry over and the four-run case would
    // become due.
    gc->ResetGameCounters();
    PlayRuns(c.runs);
    EXPECT_EQ(rate->CanDisplay(), c.due);
    // Asking for the prompt must agree with CanDisplay: when it is not due, the request leaves the
    // menu up.
    ui->DisplayUIRateGame();
    EXPECT_EQ(ui->ActiveUI(), c.due ? UIType::RateGame : UIType::MainMenu);
    if (c.due) ui->UIHide();
  }
}

TEST_F(Rate, TheSliderLightsStarsByItsThresholds) {
  struct Case {
    float value;
    int stars;
  };
  // The values sit close to either side of most steps: 0.001 lights nothing and 0.0011 one star,
  // 0.63 three and 0.64 four, 0.85 four and 0.851 five.
  const Case cases[] = {{0.f, 0},  {0.001f, 0}, {0.0011f, 1}, {0.16f, 1}, {0.17f, 2},  {0.4f, 2},
                        {0.5f, 3}, {0.63f, 3},  {0.64f, 4},   {0.85f, 4}, {0.851f, 5}, {1.f, 5}};
  for (const Case& c : cases) EXPECT_EQ(UIRateGame::StarsFor(c.value), c.stars) << c.value;

  PlayRuns(5);
  ui->DisplayUIRateGame();
  auto* submit = Find<engine::Button>("UI Rate Game/Content/Star Panel/Submit Button");
  auto* caption =
      Find<engine::Text>("UI Rate Game/Content/Star Panel/Submit Button/Submit Text Button");
  const engine::Color lit = ColorExtension::HexToColor("#009688FF");
  const engine::Color dark = ColorExtension::HexToColor("#DBDBDBFF");
  slider->SetValue(0.5f);
  EXPECT_EQ(rate->LitStars(), 3);
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(Find<engine::Image>("UI Rate Game/Content/Star Panel/Star " + std::to_string(i))
                  ->GetColor(),
              i <= 3 ? lit : dark)
        << i;
  EXPECT_TRUE(submit->Interactable());
  EXPECT_EQ(caption->GetColor(), lit);
  slider->SetValue(0.f);  // dragged back: nothing to send
  EXPECT_EQ(rate->LitStars(), 0);
  EXPECT_FALSE(submit->Interactable());
  EXPECT_EQ(caption->GetColor(), dark);

  // 0.9 lights five stars, so the checks after closing see a real change back to none.
  slider->SetValue(0.9f);
  ui->UIHide();  // closing resets the panel
  EXPECT_EQ(slider->Value(), 0.f);
  EXPECT_EQ(rate->LitStars(), 0);
  EXPECT_FALSE(submit->Interactable());
}

TEST_F(Rate, ThreeStarsOpenTheStorePageAndTheAnswerHoldsForThisVersion) {
  PlayRuns(5);
  // 0.5 lights exactly three stars, the lowest count that leads to the store.
  Answer(0.5f);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/details?id=stoker"}));
  EXPECT_FALSE(Data().UIRateGameEnabled);
  // The answer has to reach the written save, not just the data in memory, or the prompt would
  // return after a restart.
  Flush();
  ASSERT_FALSE(writes.empty());
  EXPECT_NE(writes.back().find("\"UIRateGameEnabled\": false"), std::string::npos);
  EXPECT_EQ(ui->ActiveUI(), UIType::MainMenu);
  // Ten more runs satisfy the run count, so only the stored answer can hold the prompt back.
  PlayRuns(10);
  EXPECT_FALSE(rate->CanDisplay());
}

TEST_F(Rate, FewerStarsOpenAFeedbackMailWithItsTextEncoded) {
  PlayRuns(5);
  Data().Version = "0.1.0";
  // 0.2 lights two stars, one short of the store page.
  Answer(0.2f);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0],
            "mailto:help@maker.example?subject=" + engine::EscapeUrl(engine::ProductName()) +
                "%20Issue%20-%20Android%20V0.1.0&body=Please%20tell%20us%20your%20"
                "issue%3A%20");
  EXPECT_FALSE(Data().UIRateGameEnabled);

  // Spaces, '&' and '=' in the pieces stay inside them.
  EXPECT_EQ(UIRateGame::MailLink("a b@maker.example", "Tom & Jerry=1", "Hi?"),
            "mailto:a%20b@maker.example?subject=Tom%20%26%20Jerry%3D1&body=Hi%3F");
  EXPECT_EQ(UIRateGame::MailSubject(engine::PlatformKind::IPhone, "Stoker", "2.0"),
            "Stoker Issue - iOS V2.0");
  // The editor has no name of its own in the subject and is reported as Android.
  EXPECT_EQ(UIRateGame::MailSubject(engine::PlatformKind::Editor, "Stoker", "2.0"),
            "Stoker Issue - Android V2.0");
}

TEST_F(Rate, NotNowWaitsADayWhateverTheRuns) {
  PlayRuns(5);
  ui->DisplayUIRateGame();
  rate->No();
  EXPECT_EQ(Data().UIRateGameNextShowTime, kNow + 1440 * kMinute);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(ui->ActiveUI(), UIType::MainMenu);
  PlayRuns(20);
  // Twenty further runs rule out the run count, leaving the clock to decide: one minute short of
  // the day is too early, the exact tick is enough.
  now = kNow + 1439 * kMinute;
  EXPECT_FALSE(rate->CanDisplay());
  now = kNow + 1440 * kMinute;
  EXPECT_TRUE(rate->CanDisplay());
}

}  // namespace
}  // namespace game
