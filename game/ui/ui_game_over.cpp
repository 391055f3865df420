/*
 * Settles a finished run: updates the save, shows the scores and decides which question goes on
 * top. OnDisplay does most of this in a fixed order, since the labels and bars read the save data
 * it has just changed, and SaveGame must follow those changes. The rate prompt outlives OnDisplay
 * through two flags: _ratePromptDue stays up for the whole showing, while _ratePromptWaiting lasts
 * until Update finds this screen active again. OnHide clears both.
 */
#include "game/ui/ui_game_over.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/app.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/audio/audio_controller.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/progression/mission_controller.h"
#include "game/services/analytics_controller.h"
#include "game/ui/ui_confirm.h"
#include "game/ui/ui_rate_game.h"

namespace game {

UIGameOver::UIGameOver(const Def& def)
    : SingletonComponent(UIController::UIType::GameOver),
      _scoreText(def.scoreText),
      _highScoreText(def.highScoreText),
      _newBestObject(def.newBestObject),
      _recentBarMaxHeight(def.recentBarMaxHeight) {
  // The definition holds raw pointers and the member holds Refs, so they are copied one by one.
  // Both arrays have kRecentScores entries, which keeps the index in range.
  for (std::size_t i = 0; i < _recentBars.size(); ++i) _recentBars[i] = def.recentBars[i];
}

void UIGameOver::Awake() {
  Claim();
}

// With ten scores stored, the insert makes eleven and the resize drops the last, which is the
// oldest. Equal scores and zeros are kept as runs of their own.
void UIGameOver::RecordScore(std::vector<std::int32_t>& list, std::int32_t score) {
  list.insert(list.begin(), score);
  // A longer list read from an old or edited file is cut down too.
  if (list.size() > static_cast<std::size_t>(kRecentScores)) list.resize(kRecentScores);
}

void UIGameOver::OnDisplay() {
  SaveGameController* save = SaveGameController::Instance();
  GameController* gc = GameController::Instance();
  if (save) {
    SaveGameData& data = save->SaveGameData();
    if (gc) gc->SetScore(data.Score, 0.f);
    // Compared before the high score is overwritten, or the badge could never show. Equalling the
    // record is not a new best: 900 against 900 leaves the badge off.
    const bool newBest = data.HighScore < data.Score;
    if (newBest) data.HighScore = data.Score;
    if (engine::GameObject* badge = _newBestObject.Get()) badge->SetActive(newBest);
    SetScoreText();
    SetHighScoreText();
    // Recorded before the bars are drawn, so that this run is the first bar.
    RecordScore(data.GameOverScoreList, data.Score);
    // Goes down by one per game over and stops at 0.
    if (data.AdsDelayCounter > 0) --data.AdsDelayCounter;
    ShowRecentBars(data.GameOverScoreList);
    // One write for the high score, the recent scores and the ad delay together.
    save->SaveGame();
  }
  if (AudioController* audio = AudioController::Instance()) audio->SetAudioToNormalValue();
  if (gc) gc->IncrementGameOverCounter();
  // Asked before the rate prompt, because its result decides whether that prompt opens now or
  // waits.
  const bool missionAsked = AskMissionQuestion();
  _ratePromptDue = RatePromptDue();
  // Over the mission question the registry would refuse it: it waits for the dialog to close.
  _ratePromptWaiting = _ratePromptDue && missionAsked;
  if (_ratePromptDue && !missionAsked)
    if (UIController* ui = UIController::Instance()) ui->DisplayUIRateGame();
  AnalyticsController::CustomEvent("UIGameOver");
  GameController::PauseGame();
}

void UIGameOver::Update() {
  if (!_ratePromptWaiting) return;
  UIController* ui = UIController::Instance();
  if (!ui || ui->ActiveUI() != UIController::UIType::GameOver) return;
  // Cleared before the prompt is opened, so it is tried once and not on every frame.
  _ratePromptWaiting = false;
  ui->DisplayUIRateGame();
}

// After this HoldsBackInterstitial answers false, so it has to be read while the screen is still
// up.
void UIGameOver::OnHide() {
  _ratePromptDue = false;
  _ratePromptWaiting = false;
  GameController::ResumeGame();
}

bool UIGameOver::AskMissionQuestion() {
  MissionController* missions = MissionController::Instance();
  if (!missions || !missions->MissionCompleteDuringGameplay()) return false;
  // Once per completing run, whether or not the dialog could open: the reward waits on the
  // mission list either way.
  missions->ResetMissionCompleteDuringGameplay();
  UIConfirm* confirm = UIConfirm::Instance();
  UIController* ui = UIController::Instance();
  if (!confirm || !ui) return false;
  confirm->MissionComplete();
  // Asks which screen is really active instead of assuming that the dialog opened. If it didn't,
  // the result is false and a due rate prompt can open at once.
  return ui->ActiveUI() == UIController::UIType::Confirm;
}

bool UIGameOver::RatePromptDue() {
  if (engine::CurrentPlatform() == engine::PlatformKind::IPhone) return false;
  UIRateGame* rate = UIRateGame::Instance();
  return rate && rate->CanDisplay();
}

void UIGameOver::SetScoreText() {
  SaveGameController* save = SaveGameController::Instance();
  WriteLabel(_scoreText.Get(), "Score: ", save ? save->SaveGameData().Score : 0);
}

void UIGameOver::SetHighScoreText() {
  SaveGameController* save = SaveGameController::Instance();
  WriteLabel(_highScoreText.Get(), "High Score: ", save ? save->SaveGameData().HighScore : 0);
}

// Both labels share _buffer, one after the other. The longer prefix takes 12 of its 48 characters,
// leaving 36 for the number; format_to_n cuts off what doesn't fit. No terminator is written, so
// the view carries the length.
void UIGameOver::WriteLabel(engine::Text* text, const char* prefix, int value) {
  if (!text) return;
  // Short enough to stay in the string's own storage: nothing is allocated.
  const std::string number = GameController::NumberToStringCommaNumber(value);
  auto end = fmt::format_to_n(_buffer, sizeof _buffer, "{}{}", prefix, number).out;
  text->SetText(std::string_view(_buffer, static_cast<std::size_t>(end - _buffer)));
}

void UIGameOver::ShowRecentBars(const std::vector<std::int32_t>& list) {
  // Starting at 1 keeps the division below valid when the list is empty or holds only zeros.
  std::int32_t best = 1;
  for (std::int32_t s : list) best = std::max(best, s);
  for (std::size_t i = 0; i < _recentBars.size(); ++i) {
    engine::RectTransform* bar = _recentBars[i].Get();
    if (!bar) continue;
    const bool used = i < list.size();
    bar->gameObject()->SetActive(used);
    if (!used) continue;
    // A sliver even for a score of 0, so that every run played is visible.
    const float share = static_cast<float>(std::max(0, list[i])) / static_cast<float>(best);
    // Only the height changes. With a maximum of 80, scores of 200, 50 and 0 give heights of 80,
    // 20 and 6. Negative scores count as 0.
    bar->SetSizeDelta({bar->SizeDelta().x, std::max(6.f, share * _recentBarMaxHeight)});
  }
}

// Doesn't resume the game itself; OnHide does that when the screen goes away.
void UIGameOver::PlayAgain() {
  if (UIController* ui = UIController::Instance()) ui->DisplayUIGame();
}

void UIGameOver::Home() {
  if (UIController* ui = UIController::Instance()) ui->DisplayUIMainMenu();
}

}  // namespace game
