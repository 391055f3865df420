/*
 * Runs the age gate from the typed date to the stored range. Start shows the form when no range is
 * known, and otherwise goes straight to SetupScene and the first screen; SubmitPrivacy joins that
 * same path after saving. The edit handlers correct the fields first and then call CheckForm,
 * which decides whether submit is open. The parsing and correction rules are static functions that
 * touch no widgets. The handlers read the layout in use, while corrections and submit state go to
 * both. The Privacy queries at the end read _ageRangeType through the live instance.
 */
#include "game/ui/ui_privacy_controller.h"

#include <charconv>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/app.h"
#include "engine/platform/date_time.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/anim/looping_animator.h"
#include "game/audio/audio_controller.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_options.h"
#include "game/ui/ui_privacy_age.h"
#include "game/ui/ui_privacy_hidden.h"
#include "game/util/color_extension.h"

namespace game {

namespace {

using UIType = UIController::UIType;

constexpr std::string_view kMonthChosenColor = "1F2428";

SaveGameData* Save() {
  SaveGameController* save = SaveGameController::Instance();
  return save ? &save->SaveGameData() : nullptr;
}

int CurrentYear() {
  return engine::LocalNow().year;
}

// February 2023 gives 28, February with no year gives 29, and a month that is not listed gives 31.
int LastDay(int month, std::optional<int> year) {
  switch (month) {
    case 2:
      // Until the year is known, the 29th may still be a leap day.
      return !year || UIPrivacyController::LeapYear(*year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

// Portrait is handled first, then landscape, so the form looks right if the device turns while it
// is open.
template <class F>
void BothLayouts(UIPrivacyController::Layout& a, UIPrivacyController::Layout& b, F&& f) {
  f(a);
  f(b);
}

// Calling an empty std::function throws, so an unset hook has to be skipped here.
void Call(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

PrivacyHooks& PrivacyHooks::Get() {
  static PrivacyHooks outside;  // no runtime: nothing plugged in
  engine::Runtime* runtime = engine::Runtime::Current();
  return runtime ? runtime->Service<PrivacyHooks>() : outside;
}

UIPrivacyController::UIPrivacyController(const Def& def)
    : SingletonComponent(UIController::UIType::Privacy),
      _portrait(def.portrait),
      _landscape(def.landscape),
      _debugAgeRangeType(def.debugAgeRangeType) {}

// --- rules -------------------------------------------------------------------------------------

std::optional<int> UIPrivacyController::ParseWhole(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The end check refuses trailing characters and from_chars skips no leading space: "12" gives
  // 12, while "12a", " 12" and a number too big for int give nothing. A minus sign does parse, so
  // callers need their own lower bound.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

bool UIPrivacyController::LeapYear(int year) {
  // 1900 divides by 4 but was not a leap year, hence the strict comparison; 2000 passes, and 2023
  // leaves a remainder of 3.
  return year > kFirstYear && year % 4 == 0;
}

bool UIPrivacyController::ValidYear(std::string_view tempYear) {
  std::optional<int> y = ParseWhole(tempYear);
  return y && *y >= kFirstYear;
}

bool UIPrivacyController::ValidDay(int month, std::string_view tempDay, std::string_view tempYear) {
  std::optional<int> d = ParseWhole(tempDay);
  if (!d || *d < 1 || *d > 31) return false;
  if ((month == 4 || month == 6 || month == 9 || month == 11) && *d == 31) return false;
  std::optional<int> y = ParseWhole(tempYear);
  // Without a usable year February is not narrowed, so 30 still passes here. FormValid asks for
  // the year and a chosen month separately.
  if (!y || *y < kFirstYear) return true;
  if (month == 2) return *d <= (LeapYear(*y) ? 29 : 28);
  return true;
}

UIPrivacyController::AgeRangeType UIPrivacyController::AgeRangeForBirthYear(int birthYear,
                                                                            int currentYear) {
  // With a current year of 2025, births from 2013 on give 12 or less, 2008 to 2012 give 13 to 17,
  // and 2007 or earlier gives 18 or more.
  const int years = currentYear - birthYear;
  if (years < 13) return AgeRangeType::YoungerThanThirteen;
  if (years > 17) return AgeRangeType::EighteenAndOlder;
  return AgeRangeType::ThirteenToSeventeen;
}

std::optional<int> UIPrivacyController::CorrectedDay(int month, std::string_view day,
                                                     std::optional<int> year, bool final) {
  std::optional<int> d = ParseWhole(day);
  // Text that does not parse stays as typed, so the player can clear the field without a digit
  // being put back.
  if (!d) return std::nullopt;
  // A full field ("00") is as final as a finished edit.
  if (*d <= 0) return final || day.size() >= 2 ? std::optional<int>(1) : std::nullopt;
  // April with "31" comes back as 30. A lone "0" never gets this far: while typing it is left
  // alone, because "05" may follow.
  const int last = LastDay(month, year);
  if (*d > last) return last;
  return std::nullopt;
}

std::optional<int> UIPrivacyController::CorrectedYear(std::string_view year, int currentYear,
                                                      bool final) {
  std::optional<int> y = ParseWhole(year);
  if (!y) return std::nullopt;
  if (*y > currentYear) return currentYear;
  // "19" is left alone while typing but becomes 1900 when the edit ends; "1850" already has four
  // characters and becomes 1900 at once.
  if (*y < kFirstYear && (final || year.size() >= 4)) return kFirstYear;
  return std::nullopt;
}

// --- life --------------------------------------------------------------------------------------

void UIPrivacyController::Awake() {
  if (!Claim()) return;
  BothLayouts(_portrait, _landscape, [](Layout& l) {
    if (l.container) l.container->SetActive(false);
    // The caption doubles as the marker for "no month chosen" that MonthNumber looks for, so both
    // places must use the same constant.
    if (l.monthText) l.monthText->SetText(kMonthCaption);
  });
  // The sound stays off while the form is up; SetupScene starts it again through StartUp.
  if (AudioController* audio = AudioController::Instance()) audio->StopAudio();
  if (SaveGameData* data = Save()) _ageRangeType = data->AgeRangeType;
  if (GameController* gc = GameController::Instance()) {
    // This comes after the saved range is read, so in these builds the forced range wins. Any
    // forced value but None makes DisplayPrivacy skip the form; None brings it up.
    const BuildType build = gc->Build();
    if (build == BuildType::DebugBuild || build == BuildType::QABuild)
      _ageRangeType = _debugAgeRangeType;
  }
  // The dump asks the Privacy query and captures no instance, so it reports the same range the
  // gated services see.
  _dump = engine::StateDump::Register("ageRange",
                                      [] { return nlohmann::json(EnumName(Privacy::AgeRange())); });
}

void UIPrivacyController::Start() {
  if (!Claimed()) return;
  DisplayPrivacy();
}

const UIPrivacyController::Layout& UIPrivacyController::InUse() const {
  UIController* ui = UIController::Instance();
  const bool portrait =
      ui && ui->DeviceOrientation() == UIController::DeviceOrientationType::Portrait;
  // Landscape is also the answer when there is no registry to ask.
  return portrait ? _portrait : _landscape;
}

UIPrivacyController::Layout& UIPrivacyController::InUseMutable() {
  // Dropping const is sound here: this method is not const, so the layout InUse returns belongs to
  // an object that may be changed.
  return const_cast<Layout&>(InUse());
}

void UIPrivacyController::DisplayPrivacy() {
  if (_ageRangeType == AgeRangeType::None) {
    Display(false);
    return;
  }
  SetupScene();
  ShowFirstScreen();
}

void UIPrivacyController::Display(bool /*displayUIBackground*/) {
  if (engine::GameObject* c = InUse().container) c->SetActive(true);
  if (UIController* ui = UIController::Instance()) ui->PushUI(UIType::Privacy);
  SetupPrivacy();
}

void UIPrivacyController::Hide(bool /*hideUIBackground*/) {
  HidePrivacy();
}

void UIPrivacyController::HidePrivacy() {
  if (UIController* ui = UIController::Instance()) ui->PopUI();
  // Display switched on one container only, but the device may have turned since, so both are
  // switched off.
  BothLayouts(_portrait, _landscape, [](Layout& l) {
    if (l.container) l.container->SetActive(false);
  });
}

void UIPrivacyController::SetupPrivacy() {
  // With the range back at None, the Privacy queries answer "not asked yet" for as long as the
  // form is up, whatever the save record holds.
  _ageRangeType = AgeRangeType::None;
  Layout& l = InUseMutable();
  if (l.productNameText) l.productNameText->SetText(engine::ProductName());
  if (l.submitButton) l.submitButton->SetInteractable(false);
  if (l.submitAnimator) l.submitAnimator->StopAnimation();
  // The toggle is set without its change event, so SwitchCCPACompliance does not run. The record
  // below is therefore set by hand to match: consent on, opt-out false.
  if (l.personalDataToggle) l.personalDataToggle->SetIsOnWithoutNotify(true);
  if (SaveGameData* data = Save()) data->CCPAComplianceEnabled = false;
}

void UIPrivacyController::SetupScene() {
  // _ageRangeType must be final before this runs. The switch branches on it, and the marked
  // objects read it back through Privacy::UnderThirteen.
  PrivacyHooks& hooks = PrivacyHooks::Get();
  switch (_ageRangeType) {
    case AgeRangeType::YoungerThanThirteen: {
      std::vector<HiddenOnUnderAge*> hidden;
      if (engine::Runtime* rt = engine::Runtime::Current()) rt->FindObjectsOfType(hidden, true);
      // An object whose first frame came before the answer saw None, which does not count as under
      // thirteen, and stayed active. Asking again here is what hides it.
      for (HiddenOnUnderAge* h : hidden) h->DisabledOnUnderAge();
      Call(hooks.setupAds);
      Call(hooks.customBannerPrivacyCheck);
      break;
    }
    case AgeRangeType::ThirteenToSeventeen:
    case AgeRangeType::EighteenAndOlder:
      Call(hooks.setupAds);
      Call(hooks.customBannerPrivacyCheck);
      Call(hooks.setupAttribution);
      break;
    case AgeRangeType::None:
      break;
  }
  if (UIOptions* options = UIOptions::Instance()) options->UpdateGameUI();
  // The saved loudness back after the gate's silence, and the playlist from its first track.
  if (AudioController* audio = AudioController::Instance()) audio->StartUp();
}

void UIPrivacyController::ShowFirstScreen() {
  if (UIController* ui = UIController::Instance()) ui->DisplayFirstUI();
}

// --- the form ----------------------------------------------------------------------------------

int UIPrivacyController::MonthNumber() const {
  const Layout& l = InUse();
  // A dropdown value of 0 means January, but an untouched dropdown may hold 0 as well; the caption
  // tells the two apart.
  if (!l.monthDropdown || (l.monthText && l.monthText->GetText() == kMonthCaption)) return 0;
  // The dropdown counts from 0 and the date rules from 1, so value 1 becomes month 2, February.
  return l.monthDropdown->Value() + 1;
}

bool UIPrivacyController::FormValid() const {
  const Layout& l = InUse();
  if (!l.dayInputField || !l.yearInputField) return false;
  const int month = MonthNumber();
  const std::string& day = l.dayInputField->GetText();
  const std::string& year = l.yearInputField->GetText();
  // A year is part of a full date: before 1900 or after this year it is not one yet.
  std::optional<int> y = ParseWhole(year);
  // ValidDay lets an unknown year through, so the year's own bounds are tested first. A half-typed
  // "19" parses but lies below 1900, which keeps submit closed.
  return month != 0 && !day.empty() && !year.empty() && y && *y >= kFirstYear &&
         *y <= CurrentYear() && ValidDay(month, day, year);
}

void UIPrivacyController::CheckForm() {
  // The verdict comes from the layout in use and is applied to both, so the two submit buttons
  // cannot disagree.
  const bool valid = FormValid();
  BothLayouts(_portrait, _landscape, [valid](Layout& l) {
    if (l.submitButton) l.submitButton->SetInteractable(valid);
    if (!l.submitAnimator) return;
    if (valid)
      l.submitAnimator->StartAnimation();
    else
      l.submitAnimator->StopAnimation();
  });
}

void UIPrivacyController::WriteDays(int day) {
  const std::string text = std::to_string(day);
  // While the flag is up ValidateDayText and ValidateYearText return at once, so a correction
  // cannot start another one. Nothing is lost, because the handlers that correct call CheckForm
  // themselves afterwards.
  _writing = true;
  BothLayouts(_portrait, _landscape, [&text](Layout& l) {
    if (l.dayInputField) l.dayInputField->SetTextWithoutNotify(text);
  });
  _writing = false;
}

void UIPrivacyController::WriteYears(int year) {
  const std::string text = std::to_string(year);
  _writing = true;
  BothLayouts(_portrait, _landscape, [&text](Layout& l) {
    if (l.yearInputField) l.yearInputField->SetTextWithoutNotify(text);
  });
  _writing = false;
}

void UIPrivacyController::CorrectDay(bool final) {
  const Layout& l = InUse();
  if (!l.dayInputField) return;
  const int month = MonthNumber();
  std::optional<int> year;
  if (l.yearInputField) {
    // A half-typed year such as "19" counts as unknown, so the 29th of February is not cut to 28
    // while digits are still arriving.
    std::optional<int> y = ParseWhole(l.yearInputField->GetText());
    if (y && *y >= kFirstYear) year = y;
  }
  // Before a month is chosen only the month-free bounds apply.
  if (auto d = CorrectedDay(month == 0 ? 1 : month, l.dayInputField->GetText(), year, final))
    WriteDays(*d);
}

void UIPrivacyController::CorrectYear(bool final) {
  const Layout& l = InUse();
  if (!l.yearInputField) return;
  if (auto y = CorrectedYear(l.yearInputField->GetText(), CurrentYear(), final)) WriteYears(*y);
}

void UIPrivacyController::ValidateMonthText() {
  const Layout& used = InUse();
  const int index = used.monthDropdown ? used.monthDropdown->Value() : 0;
  const engine::Color chosen = ColorExtension::HexToColor(kMonthChosenColor);
  BothLayouts(_portrait, _landscape, [&](Layout& l) {
    // Only the other layout's dropdown is written, and without its event, so this handler is not
    // started again by its own change.
    if (l.monthDropdown && l.monthDropdown != used.monthDropdown)
      l.monthDropdown->SetValueWithoutNotify(index);
    if (l.monthText) l.monthText->SetColor(chosen);
  });
  CorrectDay(false);  // 31 in a month of 30 days
  CheckForm();
}

void UIPrivacyController::ValidateDayText() {
  if (_writing) return;
  CorrectDay(false);
  CheckForm();
}

void UIPrivacyController::EndDayEdit() {
  // The final pass also raises a lone "0" to 1, which the live check leaves alone.
  CorrectDay(true);
  CheckForm();
}

void UIPrivacyController::ValidateYearText() {
  if (_writing) return;
  // The year goes first because CorrectDay reads the year field. A year past the current one is
  // brought down before February's limit is worked out from it.
  CorrectYear(false);
  CorrectDay(false);  // the 29th of February in a year that has none
  CheckForm();
}

void UIPrivacyController::EndYearEdit() {
  CorrectYear(true);
  CorrectDay(false);
  CheckForm();
}

void UIPrivacyController::SwitchCCPACompliance() {
  const Layout& l = InUse();
  if (!l.personalDataToggle) return;
  // Consent on means no opt-out; the save file is written at submit.
  if (SaveGameData* data = Save()) data->CCPAComplianceEnabled = !l.personalDataToggle->IsOn();
}

void UIPrivacyController::SubmitPrivacy() {
  // The date is checked again here, so an incomplete form is never stored whatever state the
  // button is in.
  if (!FormValid()) return;
  const Layout& l = InUse();
  std::optional<int> birthYear = ParseWhole(l.yearInputField->GetText());
  if (!birthYear) return;
  _ageRangeType = AgeRangeForBirthYear(*birthYear, CurrentYear());
  if (SaveGameController* save = SaveGameController::Instance()) {
    // The range is stored before the scene is set up, and the same SaveGame call writes the
    // consent choice that the toggle left in the record.
    save->SaveGameData().AgeRangeType = _ageRangeType;
    save->SaveGame();
  }
  SetupScene();
  // Privacy is popped before the first screen is shown; in the other order PopUI could take away
  // the screen just opened.
  HidePrivacy();
  ShowFirstScreen();
}

void UIPrivacyController::VantrelPrivacyPolicyURL() {
  GameController* gc = GameController::Instance();
  const std::string url = gc ? gc->Deployment().PrivacyPolicyURL() : std::string();
  // Checked by the opener: only a web or mail link leaves the game.
  if (!url.empty()) engine::OpenUrl(url);
}

// --- the query ---------------------------------------------------------------------------------

namespace Privacy {

AgeRangeType AgeRange() {
  // A live gate answers even when its range is None and does not fall back on the saved one, so a
  // forced range or an open form takes precedence.
  if (UIPrivacyController* gate = UIPrivacyController::Instance()) return gate->AgeRange();
  if (SaveGameData* data = Save()) return data->AgeRangeType;
  return AgeRangeType::None;
}

bool AgeKnown() {
  return AgeRange() != AgeRangeType::None;
}

bool UnderThirteen() {
  return AgeRange() == AgeRangeType::YoungerThanThirteen;
}

bool AdultContentAllowed() {
  return AgeRange() == AgeRangeType::EighteenAndOlder;
}

bool PersonalDataOptedOut() {
  SaveGameData* data = Save();
  // Without a save record the answer is false.
  return data && data->CCPAComplianceEnabled;
}

}  // namespace Privacy

}  // namespace game
