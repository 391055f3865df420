/*
 * Runs one shared yes/no dialog for several questions. Each question method composes its body into
 * _content and passes its kind and title to Ask, which stores them through Setup and has the
 * UIController show the dialog. Yes later switches on the stored kind to carry out the action,
 * while No only closes the dialog. Actions that belong elsewhere, such as playing a video, go
 * through the callbacks in ConfirmHooks. Controllers are looked up on each use and may be absent,
 * in which case the step is skipped or a default is used.
 */
#include "game/ui/ui_confirm.h"

#include <fmt/format.h>

#include <iterator>

#include "engine/core/runtime.h"
#include "engine/platform/app.h"
#include "engine/ui/text.h"
#include "game/audio/audio_controller.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/services/analytics_controller.h"
#include "game/util/color_extension.h"

namespace game {

using UIType = UIController::UIType;

// Hooks belong to the current runtime, so callbacks plugged in under one are not seen under
// another.
ConfirmHooks& ConfirmHooks::Get() {
  static ConfirmHooks outside;  // no runtime: nothing plugged in
  engine::Runtime* runtime = engine::Runtime::Current();
  return runtime ? runtime->Service<ConfirmHooks>() : outside;
}

engine::Color DialogCurrencyColor() {
  GameController* gc = GameController::Instance();
  return gc ? gc->ResolvedCurrencyColor() : engine::Color::White();
}

// Appends without clearing, so the caller can put an amount in front. Only ASCII A to Z is
// lowered; other bytes pass through unchanged.
void AppendCurrencyWord(std::string& out) {
  GameController* gc = GameController::Instance();
  std::string_view name = gc ? std::string_view(gc->CurrencyName()) : std::string_view("Coin");
  for (char c : name) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
}

// Wraps the words in a rich-text colour tag, giving "Would you like to <#hex>exit the
// game</color>?" for the quit question. The output is cleared first, so none of the views may
// point into it; that is why the reward text is built in _words and not in _content.
void ComposeHighlighted(std::string& out, std::string_view before, engine::Color color,
                        std::string_view words, std::string_view after) {
  out.clear();
  out.append(before);
  out.append("<#");
  out.append(ColorExtension::ColorToHex(color));
  out.push_back('>');
  out.append(words);
  out.append("</color>");
  out.append(after);
}

namespace {

// The highlight colours of the game services; opaque white without them.
engine::Color WarningColor() {
  GameController* gc = GameController::Instance();
  return gc ? gc->WarningColor() : engine::Color::White();
}

engine::Color RewardColor() {
  GameController* gc = GameController::Instance();
  return gc ? gc->RewardColor() : engine::Color::White();
}

void Click() {
  AudioController::Play(SoundEffectType::ButtonClick);
}

// Calling an empty std::function throws, so a hook nobody plugged in is skipped here.
void Run(const std::function<void()>& hook) {
  if (hook) hook();
}

// The video-specific amount wins whenever it is set, even to 0; otherwise the general reward
// applies. The dialog text and the editor payout both use this, so they follow the same rule.
int RewardAmount() {
  GameController* gc = GameController::Instance();
  if (!gc) return 0;
  return gc->RewardVideoCoinAmount().value_or(gc->CurrencyRewardVideoAdRewardAmount());
}

UIScreen* ScreenOf(UIType type) {
  UIController* ui = UIController::Instance();
  return ui ? ui->Screen(type) : nullptr;
}

void HideScreen(UIType type, bool hideUIBackground) {
  if (UIScreen* s = ScreenOf(type)) s->Hide(hideUIBackground);
}

void DisplayScreen(UIType type, bool displayUIBackground) {
  if (UIScreen* s = ScreenOf(type)) s->Display(displayUIBackground);
}

}  // namespace

void UIConfirm::Awake() {
  // An instance that fails to claim the slot stops here and leaves the quit handler alone.
  if (!Claim()) return;
  _title.reserve(32);
  _content.reserve(128);
  if (UIController* ui = UIController::Instance()) {
    // Looks the dialog up at call time and captures nothing, so the handler holds no pointer that
    // could outlive it.
    ui->askToQuit = [] {
      if (UIConfirm* confirm = Instance()) confirm->QuitApplication();
    };
  }
}

void UIConfirm::OnInstanceDestroy() {
  if (UIController* ui = UIController::Instance()) ui->askToQuit = {};
}

void UIConfirm::SetLabels(engine::Text* title, engine::Text* content) {
  _titleText = title;
  _contentText = content;
}

// Ask passes views of _title and _content themselves; the pointer checks skip copying a string
// onto itself. A view that starts at either buffer is therefore taken to be the whole string.
void UIConfirm::Setup(ConfirmType confirm, std::string_view titleText,
                      std::string_view contentText) {
  _confirm = confirm;
  if (titleText.data() != _title.data()) _title.assign(titleText);
  if (contentText.data() != _content.data()) _content.assign(contentText);
  if (engine::Text* t = _titleText.Get()) t->SetText(_title);
  if (engine::Text* t = _contentText.Get()) t->SetText(_content);
}

// The body must already be in _content, since only the title is passed. Labels are filled before
// the dialog is shown, so it does not open with the previous question.
void UIConfirm::Ask(ConfirmType confirm, std::string_view title) {
  _title.assign(title);
  Setup(confirm, _title, _content);
  if (UIController* ui = UIController::Instance()) ui->DisplayUIConfirm();
}

void UIConfirm::QuitApplication() {
  Click();
  ComposeHighlighted(_content, "Would you like to ", WarningColor(), "exit the game", "?");
  Ask(ConfirmType::QuitApplication, "Exit Game");
}

void UIConfirm::ResetGame() {
  Click();
  ComposeHighlighted(_content, "Are you sure you want to ", WarningColor(), "reset the game", "?");
  Ask(ConfirmType::ResetGame, "Reset Game");
}

void UIConfirm::RewardBasedVideoAdCurrency() {
  Click();
  // With an amount of 50 and the name "Coin", this builds "50 ", then "50 coin", then "50 coins".
  _words.clear();
  fmt::format_to(std::back_inserter(_words), "{} ", RewardAmount());
  AppendCurrencyWord(_words);
  _words.push_back('s');
  ComposeHighlighted(_content, "View this ad to receive ", DialogCurrencyColor(), _words, "?");
  Ask(ConfirmType::RewardBasedVideoAdCurrency, "Reward Video Ad");
  AnalyticsController::CustomEvent("UIConfirmRewardAd");
}

void UIConfirm::RewardBasedVideoAdsTemporarilyDisabled() {
  Click();
  ComposeHighlighted(_content, "Watch whole video to ", RewardColor(), "remove ads for 1 hour",
                     "?");
  Ask(ConfirmType::RewardBasedVideoAdsTemporarilyDisabled, "Reward Video Ad");
}

void UIConfirm::MissionComplete() {
  ComposeHighlighted(_content, "Would you like to claim your ", RewardColor(), "mission reward",
                     " now?");
  Ask(ConfirmType::MissionComplete, "Mission Complete");
  AnalyticsController::CustomEvent("UIConfirmMission");
}

void UIConfirm::No() {
  if (UIController* ui = UIController::Instance()) ui->UIHide();
}

// Acts on the kind stored by the latest Setup, so a newer question replaces an unanswered one.
void UIConfirm::Yes() {
  UIController* ui = UIController::Instance();
  ConfirmHooks& hooks = ConfirmHooks::Get();
  switch (_confirm) {
    case ConfirmType::QuitApplication:
      // Quitting from the development editor would close the tool, not the game.
      if (!engine::IsEditor()) engine::RequestQuit();
      break;
    case ConfirmType::ResetGame:
      if (GameController* gc = GameController::Instance()) {
        gc->ResetGameCounters();
        gc->SetScore(0, 0.25f);
        gc->SetCoin(0, 0.25f);
      }
      if (SaveGameController* save = SaveGameController::Instance()) {
        // The saved data is cleared before SaveGame, so what gets written is the reset state and
        // not the old progress.
        save->SaveGameData().ResetGame();
        save->SaveGame();
      }
      Hide(true);
      HideScreen(UIType::Options, false);
      DisplayScreen(UIType::MainMenu, false);
      Run(hooks.updateOptionsUI);
      Click();
      break;
    case ConfirmType::RewardBasedVideoAdCurrency:
      if (ui) ui->UIHide();
      // The editor pays the coins directly without a video. Elsewhere nothing is paid here; the
      // hook only starts the video.
      if (engine::IsEditor()) {
        GameController::EarnCoins(RewardAmount(), 0.25f);
      } else {
        Run(hooks.displayCurrencyVideo);
      }
      AnalyticsController::CustomEvent("UIConfirmRewardAdYes");
      break;
    case ConfirmType::RewardBasedVideoAdsTemporarilyDisabled:
      if (ui) ui->UIHide();
      // Same split as above: the editor starts the ad-free hour at once, other builds show the
      // video first.
      Run(engine::IsEditor() ? hooks.startAdFreeHour : hooks.displayAdFreeVideo);
      break;
    case ConfirmType::MissionComplete:
      Click();
      // Closes the dialog, then the game-over and game screens, before the mission screen opens.
      Hide(true);
      HideScreen(UIType::GameOver, true);
      HideScreen(UIType::Game, false);
      DisplayScreen(UIType::Mission, false);
      AnalyticsController::CustomEvent("UIConfirmMissionYes");
      break;
  }
}

}  // namespace game
