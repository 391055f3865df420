#pragma once
// The yes/no dialog. Each question operation fills in the title and the rich-text message,
// remembers which question it asked and asks the registry to show it (the registry decides
// from which screens it may open). Yes() acts on the remembered question; No, a tap on the
// background and the back key all go through the registry's close action and do nothing else.
//
// While it lives it answers the registry's askToQuit hook (the back key on the main menu).
// The parts of the game a Yes hands over to (rewarded videos, the ad-free hour, the options
// widgets) plug in through ConfirmHooks and are skipped while absent.
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/frame/singleton_component.h"
#include "game/ui/ui_screen.h"

namespace engine {
class Text;
}

namespace game {

// Kept by the runtime, so a fresh runtime starts with none set.
struct ConfirmHooks {
  std::function<void()> displayCurrencyVideo;  // a rewarded video that pays coins
  std::function<void()> displayAdFreeVideo;    // a rewarded video that buys the ad-free hour
  std::function<void()> startAdFreeHour;       // the ad-free hour at once (the editor's answer)
  std::function<void()> updateOptionsUI;       // options widgets and volumes from the save
  static ConfirmHooks& Get();
};

class UIConfirm : public SingletonComponent<UIConfirm, UIScreen> {
 public:
  enum class ConfirmType : std::int32_t {
    QuitApplication = 0,
    ResetGame = 1,
    RewardBasedVideoAdCurrency = 2,
    RewardBasedVideoAdsTemporarilyDisabled = 3,
    MissionComplete = 4,
  };

  UIConfirm() : SingletonComponent(UIController::UIType::Confirm) {}

  void Awake() override;
  void OnInstanceDestroy() override;

  // The builder's labels; either may be null (its text is then only remembered).
  void SetLabels(engine::Text* title, engine::Text* content);

  void Setup(ConfirmType confirm, std::string_view titleText, std::string_view contentText);

  // The questions. Each clicks first except MissionComplete.
  void QuitApplication();
  void ResetGame();
  void RewardBasedVideoAdCurrency();
  void RewardBasedVideoAdsTemporarilyDisabled();
  void MissionComplete();

  // The Yes button. No is wired to No(), which is only the registry's close action.
  void Yes();
  void No();

  ConfirmType Confirm() const { return _confirm; }
  const std::string& TitleText() const { return _title; }
  const std::string& ContentText() const { return _content; }

 private:
  void Ask(ConfirmType confirm, std::string_view title);

  engine::Ref<engine::Text> _titleText;
  engine::Ref<engine::Text> _contentText;
  ConfirmType _confirm = ConfirmType::QuitApplication;
  // Reused: asking a question during a run allocates nothing once these have grown.
  std::string _title;
  std::string _content;
  std::string _words;
};

// The colour and the word the dialogs name coins with: the game services' currency colour
// (opaque white without them) and the currency's name in lower case ("coin" without them).
engine::Color DialogCurrencyColor();
void AppendCurrencyWord(std::string& out);
// Replaces `out` with: before, the colour tag ("<#" RRGGBBAA ">"), words, "</color>", after.
void ComposeHighlighted(std::string& out, std::string_view before, engine::Color color,
                        std::string_view words, std::string_view after);

}  // namespace game
