#pragma once
// The registry of the game's screens: a stack of screen types whose top is the active
// screen, the one shared dimming background lent to whichever screen asks for it, and every
// move between screens. Gameplay reads ActiveUI() to know whether the run is on screen.
//
// A navigation request looks at the active screen, hides it in the way that fits and shows
// the requested one. A request that does not fit the active screen, or that needs a screen
// nobody has registered yet, logs a refusal line through the game's debug log and changes
// nothing. UIHide() is the one close/back action: the back key (Escape, a game controller's
// B or Back), a tap on the shared background and the screens' close buttons all lead to it.
//
// Main thread only; every operation runs inside a frame callback or a button handler.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/frame/singleton_component.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class RectTransform;
}  // namespace engine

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
  enum class FirstUIType : std::int32_t { MainMenu = 0, Game = 1 };
  enum class DeviceOrientationType : std::int32_t { Portrait = 0, Landscape = 1 };

  // Designer settings.
  bool _hideAllExceptFirstUIOnLaunch = true;
  FirstUIType _firstUI = FirstUIType::MainMenu;
  DeviceOrientationType _deviceOrientationType = DeviceOrientationType::Landscape;

  // Hooks the dialog screens set in their Awake and clear when destroyed: the tamper notice
  // and the exit question. Unset, the registry logs the refusal line instead.
  std::function<void()> showTamperNotice;
  std::function<void()> askToQuit;
  // Whether the custom banner feed's web view is on screen (the back key waits while it is).
  // Unset: no feed, never on screen.
  std::function<bool()> customAdDisplaying;

  void Awake() override;
  void Start() override;
  void Update() override;
  // Losing focus or going to the background mid-run opens the pause screen (which declines
  // by itself while pausing is not allowed).
  void OnApplicationPause(bool paused) override;
  void OnInstanceDestroy() override;

  void PushUI(UIType activeUI);
  void PopUI();

  // The scene builder hands over each screen; a screen registered again replaces the first.
  // Screens are held by handle: a screen destroyed with its scene reads null.
  void RegisterScreen(UIScreen* screen);
  UIScreen* Screen(UIType type) const;

  // The shared background (a full-screen rect with a button). The builder makes it and wires
  // its button to UIBackground().
  void SetUIBackground(engine::RectTransform* rect, engine::Button* button);

  // Navigation requests.
  void DisplayUIGame();
  void DisplayUIMainMenu();
  void DisplayUIOptions();
  void DisplayUICredits();
  void DisplayUIShop();
  void DisplayUIMission();
  void DisplayUIPause();
  void DisplayUIGameContinue();
  void DisplayUIGameOver();
  void DisplayUITutorial();
  void DisplayUIRateGame();
  void DisplayUIConfirm();
  void DisplayUIInfo();
  // A run has ended: the continue offer while it is on and unused, else the game-over screen.
  void DisplayRunEnd();
  // The first screen once start-up is over (the age gate's hand-over): the main menu or the
  // game, by FirstUI().
  void DisplayFirstUI();

  // The close/back action; does nothing while UIHideEnabled() is false.
  void UIHide();
  // The shared background's button: closes what is on top, except the screens that close
  // only through their own buttons.
  void UIBackground();
  void EnableUIHide() { _uiHideEnabled = true; }
  void DisableUIHide() { _uiHideEnabled = false; }

  // Re-parents the shared background under the screen named by PreviousUI().
  void SetUIBackgroundToPreviousUI();
  // Taps on the background do nothing from now on; nothing turns them back on.
  void RemoveUIBackgroundButtonListeners();

  // Start-up layout: every screen's content out of view at once; then the first screen's
  // into view (nothing is pushed).
  void HideAllUI();
  void HideAllUIExceptFirstUI();
  void HideAllUIExceptFirstUIOnLaunch();
  void SetFirstUI(FirstUIType firstUI) { _firstUI = firstUI; }

  void SetDeviceOrientation(DeviceOrientationType orientation);
  void SetCanvasReferenceResolution(int width, int height);

  // Starts a new run with its continue unused: through DisplayUIGame() where the active screen
  // allows it, else straight onto a fresh game entry. The bot's fallback when it finds no
  // button to tap.
  static void StartRun();

  // True when the back key is down this frame and the registry would act on it.
  bool BackKeyAllowed() const;

  UIType ActiveUI() const { return _activeUI; }
  UIType PreviousUI() const { return _previousUI; }
  UIType PreviouslyUsedUI() const { return _previouslyUsedUI; }
  const std::vector<UIType>& UIStack() const { return _uiStack; }
  bool UIHideEnabled() const { return _uiHideEnabled; }
  FirstUIType FirstUI() const { return _firstUI; }
  DeviceOrientationType DeviceOrientation() const { return _deviceOrientationType; }
  engine::Canvas* UICanvas() const;
  engine::GameObject* UIBackgroundObject() const;
  engine::RectTransform* UIBackgroundRect() const;
  engine::Button* UIBackgroundButton() const;

  static constexpr const char* kDisplayRefused =
      "The display for this UI is not implemented yet...";
  static constexpr const char* kHideRefused = "The hide for this UI is not implemented yet...";
  static constexpr const char* kBackgroundRefused =
      "The UI background previous UI is not implemented yet...";

 private:
  // Every screen a navigation step needs is registered; else the display refusal is logged.
  bool Registered(std::initializer_list<UIType> types, const char* refusal) const;
  void Show(UIType type, bool background);
  void Close(UIType type, bool background);
  void RefuseDisplay() const;
  // The screens the main menu opens in its place: options, credits, shop, missions.
  void DisplayFromMainMenu(UIType type);
  // Whether closing a dialog also hides the background it borrowed.
  bool DialogHidesBackground(UIType dialog) const;

  std::vector<UIType> _uiStack{UIType::Display};
  UIType _activeUI = UIType::Display;
  UIType _previousUI = UIType::Display;
  UIType _previouslyUsedUI = UIType::Display;
  bool _uiHideEnabled = true;
  engine::Ref<engine::Canvas> _uiCanvas;
  engine::Ref<engine::RectTransform> _uiBackgroundRect;
  engine::Ref<engine::Button> _uiBackgroundButton;
  std::array<engine::Ref<UIScreen>, 16> _screens{};

  void TellWorld() const;
};

const char* UITypeName(UIController::UIType type);

}  // namespace game
