/*
 * Offers a finished run one chance to go on, against a countdown in real time. CanDisplay either
 * lets the offer show or tells the world that the run has failed. OnDisplay then marks the offer
 * used, pauses the game and starts the timer, which Update moves until the bar reaches its end.
 * Yes leads to GameContinue, at once or through OnVideoDone. The paths meet in OnHide, which reads
 * _selectedYes to tell a granted continue from a lost run, so that flag has to be settled before
 * Close is called.
 */
#include "game/ui/ui_game_continue.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/network.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/audio_controller.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/services/analytics_controller.h"
#include "game/world/world_controller.h"

namespace game {

namespace {

// The bar closes a hair before its end, so that the last sliver is never left on screen.
constexpr float kEmptyAt = 0.008f;
// Used when the bar fills up. With _maxTime at 10, both limits are reached with about 0.08 seconds
// left.
constexpr float kFullAt = 0.992f;

}  // namespace

UIGameContinue::UIGameContinue(const Def& def)
    : SingletonComponent(UIController::UIType::GameContinue),
      _gameContinueEnabled(def.gameContinueEnabled),
      _progressBarType(def.progressBarType),
      _rectangleProgressBarObject(def.rectangleProgressBarObject),
      _rectangleProgressBarImage(def.rectangleProgressBarImage),
      _radialProgressBarObject(def.radialProgressBarObject),
      _radialProgressBarImage(def.radialProgressBarImage),
      _noButtonObject(def.noButtonObject),
      _secondsText(def.secondsText),
      _countUp(def.countUp),
      _maxTime(def.maxTime),
      _noButtonDelay(def.noButtonDelay) {}

// Both bars go off before the chosen one goes on, so the result doesn't depend on how they were
// left. _progressBarImage is set only here; until then SetProgressBarAmount has no image to fill.
void UIGameContinue::Awake() {
  if (!Claim()) return;
  if (engine::GameObject* o = _rectangleProgressBarObject.Get()) o->SetActive(false);
  if (engine::GameObject* o = _radialProgressBarObject.Get()) o->SetActive(false);
  const bool radial = _progressBarType == ProgressBarType::Radial;
  engine::GameObject* chosen =
      radial ? _radialProgressBarObject.Get() : _rectangleProgressBarObject.Get();
  if (chosen) chosen->SetActive(true);
  _progressBarImage = radial ? _radialProgressBarImage.Get() : _rectangleProgressBarImage.Get();
}

// CanDisplay and Yes both ask this, so the offer is checked by the same rule that Yes follows.
// With no GameController the build counts as a non-debug one.
bool UIGameContinue::VideoNeeded() const {
  if (!showContinueVideo) return false;
  GameController* gc = GameController::Instance();
  return !gc || gc->Build() != BuildType::DebugBuild;
}

// Not a free query: a refusal also reports the failed run to the world. A video that isn't ready
// uses up the offer, so asking again is refused too until the flag is reset.
bool UIGameContinue::CanDisplay() {
  // The internet matters only to the video: the development path grants the continue offline.
  if (VideoNeeded()) {
    bool ready = continueVideoReady ? continueVideoReady() : engine::IsNetworkReachable();
    if (!ready) _gameContinueUsed = true;
  }
  if (_gameContinueUsed) {
    if (WorldController* world = WorldController::Instance()) world->UIGameContinueFailed();
    return false;
  }
  return true;
}

void UIGameContinue::OnDisplay() {
  AnalyticsController::CustomEvent("UIGameContinue");
  if (GameController* gc = GameController::Instance())
    if (SaveGameController* save = SaveGameController::Instance())
      gc->SetScore(save->SaveGameData().Score, 0.f);
  _timerEnabled = true;
  _gameContinueUsed = true;
  _timer = _maxTime;
  // An answer still owed from an earlier showing finds nothing pending and is dropped, as long as
  // Yes has not asked for a new video.
  _videoPending = false;
  _amount = _countUp ? 0.f : 1.f;
  SetProgressBarAmount(_amount);
  WriteSeconds();
  GameController::PauseGame();
  if (engine::GameObject* no = _noButtonObject.Get()) no->SetActive(false);
  DisplayNoButtonOnDelay();
}

void UIGameContinue::Update() {
  if (!_timerEnabled) return;
  // Clamped at the end: a frame that steps past it still lands on it and closes the screen.
  _timer = std::max(0.f, _timer - engine::Time::UnscaledDeltaTime());
  // A _maxTime of zero gives a fraction of 0, which is the end in both directions, so the first
  // Update closes the screen instead of dividing by zero.
  const float fraction = _maxTime > 0.f ? _timer / _maxTime : 0.f;
  _amount = _countUp ? 1.f - fraction : fraction;
  SetProgressBarAmount(_amount);
  WriteSeconds();
  if (_countUp ? _amount >= kFullAt : _amount <= kEmptyAt) Close();
}

void UIGameContinue::SetProgressBarAmount(float amount) {
  if (engine::Image* image = _progressBarImage.Get()) image->SetFillAmount(amount);
}

void UIGameContinue::WriteSeconds() {
  engine::Text* text = _secondsText.Get();
  if (!text) return;
  // Rounded up, so 9.2 seconds left reads 10 and the label reaches 0 only when the timer does.
  const int seconds = static_cast<int>(std::ceil(_timer));
  if (seconds == _secondsShown) return;
  _secondsShown = seconds;
  auto end = fmt::format_to_n(_secondsBuffer, sizeof _secondsBuffer, "{}", seconds).out;
  text->SetText(std::string_view(_secondsBuffer, static_cast<std::size_t>(end - _secondsBuffer)));
}

void UIGameContinue::DisplayNoButtonOnDelay() {
  // A second call while the delay runs or No is up starts no second routine; HideNoButton clears
  // the flag for the next showing.
  if (_displayingNoButton) return;
  _noButtonDelayRoutine = StartRoutine(NoButtonDelay());
  _noButtonRoutineStarted = true;
  _displayingNoButton = true;
}

engine::Routine UIGameContinue::NoButtonDelay() {
  co_await engine::WaitForSecondsRealtime{_noButtonDelay};
  if (engine::GameObject* no = _noButtonObject.Get()) no->SetActive(true);
}

void UIGameContinue::HideNoButton() {
  if (!_noButtonRoutineStarted) return;
  // A delay still running would otherwise switch No on after the screen has closed.
  StopRoutine(_noButtonDelayRoutine);
  _displayingNoButton = false;
  if (engine::GameObject* no = _noButtonObject.Get()) no->SetActive(false);
}

bool UIGameContinue::NoButtonShown() const {
  engine::GameObject* no = _noButtonObject.Get();
  return no && no->ActiveSelf();
}

void UIGameContinue::Close() {
  if (UIController* ui = UIController::Instance()) ui->UIHide();
}

void UIGameContinue::Yes() {
  // A second tap while the video is out would ask for a second video.
  if (_selectedYes) return;
  AudioController::Play(SoundEffectType::ButtonClick);
  // A countdown left running behind the video would close the screen before the answer came.
  _timerEnabled = false;
  _selectedYes = true;
  if (!VideoNeeded()) {
    Close();
    GameContinue();
    GameController::ResumeGame();
    return;
  }
  // Set before the call, because a video that answers at once would otherwise be ignored by
  // OnVideoDone.
  _videoPending = true;
  // The answer may come after this screen is gone, so the callback holds a Ref and checks it
  // rather than capturing the bare pointer.
  engine::Ref<UIGameContinue> self = this;
  showContinueVideo([self](bool watched) {
    if (UIGameContinue* screen = self.Get()) screen->OnVideoDone(watched);
  });
}

void UIGameContinue::OnVideoDone(bool watched) {
  if (!_videoPending) return;  // one answer per video
  _videoPending = false;
  UIController* ui = UIController::Instance();
  // Close names no screen, so here it is called only while this one is active, or when there is no
  // controller and it does nothing.
  const bool onTop = !ui || ui->ActiveUI() == UIController::UIType::GameContinue;
  if (watched) {
    if (onTop) Close();
    GameContinue();
    return;
  }
  // Not watched to the end: the screen closes as a No, and the run ends.
  _selectedYes = false;
  // With _selectedYes cleared, closing reports the failure through OnHide. When another screen is
  // active nothing is closed here, so the world is told directly.
  if (onTop) {
    Close();
  } else if (WorldController* world = WorldController::Instance()) {
    world->UIGameContinueFailed();
  }
}

void UIGameContinue::No() {
  Close();
}

void UIGameContinue::OnHide() {
  GameController::ResumeGame();
  HideNoButton();
  _timerEnabled = false;
  if (!_selectedYes)
    if (WorldController* world = WorldController::Instance()) world->UIGameContinueFailed();
  // Left set, it would make Yes return early at the next showing.
  _selectedYes = false;
}

void UIGameContinue::GameContinue() {
  _gameContinueUsed = true;
  if (WorldController* world = WorldController::Instance()) world->UIGameContinuePassed();
}

}  // namespace game
