/*
 * Moves the game from screen to screen. A request picks its route from _activeUI, checks through
 * Registered() that the screens it needs exist, then passes the orders on with Close() and Show().
 * Those two do not touch the stack themselves: _activeUI changes in PushUI() and PopUI(), which
 * also tell the world through WorldScreens whether the game is on top. _previousUI, recorded by a
 * push, later decides which screen the shared background moves to and whether a closing dialog
 * leaves it up. UIHide() works as the reverse of the display requests and follows the same
 * check-then-act order.
 */
#include "game/ui/ui_controller.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/audio/audio_controller.h"
#include "game/debug/debug.h"
#include "game/frame/save_game_controller.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_game_continue.h"
#include "game/ui/ui_screen.h"
#include "game/world/world_controller.h"
#include "game/world/world_screens.h"

namespace game {

using UIType = UIController::UIType;

namespace {

void Click() {
  AudioController::Play(SoundEffectType::ButtonClick);
}

// Without a save controller there is nothing to judge, so the answer is false and the back key and
// start-up behave normally.
bool SaveTampered() {
  SaveGameController* save = SaveGameController::Instance();
  return save && save->Hacked();
}

// The screens that close only through their own buttons (values 9 to 13).
bool ClosesOnlyByItsOwnButtons(UIType type) {
  // The test is a range over the enum's numbers, so it depends on their order: Pause 9,
  // GameContinue 10, GameOver 11, Tutorial 12 and RateGame 13 are inside, Confirm 14 and Info 15
  // outside. A new screen numbered in between would join the group.
  auto v = static_cast<std::int32_t>(type);
  return v >= static_cast<std::int32_t>(UIType::Pause) &&
         v <= static_cast<std::int32_t>(UIType::RateGame);
}

}  // namespace

void UIController::Awake() {
  // An instance that fails to claim the singleton stops here, before it can replace the world's
  // hook or report its own empty stack.
  if (!ClaimAndPersist()) return;
  _uiCanvas = gameObject()->GetComponentInChildren<engine::Canvas>(true);
  // The hook looks the instance up when it is called instead of capturing this, so a run that ends
  // with no registry alive does nothing.
  WorldScreens::Get().runNeedsDecision = [] {
    if (UIController* ui = Instance()) ui->DisplayRunEnd();
  };
  TellWorld();
}

void UIController::Start() {
  // The launch layout comes before the tamper check, so a notice shown by the hook is not swept
  // out of view by HideAllUI().
  if (!Claimed()) return;
  HideAllUIExceptFirstUIOnLaunch();
  if (SaveTampered()) {
    if (showTamperNotice)
      showTamperNotice();
    else
      RefuseDisplay();
  }
}

void UIController::Update() {
  if (BackKeyAllowed()) UIHide();
}

void UIController::OnApplicationPause(bool paused) {
  // This goes straight to Show(), so there is no click, and a pause screen that is not registered
  // is passed over without a refusal line.
  if (paused && _activeUI == UIType::Game) Show(UIType::Pause, true);
}

// The world outlives a single registry's claim on it here: top returns to None and the run-end
// hook is emptied, so neither keeps describing a registry that is gone.
void UIController::OnInstanceDestroy() {
  WorldScreens& screens = WorldScreens::Get();
  screens.top = WorldScreens::Top::None;
  screens.runNeedsDecision = {};
}

void UIController::TellWorld() const {
  // A duplicate that never claimed the singleton must not overwrite what the real registry
  // reported. Anything but Game on top counts as Other, including the Display entry at the bottom.
  if (!Claimed()) return;
  WorldScreens::Get().top =
      _activeUI == UIType::Game ? WorldScreens::Top::Game : WorldScreens::Top::Other;
}

// Answers for this frame only, since it reads key-down events. The iPhone, a tampered save and
// screens 9 to 13 each block the key even when it was pressed; Update() calls UIHide() only on
// true.
bool UIController::BackKeyAllowed() const {
  if (customAdDisplaying && customAdDisplaying()) return false;
  bool back = engine::Input::GetKeyDown(engine::kBackKey) ||
              engine::Input::GetButtonDown(engine::ControllerButton::B) ||
              engine::Input::GetButtonDown(engine::ControllerButton::Back);
  if (!back) return false;
  if (engine::CurrentPlatform() == engine::PlatformKind::IPhone) return false;
  if (SaveTampered()) return false;
  return !ClosesOnlyByItsOwnButtons(_activeUI);
}

// --- the stack and the screens ---

void UIController::PushUI(UIType activeUI) {
  // The old active screen has to be saved before it is overwritten. From [Display, MainMenu],
  // pushing Confirm gives [Display, MainMenu, Confirm] with _previousUI MainMenu.
  _previousUI = _activeUI;
  _uiStack.push_back(activeUI);
  _activeUI = activeUI;
  TellWorld();
}

void UIController::PopUI() {
  // Records the screen being left, while _previousUI stays as the last push set it. Popping
  // [Display, Game, Pause] makes Game active, with _previouslyUsedUI Pause and _previousUI still
  // Game.
  _previouslyUsedUI = _activeUI;
  // The bottom entry stays: popping past it would leave no active screen at all.
  if (_uiStack.size() > 1) _uiStack.pop_back();
  _activeUI = _uiStack.back();
  TellWorld();
}

void UIController::RegisterScreen(UIScreen* screen) {
  if (!screen) return;
  auto i = static_cast<std::size_t>(screen->Type());
  // The type's number is the slot, so the array's 16 entries cover values 0 to 15 and slot 7 has
  // no named type. A negative value turns into a huge std::size_t and fails the same bound check.
  if (i < _screens.size()) _screens[i] = screen;
}

UIScreen* UIController::Screen(UIType type) const {
  auto i = static_cast<std::size_t>(type);
  return i < _screens.size() ? _screens[i].Get() : nullptr;
}

// Callers run this before the first Close(), so a missing target cannot leave the old screen
// closed with nothing in its place. It stops at the first missing type, which means one log line
// per request however many are missing.
bool UIController::Registered(std::initializer_list<UIType> types, const char* refusal) const {
  for (UIType t : types)
    if (!Screen(t)) {
      Debug::Log(refusal);
      return false;
    }
  return true;
}

void UIController::Show(UIType type, bool background) {
  // A missing screen is skipped silently here; the refusal line comes from the Registered() call
  // that precedes most uses.
  if (UIScreen* s = Screen(type)) s->Display(background);
}

void UIController::Close(UIType type, bool background) {
  if (UIScreen* s = Screen(type)) s->Hide(background);
}

void UIController::RefuseDisplay() const {
  Debug::Log(kDisplayRefused);
}

void UIController::SetUIBackground(engine::RectTransform* rect, engine::Button* button) {
  _uiBackgroundRect = rect;
  _uiBackgroundButton = button;
}

engine::Canvas* UIController::UICanvas() const {
  return _uiCanvas.Get();
}
engine::RectTransform* UIController::UIBackgroundRect() const {
  return _uiBackgroundRect.Get();
}
engine::GameObject* UIController::UIBackgroundObject() const {
  engine::RectTransform* r = _uiBackgroundRect.Get();
  return r ? r->gameObject() : nullptr;
}
engine::Button* UIController::UIBackgroundButton() const {
  return _uiBackgroundButton.Get();
}

// --- navigation ---

void UIController::DisplayUIGame() {
  Click();
  switch (_activeUI) {
    // The menu is replaced by the game, so both screens must exist before it closes. From Display
    // there is nothing to close, and from GameContinue or GameOver the overlay goes together with
    // the background it was shown with.
    case UIType::MainMenu:
      if (Registered({UIType::MainMenu, UIType::Game}, kDisplayRefused)) {
        Close(UIType::MainMenu, false);
        Show(UIType::Game, false);
      }
      break;
    case UIType::Display:
      if (Registered({UIType::Game}, kDisplayRefused)) Show(UIType::Game, false);
      break;
    case UIType::GameContinue:
    case UIType::GameOver:
      if (Registered({_activeUI, UIType::Game}, kDisplayRefused)) {
        Close(_activeUI, true);
        Show(UIType::Game, false);
      }
      break;
    default:
      RefuseDisplay();
      break;
  }
  // Even a refused request resets the world.
  if (WorldController* world = WorldController::Instance()) world->ResetGame();
}

void UIController::DisplayUIMainMenu() {
  Click();
  switch (_activeUI) {
    case UIType::Display:
      if (Registered({UIType::MainMenu}, kDisplayRefused)) Show(UIType::MainMenu, false);
      break;
    case UIType::Options:
      if (Registered({UIType::Options, UIType::MainMenu}, kDisplayRefused)) {
        Close(UIType::Options, false);
        Show(UIType::MainMenu, false);
      }
      break;
    case UIType::Pause:
    case UIType::GameOver:
      // Pause and GameOver lie over a game screen that was never closed, so two screens have to
      // go: first the overlay with its background, then the game beneath it. All three types are
      // checked beforehand.
      if (Registered({_activeUI, UIType::Game, UIType::MainMenu}, kDisplayRefused)) {
        Close(_activeUI, true);
        Close(UIType::Game, false);
        Show(UIType::MainMenu, false);
      }
      break;
    case UIType::Info:
      break;  // the tamper notice stays, and says nothing
    default:
      RefuseDisplay();
      break;
  }
}

// Shared by the four screens that take the menu's place. The click comes before the checks, so a
// refused tap still sounds.
void UIController::DisplayFromMainMenu(UIType type) {
  Click();
  if (_activeUI != UIType::MainMenu) return RefuseDisplay();
  if (!Registered({UIType::MainMenu, type}, kDisplayRefused)) return;
  Close(UIType::MainMenu, false);
  Show(type, false);
}

void UIController::DisplayUIOptions() {
  DisplayFromMainMenu(UIType::Options);
}
void UIController::DisplayUICredits() {
  DisplayFromMainMenu(UIType::Credits);
}
void UIController::DisplayUIShop() {
  DisplayFromMainMenu(UIType::Shop);
}
void UIController::DisplayUIMission() {
  DisplayFromMainMenu(UIType::Mission);
}

void UIController::DisplayUIPause() {
  Click();
  if (_activeUI != UIType::Game) return RefuseDisplay();
  // The game screen is not closed: Pause, like the continue offer, the game-over screen and the
  // tutorial, is shown on top of it with the shared background. Closing it therefore leads back to
  // the run.
  if (Registered({UIType::Pause}, kDisplayRefused)) Show(UIType::Pause, true);
}

void UIController::DisplayUIGameContinue() {
  Click();
  if (_activeUI != UIType::Game) return RefuseDisplay();
  if (Registered({UIType::GameContinue}, kDisplayRefused)) Show(UIType::GameContinue, true);
}

void UIController::DisplayUIGameOver() {
  Click();
  if (_activeUI != UIType::Game) return RefuseDisplay();
  if (Registered({UIType::GameOver}, kDisplayRefused)) Show(UIType::GameOver, true);
}

void UIController::DisplayUITutorial() {
  if (_activeUI != UIType::Game) return RefuseDisplay();
  if (Registered({UIType::Tutorial}, kDisplayRefused)) Show(UIType::Tutorial, true);
}

void UIController::DisplayUIRateGame() {
  switch (_activeUI) {
    case UIType::MainMenu:
    case UIType::Credits:
    case UIType::GameOver:
      if (Registered({UIType::RateGame}, kDisplayRefused)) Show(UIType::RateGame, true);
      break;
    default:
      RefuseDisplay();
      break;
  }
}

// No click is played here, because the questions that lead to this dialog play their own where
// they want one. Pause, GameContinue and Tutorial are absent from the list, so a question asked
// over them is refused.
void UIController::DisplayUIConfirm() {
  switch (_activeUI) {
    case UIType::Game:
    case UIType::MainMenu:
    case UIType::Options:
    case UIType::Credits:
    case UIType::Shop:
    case UIType::Mission:
    case UIType::GameOver:
      if (Registered({UIType::Confirm}, kDisplayRefused)) Show(UIType::Confirm, true);
      break;
    default:
      RefuseDisplay();
      break;
  }
}

void UIController::DisplayUIInfo() {
  Click();
  switch (_activeUI) {
    case UIType::Display:
    case UIType::Game:
    case UIType::MainMenu:
    case UIType::Options:
    case UIType::Credits:
    case UIType::Shop:
    case UIType::Mission:
    case UIType::GameOver:
      if (Registered({UIType::Info}, kDisplayRefused)) Show(UIType::Info, true);
      break;
    case UIType::Confirm:
      break;  // one dialog at a time, quietly
    default:
      RefuseDisplay();
      break;
  }
}

void UIController::DisplayRunEnd() {
  // With no continue screen alive the run ends in GameOver. Both branches go through requests that
  // demand Game as the active screen, so a run end reported from elsewhere is refused there.
  UIGameContinue* cont = UIGameContinue::Instance();
  if (cont && cont->GameContinueEnabled() && !cont->GameContinueUsed())
    DisplayUIGameContinue();
  else
    DisplayUIGameOver();
}

void UIController::DisplayFirstUI() {
  // Both targets accept Display as the active screen, which is what the stack holds until the
  // first push.
  if (_firstUI == FirstUIType::Game)
    DisplayUIGame();
  else
    DisplayUIMainMenu();
}

void UIController::StartRun() {
  UIController* ui = Instance();
  WorldController* world = WorldController::Instance();
  if (!ui || !world) return;
  // Cleared here as well as in the HUD's OnDisplay(), because the fallback below can start a run
  // without showing a HUD.
  if (UIGameContinue* cont = UIGameContinue::Instance()) cont->SetGameContinueUsed(false);
  const UIType active = ui->ActiveUI();
  // These are the four active screens DisplayUIGame() accepts. The check after it makes sure the
  // screens that route needs are registered, so the request cannot be refused halfway through
  // StartRun().
  const bool navigable = active == UIType::Display || active == UIType::MainMenu ||
                         active == UIType::GameContinue || active == UIType::GameOver;
  if (navigable && ui->Screen(UIType::Game) &&
      ui->Screen(active == UIType::Display ? UIType::Game : active)) {
    ui->DisplayUIGame();
  } else {
    // No screens to go through (or none that lead to a run from here): a fresh game entry.
    while (ui->ActiveUI() != UIType::Display && ui->ActiveUI() != UIType::Game) ui->PopUI();
    // The loop above ends at the latest on the Display entry, which PopUI() never removes.
    // [Display, MainMenu, Options] shrinks to [Display] and gets a Game entry; [Display, Game,
    // Pause] shrinks to its existing Game entry and gets no second one.
    if (ui->ActiveUI() != UIType::Game) ui->PushUI(UIType::Game);
    // DisplayUIGame() resets the world itself, so this branch has to do it on its own before
    // StartGame() below.
    world->ResetGame();
  }
  // The HUD starts the run when it shows; without one, or if it did not, start it here.
  if (world->CurrentGameState() != WorldController::GameStateType::GameStartAnimation)
    world->StartGame();
}

// --- closing ---

bool UIController::DialogHidesBackground(UIType dialog) const {
  // The background stays when the screen under the dialog shows one itself.
  auto keeps = [this](std::initializer_list<UIType> types) {
    for (UIType t : types)
      if (_previousUI == t) return true;
    return false;
  };
  // Each list leaves out the dialog's own type. Confirm opened over GameOver finds _previousUI in
  // its list and returns false, so the background stays for GameOver; opened over MainMenu it
  // returns true and the background goes too.
  switch (dialog) {
    case UIType::RateGame:
      return !keeps(
          {UIType::Pause, UIType::GameOver, UIType::Tutorial, UIType::Confirm, UIType::Info});
    case UIType::Confirm:
      return !keeps(
          {UIType::Pause, UIType::GameOver, UIType::Tutorial, UIType::RateGame, UIType::Info});
    case UIType::Info:
      return !keeps(
          {UIType::Pause, UIType::GameOver, UIType::Tutorial, UIType::RateGame, UIType::Confirm});
    default:
      return true;
  }
}

void UIController::UIHide() {
  // Checked before the click, so a disabled close action is silent as well as without effect.
  if (!_uiHideEnabled) return;
  Click();
  switch (_activeUI) {
    case UIType::Game:
      // Back during a run does not close the game: it opens the pause screen over it.
      if (Registered({UIType::Pause}, kHideRefused)) Show(UIType::Pause, true);
      break;
    case UIType::MainMenu:
      if (askToQuit)
        askToQuit();
      else
        Debug::Log(kHideRefused);
      break;
    case UIType::Options:
    case UIType::Credits:
    case UIType::Shop:
    case UIType::Mission:
      // These four replaced the main menu when they opened, so leaving them has to show it again.
      // Its registration is checked first, or closing would leave no screen in view.
      if (Registered({_activeUI, UIType::MainMenu}, kHideRefused)) {
        Close(_activeUI, false);
        Show(UIType::MainMenu, false);
      }
      break;
    case UIType::Pause:
    case UIType::GameContinue:
    case UIType::Tutorial:
      if (Registered({_activeUI}, kHideRefused)) Close(_activeUI, true);
      break;
    case UIType::GameOver:
      // Closing the game-over screen means a new run, with the world reset that DisplayUIGame()
      // performs.
      DisplayUIGame();  // play again
      break;
    case UIType::RateGame:
    case UIType::Confirm:
    case UIType::Info:
      // The background decision is an argument, so it is made before Hide() runs and reads
      // _previousUI as it was while the dialog was open.
      if (Registered({_activeUI}, kHideRefused)) Close(_activeUI, DialogHidesBackground(_activeUI));
      break;
    default:
      Debug::Log(kHideRefused);
      break;
  }
}

void UIController::UIBackground() {
  // The back key has the same filter in BackKeyAllowed(). UIHide() itself has none, so a screen's
  // own close button can still close Pause through it.
  if (ClosesOnlyByItsOwnButtons(_activeUI)) return;
  UIHide();
}

// --- the shared background ---

void UIController::SetUIBackgroundToPreviousUI() {
  engine::GameObject* background = UIBackgroundObject();
  switch (_previousUI) {
    case UIType::Display:
      return;
    case UIType::Game:
    case UIType::MainMenu:
    case UIType::Options:
    case UIType::Credits:
    case UIType::Shop:
    case UIType::Mission:
    case UIType::Pause:
    case UIType::GameContinue:
    case UIType::GameOver:
    case UIType::Tutorial:
    case UIType::RateGame:
    case UIType::Confirm:
    case UIType::Info: {
      // The previous screen is looked up before the background is tested, so a missing screen is
      // logged even when there is no background to move.
      UIScreen* screen = Screen(_previousUI);
      if (!screen) {
        Debug::Log(kBackgroundRefused);
        return;
      }
      if (!background) return;
      background->SetParent(screen->gameObject(), true);
      // As first sibling the background comes before the screen's own content among its children.
      background->SetAsFirstSibling();
      return;
    }
    // Privacy is the one named type that ends up here. The background is detached from its parent,
    // so it does not stay under a screen it no longer belongs to.
    default:
      Debug::Log(kBackgroundRefused);
      if (!background) return;
      background->SetParent(nullptr, true);
      background->SetAsFirstSibling();
      return;
  }
}

void UIController::RemoveUIBackgroundButtonListeners() {
  if (engine::Button* b = _uiBackgroundButton.Get()) b->SetEnabled(false);
}

// --- start-up layout and the canvas ---

void UIController::HideAllUI() {
  UIAnimator::HideAllUI();
}

void UIController::HideAllUIExceptFirstUI() {
  HideAllUI();
  UIScreen* first = Screen(_firstUI == FirstUIType::Game ? UIType::Game : UIType::MainMenu);
  // Only the animator is told to show the content; the screen's Display() is not called, so its
  // run-starting work does not happen and the active type stays as it was.
  if (UIAnimator* animator = first ? first->Animator() : nullptr) animator->DisplayUI();
}

void UIController::HideAllUIExceptFirstUIOnLaunch() {
  if (_hideAllExceptFirstUIOnLaunch) HideAllUIExceptFirstUI();
}

void UIController::SetDeviceOrientation(DeviceOrientationType orientation) {
  _deviceOrientationType = orientation;
  // A portrait canvas is taller than it is wide.
  if (orientation == DeviceOrientationType::Portrait)
    SetCanvasReferenceResolution(320, 480);
  else
    SetCanvasReferenceResolution(480, 320);
}

void UIController::SetCanvasReferenceResolution(int width, int height) {
  // Searches again instead of using _uiCanvas, so the resolution can be set before Awake() has
  // filled that handle.
  auto* canvas = gameObject()->GetComponentInChildren<engine::Canvas>(true);
  if (!canvas) return;
  canvas->SetScaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
  canvas->SetReferenceResolution({static_cast<float>(width), static_cast<float>(height)});
  canvas->SetMatchWidthOrHeight(0.5f);
}

const char* UITypeName(UIController::UIType type) {
  // The switch has no default, which lets a compiler warn about a newly added type. Values without
  // a name, such as 7, drop out to "Unknown".
  switch (type) {
    case UIController::UIType::Display:
      return "Display";
    case UIController::UIType::Game:
      return "Game";
    case UIController::UIType::Privacy:
      return "Privacy";
    case UIController::UIType::MainMenu:
      return "MainMenu";
    case UIController::UIType::Options:
      return "Options";
    case UIController::UIType::Credits:
      return "Credits";
    case UIController::UIType::Shop:
      return "Shop";
    case UIController::UIType::Mission:
      return "Mission";
    case UIController::UIType::Pause:
      return "Pause";
    case UIController::UIType::GameContinue:
      return "GameContinue";
    case UIController::UIType::GameOver:
      return "GameOver";
    case UIController::UIType::Tutorial:
      return "Tutorial";
    case UIController::UIType::RateGame:
      return "RateGame";
    case UIController::UIType::Confirm:
      return "Confirm";
    case UIController::UIType::Info:
      return "Info";
  }
  return "Unknown";
}

}  // namespace game
