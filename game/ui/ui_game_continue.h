#pragma once
// The continue offer shown when a run ends: a countdown bar, Yes (a rewarded video, then the
// run goes on) and, after a short delay, No. No, the end of the countdown or a video that was
// not watched to the end close it and the run ends on the game-over screen. A run may be
// continued at most once: the offer counts as used as soon as it is shown or refused.
//
//   - The countdown and the No delay run in real time: the game is paused (time scale 0)
//     while the screen is up, and resumes when it closes.
//   - A frame long enough to jump past the countdown's end closes the screen as a No; the
//     countdown never stalls short of its end.
//   - Yes pays at most once per showing, and only for a video reported as watched to the end.
//   - The video goes through `showContinueVideo`, set by the ad work: it shows the video and
//     calls its argument once with true (watched to the end) or false (closed early, failed,
//     none). Without it, and in a debug build, Yes grants the continue at once.
// Main thread only.
#include <cstdint>
#include <functional>

#include "engine/core/component.h"
#include "engine/routine/routine.h"
#include "game/frame/singleton_component.h"
#include "game/ui/ui_screen.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class UIGameContinue : public SingletonComponent<UIGameContinue, UIScreen> {
 public:
  enum class ProgressBarType : std::int32_t { Rectangle = 0, Radial = 1 };

  struct Def {
    bool gameContinueEnabled = true;
    ProgressBarType progressBarType = ProgressBarType::Rectangle;
    // Both bars are built; the one not chosen is switched off.
    engine::GameObject* rectangleProgressBarObject = nullptr;
    engine::Image* rectangleProgressBarImage = nullptr;
    engine::GameObject* radialProgressBarObject = nullptr;
    engine::Image* radialProgressBarImage = nullptr;
    engine::GameObject* noButtonObject = nullptr;
    // Whole seconds left, written only when the number changes (optional).
    engine::Text* secondsText = nullptr;
    bool countUp = false;        // the bar fills up instead of emptying
    float maxTime = 10.f;        // seconds of real time
    float noButtonDelay = 0.7f;  // seconds of real time before No appears
  };

  // Shows the continue video and reports, once, whether it was watched to the end.
  using ShowVideo = std::function<void(std::function<void(bool watched)>)>;

  UIGameContinue() : SingletonComponent(UIController::UIType::GameContinue) {}
  explicit UIGameContinue(const Def& def);

  void Awake() override;
  void Update() override;

  // The buttons.
  void Yes();
  void No();

  // Grants the continue: the world plays its continue animation and the run goes on.
  void GameContinue();
  void GameContinueReset() { _gameContinueUsed = false; }
  void SetProgressBarAmount(float amount);
  void DisplayNoButtonOnDelay();
  void HideNoButton();

  bool GameContinueEnabled() const { return _gameContinueEnabled; }
  bool GameContinueUsed() const { return _gameContinueUsed; }
  void SetGameContinueEnabled(bool on) { _gameContinueEnabled = on; }
  void SetGameContinueUsed(bool used) { _gameContinueUsed = used; }

  bool TimerEnabled() const { return _timerEnabled; }
  float TimeLeft() const { return _timer; }
  float Amount() const { return _amount; }
  bool NoButtonShown() const;
  ProgressBarType BarType() const { return _progressBarType; }

  // Set by the ad work (see the top of this file).
  ShowVideo showContinueVideo;
  // Whether a continue video can be shown now; without it, whether the internet is reachable.
  // Asked only when Yes would show a video.
  std::function<bool()> continueVideoReady;

 protected:
  bool CanDisplay() override;
  void OnDisplay() override;
  void OnHide() override;

 private:
  bool VideoNeeded() const;
  void OnVideoDone(bool watched);
  void Close();
  void WriteSeconds();
  engine::Routine NoButtonDelay();

  bool _gameContinueEnabled = true;
  bool _gameContinueUsed = false;
  ProgressBarType _progressBarType = ProgressBarType::Rectangle;
  engine::Ref<engine::GameObject> _rectangleProgressBarObject;
  engine::Ref<engine::Image> _rectangleProgressBarImage;
  engine::Ref<engine::GameObject> _radialProgressBarObject;
  engine::Ref<engine::Image> _radialProgressBarImage;
  engine::Ref<engine::Image> _progressBarImage;
  engine::Ref<engine::GameObject> _noButtonObject;
  engine::Ref<engine::Text> _secondsText;
  bool _displayingNoButton = false;
  bool _noButtonRoutineStarted = false;
  engine::RoutineHandle _noButtonDelayRoutine;
  bool _countUp = false;
  float _maxTime = 10.f;
  float _noButtonDelay = 0.7f;
  bool _timerEnabled = false;
  float _timer = 0.f;
  float _amount = 1.f;
  bool _selectedYes = false;
  // A video is out for this showing; its answer is taken once.
  bool _videoPending = false;
  int _secondsShown = -1;
  char _secondsBuffer[8] = {};
};

}  // namespace game
