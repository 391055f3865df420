// The age gate: its corrections and ranges as tables, then the form on a headless canvas —
// what a first launch shows, what the corrections write into both layouts, when submit may be
// pressed, what a submit stores and sets up, and a known range going straight on.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/date_time.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/scenes/screens.h"
#include "game/ui/ui_privacy_age.h"
#include "game/ui/ui_privacy_controller.h"
#include "game/ui/ui_privacy_hidden.h"
#include "tests/game/ui/menu_screens_fixture.h"

namespace game {
namespace {

using Age = AgeRangeType;
using P = UIPrivacyController;
// The tests' current year. Changing it also means revisiting the literal years in the tables and
// the "2025" expected of the form.
constexpr int kNow = 2025;

TEST(PrivacyRules, DayCorrections) {
  struct Case {
    int month;
    const char* day;
    // Without a year February is allowed 29 days, so "29" stays while "31" becomes 29.
    std::optional<int> year;
    // False while more digits may follow; true once the entry is finished.
    bool final;
    // No value means the typed text is left as it is, which also holds for text that is no number,
    // such as "x".
    std::optional<int> becomes;
  };
  // The February rows follow the Gregorian rule: 2020 is a leap year, 2019 is not, and 1900 is not
  // either, being divisible by 100 but not by 400.
  const Case cases[] = {
      {2, "30", 2020, false, 29},
      {2, "30", 2019, false, 28},
      {2, "30", 1900, false, 28},
      {2, "29", std::nullopt, false, std::nullopt},
      {2, "31", std::nullopt, false, 29},
      {4, "31", 2000, false, 30},
      {5, "45", 2000, false, 31},
      {5, "31", 2000, false, std::nullopt},
      {5, "0", 2000, false, std::nullopt},  // "05" may still be on its way
      {5, "0", 2000, true, 1},
      {5, "00", 2000, false, 1},
      {5, "-3", 2000, true, 1},
      {5, "x", 2000, true, std::nullopt},
      {11, "31", std::nullopt, false, 30},
  };
  for (const Case& c : cases) {
    // The trace leaves out the year and `final`, so three rows all read 2/30.
    SCOPED_TRACE(std::to_string(c.month) + "/" + c.day);
    EXPECT_EQ(P::CorrectedDay(c.month, c.day, c.year, c.final), c.becomes);
  }
}

TEST(PrivacyRules, YearCorrections) {
  struct Case {
    const char* year;
    bool final;
    std::optional<int> becomes;
  };
  // Four digits are clamped at once to 1900 through kNow. The shorter "185" waits until the entry
  // is final and then becomes 1900, while an empty field stays empty even then.
  const Case cases[] = {
      {"1850", false, 1900},      {"185", false, std::nullopt}, {"185", true, 1900},
      {"2", false, std::nullopt}, {"2031", false, kNow},        {"1990", true, std::nullopt},
      {"", true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(P::CorrectedYear(c.year, kNow, c.final), c.becomes);
  }
}

// Month and day play no part: with kNow at 2025, anyone born in 2012 counts as thirteen, even
// before the birthday. The rows sit on both sides of each boundary, 2013 against 2012 and 2008
// against 2007.
TEST(PrivacyRules, RangesCountOnlyTheBirthYear) {
  struct Case {
    int birthYear;
    Age range;
  };
  const Case cases[] = {
      {kNow, Age::YoungerThanThirteen},      {kNow - 12, Age::YoungerThanThirteen},
      {kNow - 13, Age::ThirteenToSeventeen}, {kNow - 17, Age::ThirteenToSeventeen},
      {kNow - 18, Age::EighteenAndOlder},    {1900, Age::EighteenAndOlder},
  };
  for (const Case& c : cases)
    EXPECT_EQ(P::AgeRangeForBirthYear(c.birthYear, kNow), c.range) << c.birthYear;
}

TEST(PrivacyRules, ValidDays) {
  EXPECT_TRUE(P::ValidDay(2, "29", "2020"));
  EXPECT_FALSE(P::ValidDay(2, "29", "2019"));
  EXPECT_FALSE(P::ValidDay(2, "29", "1900"));
  EXPECT_TRUE(P::ValidDay(2, "29", "19"));  // the year is not one yet: its own handler's
  EXPECT_FALSE(P::ValidDay(6, "31", "2000"));
  // Validity is stricter than correction: a lone "0" may stay in the field while typing, yet it is
  // not a day.
  EXPECT_FALSE(P::ValidDay(1, "0", "2000"));
  EXPECT_FALSE(P::ValidDay(1, "", "2000"));
  EXPECT_FALSE(P::ValidYear("1899"));
  EXPECT_TRUE(P::ValidYear("1900"));
}

// The gate on the menu fixture's canvas, on a fixed date.
struct Gate : ::testing::Test, test::MenuFixture {
  Gate() {
    // Pins the date so that the form's upper year limit and age ranges agree with kNow.
    engine::SetLocalClock(
        [] { return engine::ToTicks(engine::DateTime{.year = kNow, .month = 6, .day = 1}); });
    // The hooks record their names in call order, so a test can check both which ran and in what
    // sequence. They are set before Open because a known range calls them while the form opens.
    PrivacyHooks& hooks = PrivacyHooks::Get();
    hooks.setupAds = [this] { calls.push_back("ads"); };
    hooks.customBannerPrivacyCheck = [this] { calls.push_back("banner"); };
    hooks.setupAttribution = [this] { calls.push_back("attribution"); };
  }
  ~Gate() override { engine::SetLocalClock({}); }

  // Kept apart from the constructor so that a test can first store an age range or turn the
  // canvas. The marked object is created before the form, so it is already there when a range
  // takes effect.
  void Open() {
    hidden = runtime.CreateObject("Promotion")->AddComponent<HiddenOnUnderAge>();
    BuildUIPrivacy(context);
    runtime.Frame();
    gate = UIPrivacyController::Instance();
    ASSERT_NE(gate, nullptr);
  }
  template <class T>
  T* In(const char* layout, const char* name) {
    return Find<T>(std::string("UI Privacy/") + layout + "/Panel/" + name);
  }
  // The argument picks the layout; tests name "Portrait" to check that a value typed in one layout
  // reaches the other.
  engine::InputField* Day(const char* layout = "Landscape") {
    return In<engine::InputField>(layout, "Day Input Field");
  }
  engine::InputField* Year(const char* layout = "Landscape") {
    return In<engine::InputField>(layout, "Year Input Field");
  }
  engine::Dropdown* Month() { return In<engine::Dropdown>("Landscape", "Month Dropdown"); }
  engine::Button* Submit() { return In<engine::Button>("Landscape", "Submit Button"); }
  // `monthIndex` counts from 0, so 5 is June. SetText stands in for typing and triggers the form's
  // corrections.
  void FillIn(int monthIndex, const char* day, const char* year) {
    Month()->Pick(monthIndex);
    Day()->SetText(day);
    Year()->SetText(year);
  }

  UIPrivacyController* gate = nullptr;
  HiddenOnUnderAge* hidden = nullptr;
  std::vector<std::string> calls;
};

TEST_F(Gate, AFirstLaunchShowsTheLandscapeFormWithSubmitOff) {
  Open();
  EXPECT_EQ(ui->UIStack(), (std::vector<UIController::UIType>{UIController::UIType::Display,
                                                              UIController::UIType::Privacy}));
  EXPECT_TRUE(canvasObject->Find("UI Privacy/Landscape")->ActiveSelf());
  EXPECT_FALSE(canvasObject->Find("UI Privacy/Portrait")->ActiveSelf());
  // Until a month is picked the caption is this placeholder, which keeps submit off even though
  // the dropdown has a value.
  EXPECT_EQ(In<engine::Text>("Landscape", "Month Dropdown/Label")->GetText(), "Month");
  EXPECT_EQ(In<engine::Text>("Landscape", "Product Name")->GetText(), engine::ProductName());
  EXPECT_TRUE(In<engine::Toggle>("Landscape", "Personal Data Toggle")->IsOn());
  EXPECT_FALSE(Submit()->Interactable());
  EXPECT_EQ(Privacy::AgeRange(), Age::None);
  // No service may be set up before the age is known.
  EXPECT_TRUE(calls.empty());
}

TEST_F(Gate, CorrectionsLandInBothLayoutsAndSubmitWaitsForAFullDate) {
  Open();
  Day()->SetText("15");
  Year()->SetText("1990");
  EXPECT_FALSE(Submit()->Interactable());  // the caption still says "Month"
  Month()->Pick(3);                        // April
  EXPECT_TRUE(Submit()->Interactable());
  // April has 30 days, so the correction must show in the field just edited and in its hidden
  // twin.
  Day()->SetText("31");
  EXPECT_EQ(Day()->GetText(), "30");
  EXPECT_EQ(Day("Portrait")->GetText(), "30");
  EXPECT_EQ(Month()->Value(), 3);
  EXPECT_EQ(In<engine::Dropdown>("Portrait", "Month Dropdown")->Value(), 3);

  // The year is still 1990, not a leap year, so the day drops to 28 rather than 29.
  Month()->Pick(1);  // February: the 30th cannot stay
  EXPECT_EQ(Day()->GetText(), "28");
  Year()->SetText("19");  // not a year yet: nothing to send
  EXPECT_FALSE(Submit()->Interactable());
  Year()->SetText("1850");
  EXPECT_EQ(Year()->GetText(), "1900");
  EXPECT_EQ(Year("Portrait")->GetText(), "1900");
  Year()->SetText("2099");
  EXPECT_EQ(Year()->GetText(), "2025");
  // February 28, 2025 is a full date again, so the corrected values count just as typed ones do.
  EXPECT_TRUE(Submit()->Interactable());
}

TEST_F(Gate, ASubmitStoresTheRangeAndTheConsentAndHandsOver) {
  Open();
  // Born in 2012, the latest year that falls in the thirteen-to-seventeen range.
  FillIn(0, "1", std::to_string(kNow - 13).c_str());
  // The toggle means consent and the saved flag means the opposite: off is stored as
  // CCPAComplianceEnabled true.
  In<engine::Toggle>("Landscape", "Personal Data Toggle")->SetIsOn(false);
  // Drops earlier saves, so the single write expected below must carry both the range and the
  // consent.
  writes.clear();
  Submit()->Press();
  Flush();
  ASSERT_EQ(writes.size(), 1u);
  // The range is saved as its number, so renumbering the enum would change the meaning of existing
  // saves.
  EXPECT_NE(writes[0].find("\"AgeRangeType\": 2"), std::string::npos);
  EXPECT_NE(writes[0].find("\"CCPAComplianceEnabled\": true"), std::string::npos);
  EXPECT_EQ(Privacy::AgeRange(), Age::ThirteenToSeventeen);
  EXPECT_TRUE(Privacy::PersonalDataOptedOut());
  EXPECT_EQ(calls, (std::vector<std::string>{"ads", "banner", "attribution"}));
  EXPECT_FALSE(canvasObject->Find("UI Privacy/Landscape")->ActiveSelf());
  EXPECT_NE(ui->ActiveUI(), UIController::UIType::Privacy);
  // Objects marked for hiding stay for a teenager; the child's test below sees them go.
  EXPECT_TRUE(hidden->gameObject()->ActiveSelf());
}

TEST_F(Gate, AChildGetsAdsButNoAttributionAndTheMarkedObjectsGo) {
  Open();
  // Born in 2013, the earliest year that still counts as under thirteen.
  FillIn(5, "20", std::to_string(kNow - 12).c_str());
  Submit()->Press();
  EXPECT_EQ(Privacy::AgeRange(), Age::YoungerThanThirteen);
  EXPECT_EQ(calls, (std::vector<std::string>{"ads", "banner"}));
  EXPECT_FALSE(hidden->gameObject()->ActiveSelf());
}

TEST_F(Gate, AKnownRangeSkipsTheFormAndSetsUpAtOnce) {
  // Has to be stored before Open, which acts on a known range without any submit.
  Data().AgeRangeType = Age::EighteenAndOlder;
  Open();
  EXPECT_FALSE(canvasObject->Find("UI Privacy/Landscape")->ActiveSelf());
  EXPECT_NE(ui->ActiveUI(), UIController::UIType::Privacy);
  EXPECT_EQ(calls, (std::vector<std::string>{"ads", "banner", "attribution"}));
  EXPECT_TRUE(Privacy::AdultContentAllowed());
}

TEST_F(Gate, ThePortraitLayoutIsTheOneInUseOnAPortraitCanvas) {
  // Set before Open, so that the form comes up in the portrait layout.
  ui->SetDeviceOrientation(UIController::DeviceOrientationType::Portrait);
  Open();
  EXPECT_TRUE(canvasObject->Find("UI Privacy/Portrait")->ActiveSelf());
  EXPECT_FALSE(canvasObject->Find("UI Privacy/Landscape")->ActiveSelf());
  // Index 8 is September, with 30 days. Typing into the portrait field and reading the landscape
  // one shows that values are copied in this direction as well.
  In<engine::Dropdown>("Portrait", "Month Dropdown")->Pick(8);
  Day("Portrait")->SetText("31");
  EXPECT_EQ(Day()->GetText(), "30");  // September, written to the other layout too
}

}  // namespace
}  // namespace game
