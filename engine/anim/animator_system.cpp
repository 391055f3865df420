/*
 * Keeps the list of enabled animators and advances each by the frame's scaled delta time.
 * Animators add and remove themselves as they are enabled and disabled; a removal only leaves a
 * null hole, which Update closes after its pass. Pointers are not owned, so both sides clear their
 * link when one of them dies.
 */
#include "engine/anim/animator_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/dump/tree_dump.h"
#include "engine/time/time.h"

namespace engine {

AnimatorSystem::AnimatorSystem() {
  animators_.reserve(64);
  // The scene dump shows where each state machine is, for scripts and bug reports.
  static bool dumpRegistered = false;
  // Static, so a second system does not register the same dump fields again.
  if (!dumpRegistered) {
    dumpRegistered = true;
    TreeDump::RegisterFields<Animator>("engine.Animator",
                                       [](const Animator& a, nlohmann::json& out) {
                                         out["state"] = a.CurrentStateName();
                                         out["normalizedTime"] = a.NormalizedTime();
                                         if (a.IsInTransition()) out["inTransition"] = true;
                                         if (a.Speed() != 1.f) out["speed"] = a.Speed();
                                       });
  }
}

// Animators may outlive the system; without this their destructors would call into a dead one.
AnimatorSystem::~AnimatorSystem() {
  for (Animator* a : animators_)
    if (a) a->registry_ = nullptr;
}

AnimatorSystem* AnimatorSystem::Install(Runtime& runtime) {
  if (auto* existing = runtime.GetSystem<AnimatorSystem>()) return existing;
  return runtime.AddSystem(std::make_unique<AnimatorSystem>());
}

AnimatorSystem* AnimatorSystem::Current() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->GetSystem<AnimatorSystem>() : nullptr;
}

void AnimatorSystem::Register(Animator* animator) {
  // A second registration would advance the animator twice per frame.
  if (std::find(animators_.begin(), animators_.end(), animator) != animators_.end()) return;
  animators_.push_back(animator);
}

void AnimatorSystem::Unregister(Animator* animator) {
  auto it = std::find(animators_.begin(), animators_.end(), animator);
  if (it == animators_.end()) return;
  *it = nullptr;
  // Erasing here could shift the list under a running Update and make it skip an animator.
  dirty_ = true;
}

int AnimatorSystem::AnimatorCount() const {
  return static_cast<int>(std::count_if(animators_.begin(), animators_.end(),
                                        [](const Animator* a) { return a != nullptr; }));
}

void AnimatorSystem::Update() {
  const float dt = Time::DeltaTime();
  // By index: writing a pose never enables or disables anything, but stay safe if it did.
  for (std::size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i]) a->Advance(dt);
  // Compacting keeps the order of the remaining animators.
  if (dirty_) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
    dirty_ = false;
  }
}

}  // namespace engine
