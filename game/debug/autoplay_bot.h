#pragma once
// The autoplay bot: plays the whole game with the same input a player uses, injected into
// the input system — taps and drags on the screens' widgets (found by name on the screen on
// top), the back key, a game controller's left stick for joystick 0 and the space bar for
// the swing. It never calls a screen itself.
//   - The age gate: filled in through its dropdown and fields (--autoplay-birth-year).
//   - The tutorial: it walks the rings, knocks out the wave, delivers the coal and taps Next
//     and Play as they come up (each page read for a moment first).
//   - Runs: it fetches the nearest coal, carries it to the bucket and swings at enemies near
//     the stoker or the train; now and then it pauses a run for a moment and resumes it, and
//     after a spell of attention (drawn per run) it lets go and the run ends.
//   - A continue offer: the first is always taken (Yes, and the test network's rewarded video
//     watched to its end card, then closed); later ones are taken or declined (No) by chance.
//   - Game over: Play Again, or Home (more often while a mission reward waits).
//   - The main menu: waiting mission rewards first (it claims what it can see on the list),
//     then the shop when the coins cover an item (it pages to one of those, buys it and puts
//     it on), then, after its first run, now and then a look into the options (a volume
//     slider dragged, the vibration switch flipped and flipped back) and the credits; then Play.
//   - The rate prompt: Not Now. Anything else it backs out of with the back key.
// Its choices come from AutoplayChoices, seeded from --seed: runs differ by seed and replay.
// With --summary it adds a line about what it chose.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/dump/state_dump.h"
#include "engine/input/input.h"
#include "game/debug/autoplay_bot_lookup.h"
#include "game/debug/autoplay_choices.h"
#include "game/ui/ui_controller.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class AutoplayBot : public engine::Component {
 public:
  // What the bot chose so far (the summary line and tests read it).
  struct Tally {
    int continuesTaken = 0;
    int continuesDeclined = 0;
    int homes = 0;  // game overs left by Home
    int optionsVisits = 0;
    int creditsVisits = 0;
    int pauses = 0;
  };

  void Awake() override;
  void Update() override;

  int RunsStarted() const { return runsStarted_; }
  int Taps() const { return taps_; }
  const Tally& Choices() const { return tally_; }

  // Frames the bot waits for a button to come to rest on screen before it gives up on it.
  static constexpr int kButtonPatienceFrames = 90;
  // Frames the bot spends on a tutorial page before it looks for Next or Play.
  static constexpr int kReadingFrames = 90;

 private:
  void Play();
  void Steer(engine::Vec2 direction);
  // During the tutorial: where the page's lesson wants the stoker (false: play as in a run).
  bool LessonTarget(engine::Vec2 me, engine::Vec2& target) const;
  // Taps the named button of the screen on top when it is on screen and nothing covers it.
  // False while it cannot (yet).
  bool TapButton(std::string_view name);
  // The button the bot taps on that screen (empty: none).
  static std::string_view ButtonName(UIController::UIType active, bool goHome);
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

  // A press at `from` dragged to `to` over a few frames, then lifted (a slider's handle).
  void StartDrag(engine::Vec2 from, engine::Vec2 to);
  void StepDrag();
  // The continue offer: Yes or No, decided once per offer; true while it is on screen.
  bool WorkTheContinue(UIController::UIType active);
  // Game over: decides once per game over whether Home is the button this time.
  void DecideTheGameOver(UIController::UIType active);
  // The options and the credits, from the menu's buttons to their close: true while one of
  // them has the bot's attention.
  bool WorkTheErrands(UIController::UIType active);
  void PlanErrands();
  void WorkTheOptions();
  void WorkTheCredits();
  // Each run (and each continue) gets its plan: whether and when to pause, and how long the
  // bot keeps its attention on the boiler.
  void PlanTheRun();
  // During a run: now and then the pause button, and Resume a moment later (ButtonName).
  // True on the frame it taps.
  bool MaybePause();
  // Past the run's spell of attention the bot lets go of the controls, as a tiring player
  // does, and the run comes to its end: runs differ in length and the screens between runs
  // come round. True while it has let go.
  bool LostFocus();
  // The menu's Play was tapped: the next menu visit plans afresh.
  void LeftTheMenu();
  std::string SummaryLine() const;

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
  bool shopVisited_ = false;  // this main-menu visit
  bool shopDone_ = false;     // bought and put on, or nothing to buy
  int shopTarget_ = -1;       // the item being bought and put on
  int shopWait_ = 0;
  bool missionListVisited_ = false;  // on this visit to the menu
  bool swingHeld_ = false;
  float swingCooldown_ = 0.f;
  int tutorialPage_ = -1;
  int pageFrames_ = 0;

  AutoplayLookup lookup_;
  bool raycastThisUpdate_ = false;  // TapRect gathered this update's raycast targets
  AutoplayChoices choices_;
  Tally tally_;
  engine::StateDump::Registration summary_;
  struct Drag {
    bool active = false;
    engine::Vec2 from{}, to{};
    int frame = 0;
    static constexpr int kFrames = 12;
  } drag_;
  // The continue offer on screen: decided, and answered (a second Yes would ask for a second
  // video while the first is out).
  bool continueDecided_ = false;
  bool continueTake_ = false;
  bool continueAnswered_ = false;
  bool gameOverDecided_ = false;
  bool goHome_ = false;
  // This menu visit's errands.
  bool errandsPlanned_ = false;
  bool wantsOptions_ = false;
  bool wantsCredits_ = false;
  int errandWait_ = 0;
  int optionsStep_ = 0;
  int creditsFrames_ = 0;  // left to look at the credits
  bool closeWithBackKey_ = false;
  // This run's plan: the run (runs x 2, +1 once continued) it is for, when it began, the pause
  // (game seconds into the run; negative: none) and the attention span.
  int plannedFor_ = -1;
  double runStart_ = 0.0;
  float pauseAt_ = -1.f;
  float focus_ = 0.f;
};

}  // namespace game
