#pragma once
// The builders of the game's screens, one per screen, called once by the UI canvas's
// builder in this order: HUD, pause, continue, game over, main menu, options, credits,
// confirm, info, shop, mission list, rate prompt, age gate. Each makes its screen object under
// the canvas (kit::ScreenObject), adds its screen component, wires its buttons to the
// registry's operations and registers the screen with `ui`.
#include "engine/core/runtime.h"
#include "game/ui/ui_animator.h"

namespace engine {
class GameObject;
}

namespace game {

class JoystickController;
class TrainController;
class UIController;

struct ScreenContext {
  engine::GameObject* canvas = nullptr;  // the UI canvas's object: screens are its children
  UIController* ui = nullptr;            // the registry every screen registers with
  // The animator every screen starts from: the shared background is filled in; a builder
  // copies it and picks its own show and hide kinds.
  UIAnimator::Def animator;
};

// The run's HUD (score, boiler, coins, mission line, joystick, swing, pause, offers); wires the
// health bar into the train and the on-screen joystick into the joystick controller.
void BuildUIGame(const ScreenContext& context, TrainController* train,
                 JoystickController* joysticks);
void BuildUIPause(const ScreenContext& context);
void BuildUIGameContinue(const ScreenContext& context);
void BuildUIGameOver(const ScreenContext& context);
void BuildUIMainMenu(const ScreenContext& context);
void BuildUIOptions(const ScreenContext& context);
void BuildUICredits(const ScreenContext& context);
void BuildUIConfirm(const ScreenContext& context);
void BuildUIInfo(const ScreenContext& context);
// The shop: the item cards on a page-snapping strip, the balance, page buttons. Built before
// the dialogs, which draw over it.
void BuildUIShop(const ScreenContext& context);
// The rate prompt: stars on a slider, submit and Not Now.
void BuildUIRateGame(const ScreenContext& context);
// The age gate, built last so that it covers every other screen while it is up.
void BuildUIPrivacy(const ScreenContext& context);
// The mission list; also wires the main menu's unclaimed-mission badge (built before it).
void BuildUIMission(const ScreenContext& context);
// The coin image the mission list's claims fly (the UIMissionCoin pool's template).
engine::Template MissionCoinTemplate();
// The tutorial's pages over the first run; lets the on-screen joystick steer while it is up.
void BuildUITutorial(const ScreenContext& context, JoystickController* joysticks);

}  // namespace game
