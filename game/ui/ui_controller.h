#pragma once
// The registry of the game's screens: a stack of screen types whose top is the active
// screen. Gameplay reads ActiveUI() to know whether the run is on screen.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "game/frame/singleton_component.h"

namespace game {

class UIScreen;

class UIController : public SingletonComponent<UIController> {
 public:
  enum class UIType : std::int32_t {
    Display = 0,  // the stack's bottom entry: no screen yet
    Game = 1,
    Privacy = 2,
    MainMenu = 3,
    Options = 4,
    Credits = 5,
    Shop = 6,
    Mission = 8,
    Pause = 9,
    GameContinue = 10,
    GameOver = 11,
    Tutorial = 12,
    RateGame = 13,
    Confirm = 14,
    Info = 15,
  };

  void Awake() override;
  void OnInstanceDestroy() override;

  void PushUI(UIType activeUI);
  void PopUI();

  // The scene builder hands over each screen; a screen registered again replaces the first.
  // Screens are held by handle: a screen destroyed with its scene reads null.
  void RegisterScreen(UIScreen* screen);
  UIScreen* Screen(UIType type) const;
  // Re-parents the shared background under the screen named by PreviousUI().
  void SetUIBackgroundToPreviousUI();

  // Navigation the run asks for when it ends. Until the end screens are registered these
  // only put the screen on the stack, so the run sees it as the screen on top.
  void DisplayUIGameContinue() { PushUI(UIType::GameContinue); }
  void DisplayUIGameOver() { PushUI(UIType::GameOver); }
  // A run has ended: the continue offer while it is on and unused, else the game-over screen.
  void DisplayRunEnd();
  // Pops back to the game screen over a fresh stack and starts a new run with its continue
  // unused. The bot and the quick start both begin their runs here.
  static void StartRun();

  // Set by the dialogs while they live: the tamper notice, and the exit question of the back
  // key on the main menu.
  std::function<void()> showTamperNotice;
  std::function<void()> askToQuit;

  UIType ActiveUI() const { return _activeUI; }
  UIType PreviousUI() const { return _previousUI; }
  UIType PreviouslyUsedUI() const { return _previouslyUsedUI; }
  const std::vector<UIType>& UIStack() const { return _uiStack; }

 private:
  std::vector<UIType> _uiStack{UIType::Display};
  UIType _activeUI = UIType::Display;
  UIType _previousUI = UIType::Display;
  UIType _previouslyUsedUI = UIType::Display;
  std::array<engine::Ref<UIScreen>, 16> _screens{};

  void TellWorld() const;
};

const char* UITypeName(UIController::UIType type);

}  // namespace game
