#pragma once
// The looping animators: small components a builder drops on a UI element or a scene object
// to make it pulse, punch, turn, spin, fade, change colour, swap its sprite, resize or travel
// along waypoints, once or for ever. Each animates only its own object, records the object's
// resting value when it is created (so add it once the target is laid out), and puts the
// object back to that value when it is stopped.
//
// Every member runs the same loop, written once here:
//   1. wait the start delay (the waypoint members have none);
//   2. build one cycle as a fresh tween sequence (the last one is killed first, so a member
//      never holds more than one);
//   3. wait the cycle's length (its legs plus the rest after them);
//   4. go again while Repeat() holds; otherwise stop, which snaps back to the resting value.
// AnimateOnPause: the waits run in real time and the sequence ignores the time scale, so the
// member keeps moving while the game is paused (screens over a paused run). Without it a
// pause freezes both.
//
// StartAnimation while running is ignored; StopAnimation before any start is ignored.
// Switching the object off stops the member (at rest); switching it back on restarts it when
// it animates by itself (AnimateOnStart).
// Main thread only.
#include "engine/core/component.h"
#include "engine/routine/routine.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace game {

class LoopingAnimator : public engine::Component {
 public:
  void StartAnimation();
  void StopAnimation();
  bool Animating() const { return _animating; }

  // --- the designer's common settings (each member sets its own defaults) ---
  engine::Ease AnimationEase() const { return _ease; }
  void SetEase(engine::Ease ease) { _ease = ease; }
  float StartDelay() const { return _startDelay; }
  void SetStartDelay(float seconds) { _startDelay = seconds; }
  // One leg of the cycle, in seconds.
  float Duration() const { return _duration; }
  void SetDuration(float seconds) { _duration = seconds; }
  // The rest after a cycle, in seconds.
  float NextAnimationDelay() const { return _nextAnimationDelay; }
  void SetNextAnimationDelay(float seconds) { _nextAnimationDelay = seconds; }
  // Cleared on a running member: it ends after its current cycle.
  bool Repeat() const { return _repeat; }
  void SetRepeat(bool repeat) { _repeat = repeat; }
  bool AnimateOnStart() const { return _animateOnStart; }
  void SetAnimateOnStart(bool on) { _animateOnStart = on; }
  bool AnimateOnPause() const { return _animateOnPause; }
  void SetAnimateOnPause(bool on) { _animateOnPause = on; }

  // Seconds from one cycle's start to the next one's.
  virtual float CycleWait() const = 0;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  struct Defaults {
    engine::Ease ease = engine::Ease::OutSine;
    float duration = 0.4f;
    float nextAnimationDelay = 1.f;
    bool hasStartDelay = true;
  };
  explicit LoopingAnimator(const Defaults& defaults);

  // Once, after the start delay, before the first cycle.
  virtual void BeforeFirstCycle() {}
  // Appends one cycle's legs to a fresh sequence (already set to the time-scale rule).
  virtual void BuildCycle(engine::Sequence& sequence) = 0;
  // Puts the target back to its recorded value, at once.
  virtual void ResetToSource() = 0;

 private:
  engine::Routine Animation();
  void Finish();

  engine::Ease _ease;
  float _startDelay = 0.f;
  float _duration;
  float _nextAnimationDelay;
  bool _repeat = true;
  bool _animateOnStart = false;
  bool _animateOnPause = false;
  bool hasStartDelay_;

  bool _animating = false;
  bool everStarted_ = false;
  bool startCalled_ = false;
  engine::RoutineHandle _animationRoutine;
  engine::Sequence _animationSequence;
};

namespace anim {

// Every looping animator on `root` and below it. Start reaches the active ones (an inactive
// object cannot run a routine); stop reaches all of them.
void StartAllUnder(engine::GameObject* root);
void StopAllUnder(engine::GameObject* root);

}  // namespace anim

}  // namespace game
