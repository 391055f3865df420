#pragma once
// The age gate. On a first launch it asks for the date of birth before anything else, checks
// and corrects the date while it is typed, turns the birth year into an age range and stores
// it in the save file. Then, and at once on later launches, it sets up what depends on the
// range (ads for every range, install attribution from 13 on, the HiddenOnUnderAge objects),
// applies the saved audio settings and hands over to the first screen. A game reset clears
// the stored range, so the next launch asks again. Development and QA builds skip the form
// with a forced range.
//
// The form comes in a portrait and a landscape layout; the registry's DeviceOrientation picks
// the one in use, and every correction is written to both. While the form is up the
// registry's active screen is Privacy. Unlike the other screens it is shown and hidden by
// switching its layout containers, not by an animator.
//
// Corrections while typing (the live ones only ever lower a value, so they never fight the
// digits still to come; the ones that raise a value wait for the end of the edit or a full
// field):
//   day   above the month's last day -> that last day (February: 29 while the year is not
//         known yet, else 29 in a leap year and 28 otherwise); 0 or below -> 1;
//   year  after this year -> this year; before 1900 -> 1900.
// A change of month or year checks the day again. Submit is allowed only for a full, valid
// date. The services the range gates read it through Privacy:: (ui_privacy_age.h).
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/dump/state_dump.h"
#include "game/frame/data_enums.h"
#include "game/frame/singleton_component.h"
#include "game/ui/ui_screen.h"

namespace engine {
class Button;
class Dropdown;
class GameObject;
class InputField;
class Text;
class Toggle;
}  // namespace engine

namespace game {

class LoopingAnimator;

// What the range sets up in other parts of the game; each is skipped while unset. Kept by the
// runtime, so a fresh runtime starts with none.
struct PrivacyHooks {
  std::function<void()> setupAds;                  // the ad network, with the range's extras
  std::function<void()> customBannerPrivacyCheck;  // the banner feed, on or off by range
  std::function<void()> setupAttribution;          // install attribution (13 and older)
  static PrivacyHooks& Get();
};

class UIPrivacyController : public SingletonComponent<UIPrivacyController, UIScreen> {
 public:
  using AgeRangeType = game::AgeRangeType;
  enum class MonthType : std::int32_t {
    January = 1,
    February,
    March,
    April,
    May,
    June,
    July,
    August,
    September,
    October,
    November,
    December,
  };

  static constexpr std::string_view kMonthCaption = "Month";
  static constexpr int kFirstYear = 1900;

  // One layout of the form. Any part may be null (it is then left out).
  struct Layout {
    engine::GameObject* container = nullptr;
    engine::Text* productNameText = nullptr;
    engine::Text* monthText = nullptr;  // the dropdown's caption
    engine::Dropdown* monthDropdown = nullptr;
    engine::InputField* dayInputField = nullptr;
    engine::InputField* yearInputField = nullptr;
    engine::Toggle* personalDataToggle = nullptr;
    engine::Button* submitButton = nullptr;
    LoopingAnimator* submitAnimator = nullptr;  // pulses while the date may be sent
  };
  struct Def {
    Layout portrait;
    Layout landscape;
    AgeRangeType debugAgeRangeType = AgeRangeType::EighteenAndOlder;
  };

  UIPrivacyController() : SingletonComponent(UIController::UIType::Privacy) {}
  explicit UIPrivacyController(const Def& def);

  void Awake() override;
  // DisplayPrivacy.
  void Start() override;

  // The form, or (the range known) the set-up and the first screen.
  void DisplayPrivacy();
  // Pops Privacy and switches both layouts off.
  void HidePrivacy();
  // The registry's protocol: the form and its push / HidePrivacy.
  void Display(bool displayUIBackground) override;
  void Hide(bool hideUIBackground) override;
  void SetupPrivacy();
  void SetupScene();

  // Handlers of the form (either layout).
  void ValidateMonthText();
  void ValidateDayText();  // live, on every edit
  void EndDayEdit();       // the raising corrections too
  void ValidateYearText();
  void EndYearEdit();
  void SwitchCCPACompliance();
  void SubmitPrivacy();
  // Opens the privacy-policy page (a deployment setting) in the system browser.
  void VantrelPrivacyPolicyURL();

  // Whether the submit buttons are interactable now.
  bool FormValid() const;

  // A day of 1..31 that fits the month; a year that does not parse, or is before 1900, does
  // not count against it (the year field is corrected by its own handler).
  static bool ValidDay(int month, std::string_view tempDay, std::string_view tempYear);
  // Parses and is at least 1900.
  static bool ValidYear(std::string_view tempYear);
  // A leap year as the form counts it: after 1900 and divisible by 4 (which, from 1900 up to
  // this century, is the calendar's rule).
  static bool LeapYear(int year);
  // The range for a birth year: only the years count, not the month or day.
  static AgeRangeType AgeRangeForBirthYear(int birthYear, int currentYear);
  // The corrected day, or nullopt when the text stays as typed. `month` 1..12; `year` when
  // known; `final` also raises a day below 1.
  static std::optional<int> CorrectedDay(int month, std::string_view day, std::optional<int> year,
                                         bool final);
  // The corrected year against this year, or nullopt when the text stays as typed.
  static std::optional<int> CorrectedYear(std::string_view year, int currentYear, bool final);
  static std::optional<int> ParseWhole(std::string_view text);

  AgeRangeType AgeRange() const { return _ageRangeType; }
  AgeRangeType DebugAgeRangeType() const { return _debugAgeRangeType; }
  void SetDebugAgeRangeType(AgeRangeType type) { _debugAgeRangeType = type; }
  // The layout in use.
  const Layout& InUse() const;

 private:
  Layout& InUseMutable();
  void WriteDays(int day);
  void WriteYears(int year);
  void CorrectDay(bool final);
  void CorrectYear(bool final);
  void CheckForm();
  int MonthNumber() const;  // 1..12 once a month is chosen, else 0
  void ShowFirstScreen();

  Layout _portrait;
  Layout _landscape;
  AgeRangeType _ageRangeType = AgeRangeType::None;
  AgeRangeType _debugAgeRangeType = AgeRangeType::EighteenAndOlder;
  bool _writing = false;  // a correction is being written: its own change events are not edits
  engine::StateDump::Registration _dump;
};

}  // namespace game
