#include "game/anim/looping_animator.h"

#include <vector>

#include "engine/tween/tweens.h"

namespace game {

LoopingAnimator::LoopingAnimator(const Defaults& defaults)
    : _ease(defaults.ease),
      _duration(defaults.duration),
      _nextAnimationDelay(defaults.nextAnimationDelay),
      hasStartDelay_(defaults.hasStartDelay) {}

void LoopingAnimator::Start() {
  startCalled_ = true;
  if (_animateOnStart) StartAnimation();
}

void LoopingAnimator::OnEnable() {
  // The first activation is Start's to handle.
  if (startCalled_ && _animateOnStart) StartAnimation();
}

void LoopingAnimator::OnDisable() {
  // The object's routines end with its deactivation; without this the member would believe
  // itself running and refuse every later start.
  if (_animating) StopAnimation();
}

void LoopingAnimator::StartAnimation() {
  if (_animating) return;
  engine::RoutineHandle handle = StartRoutine(Animation());
  if (!handle.Valid()) return;  // inactive object: refused with a warning
  _animationRoutine = handle;
  everStarted_ = true;
  // The routine may have finished inside StartRoutine (a single cycle of no length).
  if (IsRunning(_animationRoutine)) _animating = true;
}

void LoopingAnimator::StopAnimation() {
  if (!everStarted_) return;
  StopRoutine(_animationRoutine);
  Finish();
}

void LoopingAnimator::Finish() {
  _animating = false;
  _animationSequence.Kill();
  _animationSequence = {};
  ResetToSource();
}

engine::Routine LoopingAnimator::Animation() {
  if (hasStartDelay_ && _startDelay > 0.f) {
    if (_animateOnPause)
      co_await engine::WaitForSecondsRealtime{_startDelay};
    else
      co_await engine::WaitForSeconds{_startDelay};
  }
  BeforeFirstCycle();
  for (;;) {
    _animationSequence.Kill();
    _animationSequence = engine::Tweens::Sequence();
    _animationSequence.SetUpdate(_animateOnPause).SetTarget(this);
    BuildCycle(_animationSequence);
    const float wait = CycleWait();
    // A cycle of no length still yields a frame, so a loop of them cannot hang the game.
    if (wait <= 0.f)
      co_await engine::NextFrame{};
    else if (_animateOnPause)
      co_await engine::WaitForSecondsRealtime{wait};
    else
      co_await engine::WaitForSeconds{wait};
    if (!_repeat) break;
  }
  _animationRoutine.Reset();
  Finish();
}

namespace anim {

void StartAllUnder(engine::GameObject* root) {
  if (!root) return;
  std::vector<LoopingAnimator*> found;
  root->GetComponentsInChildren<LoopingAnimator>(found, false);
  for (LoopingAnimator* a : found) a->StartAnimation();
}

void StopAllUnder(engine::GameObject* root) {
  if (!root) return;
  std::vector<LoopingAnimator*> found;
  root->GetComponentsInChildren<LoopingAnimator>(found, true);
  for (LoopingAnimator* a : found) a->StopAnimation();
}

}  // namespace anim

}  // namespace game
