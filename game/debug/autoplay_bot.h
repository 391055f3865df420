#pragma once
// The autoplay bot: plays through the screens and the runs with the same input a player
// uses, injected into the input system — taps on the screens' buttons (found by name on the
// screen on top), a game controller's left stick for joystick 0 and the space bar for the
// swing. It fetches the nearest coal, carries it to the bucket and swings at enemies near the
// stoker or the train. On the menus it taps Play, on a continue offer Yes, on game over Play
// Again (and Home every third time); through the tutorial it walks the rings, knocks out the
// wave, delivers the coal and taps Next and Play as they come up. When a mission reward waits,
// the menu's missions button comes first: it claims the rewards it can see on the list, then
// backs out to the menu and plays. Now and then, when the coins cover an item, it goes from the
// main menu into the shop, pages to the cheapest such item, buys it, puts it on and backs out.
// Anything else it backs out of with the back key; where the screen on top has no such button
// it starts the run itself (UIController::StartRun).
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/input.h"
#include "game/ui/ui_controller.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class AutoplayBot : public engine::Component {
 public:
  void Update() override;

  int RunsStarted() const { return runsStarted_; }
  int Taps() const { return taps_; }

  // Frames the bot waits for a button to come to rest on screen before it gives up on it.
  static constexpr int kButtonPatienceFrames = 90;
  // Frames the bot spends on a tutorial page before it looks for Next or Play.
  static constexpr int kReadingFrames = 90;

 private:
  void StartRun();
  void Play();
  void Steer(engine::Vec2 direction);
  // During the tutorial: where the page's lesson wants the stoker (false: play as in a run).
  bool LessonTarget(engine::Vec2 me, engine::Vec2& target) const;
  // Taps the named button of the screen on top when it is on screen and nothing covers it.
  // False while it cannot (yet).
  bool TapButton(std::string_view name);
  // The button of that name under a screen's object, active or not yet on screen.
  static engine::Button* FindButton(engine::GameObject* root, std::string_view name);
  // The button the bot taps on that screen (empty: none).
  static std::string_view ButtonName(UIController::UIType active, int gameOvers);
  // The screens' part: true while a screen other than the run has the bot's attention.
  bool WorkTheScreens();
  // On the main menu: whether this visit goes to the shop first.
  bool WantsToShop() const;
  // On the shop: one step of paging, buying or equipping; false once there is nothing to do.
  bool Shop();
  // One step of filling in the age gate each call.
  void AnswerTheAgeGate();
  // Taps the centre of a rect when a tap there would land on it; false while it would not.
  bool TapRect(engine::GameObject* target);
  // The mission list's part, from the menu's missions button to the back key: true while it
  // has the bot's attention.
  bool WorkTheMissions(UIController::UIType active);

  int runsStarted_ = 0;
  int taps_ = 0;
  int gameOvers_ = 0;
  int gateStep_ = 0;
  int gateWaits_ = 0;
  engine::KeyCode keyToRelease_ = engine::KeyCode::None;
  int waitedFrames_ = 0;
  int settleFrames_ = 0;  // after a tap, let the screens move before the next one
  bool releasePending_ = false;
  engine::Vec2 tapAt_{};
  bool gameOverCounted_ = false;
  bool shopVisited_ = false;  // this main-menu visit
  bool shopDone_ = false;     // bought and put on, or nothing to buy
  int shopTarget_ = -1;       // the item being bought and put on
  int shopWait_ = 0;
  bool missionListVisited_ = false;  // on this visit to the menu
  bool swingHeld_ = false;
  float swingCooldown_ = 0.f;
  int tutorialPage_ = -1;
  int pageFrames_ = 0;
};

}  // namespace game
