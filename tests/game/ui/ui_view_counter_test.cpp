// The HUD's score and coin counters: counting to a new value over game time, restarting from
// what is on display, and the comma number format.
#include "game/ui/ui_view_counter.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "game/ui/ui_view_coin.h"
#include "tests/game/ui/widget_fixture.h"

namespace {

// Gives each test a label with a coin counter bound to it, stepped one 1/60 s frame at a time.
struct CounterTest : ::testing::Test, game::test::WidgetFixture {
  CounterTest() {
    engine::GameObject* o = canvasObject->CreateChild("Coins");
    label = o->AddComponent<engine::Text>();
    coin = o->AddComponent<game::UIViewCoin>();
    coin->Bind(label);
    // One frame runs before each test body, so the label has its starting text by the time a test
    // reads it.
    runtime.Frame();
  }
  // Values shown on the frames that cover `seconds`, one per frame.
  std::vector<int> Frames(double seconds) {
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      runtime.Frame();
      // std::stoi stops at the first comma, so "1,234" would be read as 1. The returned values are
      // usable only while the counter shows less than 1,000.
      shown.push_back(std::stoi(label->GetText()));
    }
    return shown;
  }
  engine::Text* label = nullptr;
  game::UIViewCoin* coin = nullptr;
};

TEST_F(CounterTest, CountsUpThroughIntermediateValuesAndLandsExactly) {
  EXPECT_EQ(label->GetText(), "0");  // the saved value (no save: 0), before any count
  coin->SetValue(100, 0.25f);
  // A 0.25 s count takes 15 frames. These 12 stop short of the target, and the 6 further down
  // carry the count past its end.
  std::vector<int> shown = Frames(0.2);
  EXPECT_GT(shown.front(), 0);
  EXPECT_LT(shown.back(), 100);
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
  Frames(0.1);
  EXPECT_EQ(label->GetText(), "100");
  EXPECT_FALSE(coin->Counting());
}

TEST_F(CounterTest, ANewValueMidCountRestartsFromTheValueOnDisplay) {
  coin->SetValue(100, 0.25f);
  Frames(0.1);
  const int onDisplay = coin->Shown();
  ASSERT_GT(onDisplay, 0);
  ASSERT_LT(onDisplay, 100);
  coin->SetValue(10, 0.25f);  // down, from where it stands
  std::vector<int> shown = Frames(0.2);
  // The first frame must lie between 10 and the old display. A restart from 0 would count up and
  // could not show more than 10.
  EXPECT_LE(shown.front(), onDisplay);
  EXPECT_GT(shown.front(), 10);
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i], shown[i - 1]);
  Frames(0.1);
  EXPECT_EQ(coin->Shown(), 10);
}

TEST_F(CounterTest, ZeroDurationJumpsAndAPausedGameHoldsTheCount) {
  coin->SetValue(1234, 0.f);
  EXPECT_EQ(label->GetText(), "1,234");
  engine::Time::SetTimeScale(0.f);
  coin->SetValue(2000, 0.25f);
  // 30 frames are twice the length of the count, so only the zero time scale can hold it at 1,234.
  Frames(0.5);
  EXPECT_EQ(coin->Shown(), 1234);
  // The scale is set on engine::Time, not on the fixture, so it is put back to 1 here, which also
  // lets the held count finish.
  engine::Time::SetTimeScale(1.f);
  Frames(0.3);
  EXPECT_EQ(label->GetText(), "2,000");
}

TEST(CommaNumberTest, GroupsThousandsWithCommas) {
  struct Case {
    int value;
    const char* text;
  };
  for (const Case& c :
       {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234567, "1,234,567"},
        Case{-45678, "-45,678"}, Case{INT_MIN, "-2,147,483,648"}}) {
    // The longest case, INT_MIN, needs 14 characters. It also has no positive int counterpart, so
    // its sign cannot be dropped by plain negation.
    char buffer[24];
    std::size_t n = game::UIViewCounter::FormatCommaNumber(c.value, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n), c.text) << c.value;
  }
  // "123,456" needs 7 characters. The returned length is 3, one less than the buffer size, and not
  // the length the full text would have.
  char small[4];
  EXPECT_EQ(game::UIViewCounter::FormatCommaNumber(123456, small, sizeof small), 3u);
}

}  // namespace
