/*
 * Decides when the player may be asked for a rating, turns a slider into lit stars and acts on the
 * answer. Each slider change rewrites _starEnabled, which Yes counts to choose between the store's
 * review page and a feedback mail. Yes ends the asking for good in the save record, while No only
 * moves the next-show time; both save before closing through the registry. OnHide returns the
 * stars, slider and submit button to their unlit start.
 */
#include "game/ui/ui_rate_game.h"

#include <algorithm>

#include "engine/net/url.h"
#include "engine/platform/date_time.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/anim/looping_animator.h"
#include "game/audio/audio_controller.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_privacy_age.h"
#include "game/util/color_extension.h"

namespace game {

namespace {

// The upper bound of each count of lit stars, from none to four.
constexpr std::array<float, 5> kStarBounds{0.001f, 0.16f, 0.4f, 0.63f, 0.85f};

engine::Color Lit() {
  return ColorExtension::HexToColor(UIRateGame::kLitColor);
}
engine::Color Dark() {
  return ColorExtension::HexToColor(UIRateGame::kDarkColor);
}

void CloseThroughTheRegistry() {
  if (UIController* ui = UIController::Instance()) ui->UIHide();
}

}  // namespace

UIRateGame::UIRateGame(const Def& def)
    : SingletonComponent(UIController::UIType::RateGame),
      _androidObject(def.androidObject),
      _androidIconImage(def.iconImage),
      _androidTitleText(def.titleText),
      _androidStarSlider(def.starSlider),
      _androidSubmitButton(def.submitButton),
      _androidSubmitButtonTextButton(def.submitTextButton),
      _androidSubmitText(def.submitText),
      _submitAnimator(def.submitAnimator) {
  for (std::size_t i = 0; i < kStarCount; ++i) {
    _androidStarImages[i] = def.starImages[i];
    _starAnimators[i] = def.starAnimators[i];
  }
}

void UIRateGame::Awake() {
  if (!Claim()) return;
  if (engine::Image* icon = _androidIconImage.Get())
    if (GameController* gc = GameController::Instance()) icon->SetSprite(gc->DefaultIconSprite());
  if (engine::Text* title = _androidTitleText.Get()) {
    std::string text = "Enjoying ";
    text += engine::ProductName();
    text += "?";
    title->SetText(text);
  }
  if (engine::Text* submit = _androidSubmitText.Get()) submit->SetColor(Dark());
  if (engine::Slider* slider = _androidStarSlider.Get()) {
    // The listener keeps a Ref and tests it on each call, so it does nothing once the screen can
    // no longer be reached.
    engine::Ref<UIRateGame> me = this;
    slider->onValueChanged.AddListener([me](float) {
      if (UIRateGame* r = me.Get()) r->AndroidSliderValueChangeCheck();
    });
  }
  // No star is lit yet, so submit starts closed; the slider handler opens it.
  SetSubmitInteractable(false);
  for (auto& star : _androidStarImages)
    if (engine::Image* i = star.Get()) i->SetColor(Dark());
  if (engine::GameObject* panel = _androidObject.Get()) {
    // A platform that is neither on the Android branches nor an iPhone leaves the panel as it was
    // set up.
    if (engine::UsesAndroidBranches())
      panel->SetActive(true);
    else if (engine::CurrentPlatform() == engine::PlatformKind::IPhone)
      panel->SetActive(false);
  }
}

// Every condition must hold, and a missing save or game controller counts as a refusal. The run
// counter comes last, after the saved switch, the age range and the waiting time.
bool UIRateGame::CanDisplay() {
  SaveGameController* save = SaveGameController::Instance();
  if (!save) return false;
  const SaveGameData& data = save->SaveGameData();
  if (!data.UIRateGameEnabled) return false;
  if (Privacy::UnderThirteen()) return false;
  // Due once the next-show time has come, to the tick: part of a minute still to wait is
  // still a wait.
  if (data.UIRateGameNextShowTime > engine::LocalNowTicks()) return false;
  GameController* gc = GameController::Instance();
  return gc && gc->GamePlayCounter() >= kRunsBeforeAsking;
}

int UIRateGame::StarsFor(float value) {
  // Each bound passed adds a star: 0.5 is above 0.001, 0.16 and 0.4 but not 0.63, so it gives
  // three. A value equal to a bound does not pass it, and anything above 0.85 gives five.
  int stars = 0;
  for (float bound : kStarBounds)
    if (value > bound) ++stars;
  return stars;
}

int UIRateGame::LitStars() const {
  return static_cast<int>(std::count(_starEnabled.begin(), _starEnabled.end(), true));
}

void UIRateGame::SetSubmitInteractable(bool on) {
  if (engine::Button* b = _androidSubmitButton.Get()) b->SetInteractable(on);
  if (engine::Button* b = _androidSubmitButtonTextButton.Get()) b->SetInteractable(on);
  if (LoopingAnimator* pulse = _submitAnimator.Get()) {
    if (on)
      pulse->StartAnimation();
    else
      pulse->StopAnimation();
  }
}

void UIRateGame::AndroidSliderValueChangeCheck() {
  engine::Slider* slider = _androidStarSlider.Get();
  // A missing slider reads as 0, which lights nothing and closes submit.
  const int stars = StarsFor(slider ? slider->Value() : 0.f);
  for (int i = 0; i < kStarCount; ++i) {
    const bool lit = i < stars;
    // A star that lights now gets its punch; one already lit keeps still.
    if (lit && !_starEnabled[static_cast<std::size_t>(i)])
      if (LoopingAnimator* punch = _starAnimators[static_cast<std::size_t>(i)].Get())
        punch->StartAnimation();
    // The flag is updated only after the test above, which needs the previous state. Going from
    // two stars to four punches the third and fourth and leaves the first two still.
    _starEnabled[static_cast<std::size_t>(i)] = lit;
    if (engine::Image* image = _androidStarImages[static_cast<std::size_t>(i)].Get())
      image->SetColor(lit ? Lit() : Dark());
  }
  SetSubmitInteractable(stars > 0);
  if (engine::Text* submit = _androidSubmitText.Get()) submit->SetColor(stars > 0 ? Lit() : Dark());
}

std::string UIRateGame::MailSubject(engine::PlatformKind platform, std::string_view productName,
                                    std::string_view version) {
  // For a product called "Game" at version 1.2 on Android this builds "Game Issue - Android V1.2".
  // Desktop and editor share the Android wording.
  std::string subject(productName);
  switch (platform) {
    case engine::PlatformKind::Android:
    case engine::PlatformKind::Desktop:
    case engine::PlatformKind::Editor:
      subject += " Issue - Android V";
      break;
    case engine::PlatformKind::IPhone:
      subject += " Issue - iOS V";
      break;
  }
  subject += version;
  return subject;
}

std::string UIRateGame::MailLink(std::string_view address, std::string_view subject,
                                 std::string_view body) {
  std::string link = "mailto:";
  // The address is a setting; escaping each side of its '@' keeps a stray '?' or '&' in it
  // from starting the query early.
  const std::size_t at = address.rfind('@');
  // The split is at the last '@', so an earlier one lands in the left part and is escaped with it.
  // An address without any is escaped whole.
  if (at == std::string_view::npos) {
    link += engine::EscapeUrl(address);
  } else {
    link += engine::EscapeUrl(address.substr(0, at));
    link += '@';
    link += engine::EscapeUrl(address.substr(at + 1));
  }
  link += "?subject=";
  // Subject and body are escaped as well, so an '&' inside them cannot begin a new field of the
  // link.
  link += engine::EscapeUrl(subject);
  link += "&body=";
  link += engine::EscapeUrl(body);
  return link;
}

void UIRateGame::Yes() {
  AudioController::Play(SoundEffectType::ButtonClick);
  GameController* gc = GameController::Instance();
  SaveGameController* save = SaveGameController::Instance();
  // Three stars need a slider value above 0.4. With fewer, the player is offered a mail to the
  // feedback address instead of the store.
  if (LitStars() >= 3) {
    if (gc) {
      const std::string url = gc->StoreReviewURL();
      if (!url.empty()) engine::OpenUrl(url);
    }
  } else {
    const std::string address = gc ? gc->Deployment().FeedbackEmail : std::string();
    const std::string version = save ? save->SaveGameData().Version : std::string();
    if (!address.empty())
      engine::OpenUrl(
          MailLink(address, MailSubject(engine::CurrentPlatform(), engine::ProductName(), version),
                   kMailBody));
  }
  if (save) {
    // This is set on both paths, even when an empty address meant nothing was opened. CanDisplay
    // refuses from then on while the flag is false.
    save->SaveGameData().UIRateGameEnabled = false;
    save->SaveGame();
  }
  CloseThroughTheRegistry();
}

void UIRateGame::No() {
  if (SaveGameController* save = SaveGameController::Instance()) {
    // Minutes are turned into ticks because CanDisplay compares this value directly with
    // LocalNowTicks.
    save->SaveGameData().UIRateGameNextShowTime =
        engine::LocalNowTicks() + kPostponeMinutes * engine::kTicksPerMinute;
    save->SaveGame();
  }
  CloseThroughTheRegistry();
}

void UIRateGame::OnHide() {
  // The slider is reset below without its event, so the change handler does not run and each thing
  // it would update is put back by hand. With the flags cleared, the stars punch again next time.
  _starEnabled.fill(false);
  if (engine::Text* submit = _androidSubmitText.Get()) submit->SetColor(Dark());
  if (engine::Slider* slider = _androidStarSlider.Get()) slider->SetValueWithoutNotify(0.f);
  for (auto& star : _androidStarImages)
    if (engine::Image* i = star.Get()) i->SetColor(Dark());
  for (auto& punch : _starAnimators)
    if (LoopingAnimator* a = punch.Get()) a->StopAnimation();
  SetSubmitInteractable(false);
}

}  // namespace game
