#pragma once
// The rate prompt: one to five stars on a slider. Three stars or more open the game's store
// page to write a review; one or two open a mail to the maker with a prepared subject and
// body. Either answer stops the prompt until the app is updated (the save store turns it back
// on for a new version); Not Now puts it off for 24 hours.
//
// It may show (CanDisplay) only when all hold: the saved UIRateGameEnabled; the range in force
// is not under 13; the saved next-show time has come; and at least five runs were started
// since the app started. Otherwise Display does nothing at all. The game-over screen asks it
// before choosing between the prompt and an interstitial.
//
// Stars by slider value v: none at v <= 0.001 (submit off), then one up to 0.16, two up to
// 0.4, three up to 0.63, four up to 0.85, five above. Lit stars and an active submit caption
// are #009688FF, dark ones and an inactive caption #DBDBDBFF.
//
// The mail link's subject and body are percent-encoded, so a product name or a version with
// spaces or '&' still arrives whole. Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/platform/app.h"
#include "game/frame/singleton_component.h"
#include "game/ui/ui_screen.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

class LoopingAnimator;

class UIRateGame : public SingletonComponent<UIRateGame, UIScreen> {
 public:
  static constexpr int kStarCount = 5;
  static constexpr int kRunsBeforeAsking = 5;
  static constexpr std::int64_t kPostponeMinutes = 1440;
  static constexpr std::string_view kLitColor = "#009688FF";
  static constexpr std::string_view kDarkColor = "#DBDBDBFF";
  static constexpr std::string_view kMailBody = "Please tell us your issue: ";

  struct Def {
    engine::GameObject* androidObject = nullptr;  // the star panel
    engine::Image* iconImage = nullptr;
    engine::Text* titleText = nullptr;
    std::array<engine::Image*, kStarCount> starImages{};
    engine::Slider* starSlider = nullptr;
    engine::Button* submitButton = nullptr;
    engine::Button* submitTextButton = nullptr;
    engine::Text* submitText = nullptr;
    // Optional: a punch for each star as it lights, a pulse of the submit control while it
    // may be pressed.
    std::array<LoopingAnimator*, kStarCount> starAnimators{};
    LoopingAnimator* submitAnimator = nullptr;
  };

  UIRateGame() : SingletonComponent(UIController::UIType::RateGame) {}
  explicit UIRateGame(const Def& def);

  void Awake() override;

  bool CanDisplay() override;
  // Runs whenever the slider's value changes.
  void AndroidSliderValueChangeCheck();
  // Submit and Not Now.
  void Yes();
  void No();

  // The lit stars for a slider value.
  static int StarsFor(float value);
  // "mailto:" + address + "?subject=" + subject + "&body=" + body, the subject and body
  // percent-encoded (the address keeps its '@').
  static std::string MailLink(std::string_view address, std::string_view subject,
                              std::string_view body);
  // The product name + " Issue - Android V" (Android, desktops, the editor) or " Issue - iOS V"
  // (iPhone), then the version.
  static std::string MailSubject(engine::PlatformKind platform, std::string_view productName,
                                 std::string_view version);

  int LitStars() const;
  bool StarEnabled(int index) const { return _starEnabled[static_cast<std::size_t>(index)]; }

 protected:
  void OnHide() override;

 private:
  void SetSubmitInteractable(bool on);

  engine::Ref<engine::GameObject> _androidObject;
  engine::Ref<engine::Image> _androidIconImage;
  engine::Ref<engine::Text> _androidTitleText;
  std::array<engine::Ref<engine::Image>, kStarCount> _androidStarImages{};
  engine::Ref<engine::Slider> _androidStarSlider;
  engine::Ref<engine::Button> _androidSubmitButton;
  engine::Ref<engine::Button> _androidSubmitButtonTextButton;
  engine::Ref<engine::Text> _androidSubmitText;
  std::array<bool, kStarCount> _starEnabled{};
  std::array<engine::Ref<LoopingAnimator>, kStarCount> _starAnimators{};
  engine::Ref<LoopingAnimator> _submitAnimator;
};

}  // namespace game
