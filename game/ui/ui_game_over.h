#pragma once
// The game-over screen: the run's score and the high score, written the moment it shows,
// with the run recorded in the save (high score, the last ten scores newest first, the ad
// delay counter) in one save. Play again starts a new run, home returns to the main menu;
// the game stays paused (time scale 0) until the player leaves.
//
// Then, over it, one question at a time:
//   - a mission completed during the run: the confirm dialog asks whether to claim the
//     reward now (Yes opens the mission list); asked once per completing run;
//   - when the rate prompt is due (never on an iPhone): the rate prompt, at once or, after
//     the mission question, once the player declines it and is back on this screen (score
//     missions complete on most runs early on, so a prompt that gave way to them would
//     hardly ever be seen).
// A due rate prompt takes the interstitial's turn (HoldsBackInterstitial, read by the ad
// controller), also when the player leaves for the mission list and it is never shown.
// Main thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "game/frame/singleton_component.h"
#include "game/ui/ui_screen.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class UIGameOver : public SingletonComponent<UIGameOver, UIScreen> {
 public:
  static constexpr int kRecentScores = 10;

  struct Def {
    engine::Text* scoreText = nullptr;
    engine::Text* highScoreText = nullptr;
    // Shown only when this run beat the high score (optional).
    engine::GameObject* newBestObject = nullptr;
    // One bar per recent run, newest first, drawn as a share of the best of them
    // (optional; bars past the list's length are switched off).
    std::array<engine::RectTransform*, kRecentScores> recentBars{};
    float recentBarMaxHeight = 80.f;
  };

  UIGameOver() : SingletonComponent(UIController::UIType::GameOver) {}
  explicit UIGameOver(const Def& def);

  void Awake() override;
  void Update() override;

  // The buttons.
  void PlayAgain();
  void Home();

  void SetScoreText();
  void SetHighScoreText();

  // Whether this showing goes without an interstitial: the rate prompt was due.
  bool HoldsBackInterstitial() const { return _ratePromptDue; }

  // Puts a run's score at the front of the recent scores, keeping the newest kRecentScores.
  static void RecordScore(std::vector<std::int32_t>& list, std::int32_t score);

 protected:
  void OnDisplay() override;
  void OnHide() override;

 private:
  void WriteLabel(engine::Text* text, const char* prefix, int value);
  void ShowRecentBars(const std::vector<std::int32_t>& list);
  // The mission question; true when it is on screen.
  bool AskMissionQuestion();
  static bool RatePromptDue();

  engine::Ref<engine::Text> _scoreText;
  engine::Ref<engine::Text> _highScoreText;
  engine::Ref<engine::GameObject> _newBestObject;
  std::array<engine::Ref<engine::RectTransform>, kRecentScores> _recentBars{};
  float _recentBarMaxHeight = 80.f;
  bool _ratePromptDue = false;
  bool _ratePromptWaiting = false;  // behind the mission question
  char _buffer[48] = {};
};

}  // namespace game
