#pragma once
// Advances every enabled Animator once per frame by the scaled delta time (after the
// components' Update and the routines, so states entered there show in the same frame).
// Add it to the runtime once when it is set up; Install is safe to call again.
#include <vector>

#include "engine/core/runtime.h"

namespace engine {

class Animator;

class AnimatorSystem : public System {
 public:
  AnimatorSystem();
  ~AnimatorSystem() override;

  // The runtime's animator system, added if it has none. Call it outside a frame.
  static AnimatorSystem* Install(Runtime& runtime);
  static AnimatorSystem* Current();

  void Register(Animator* animator);
  void Unregister(Animator* animator);
  int AnimatorCount() const;

  void Update() override;

 private:
  std::vector<Animator*> animators_;  // enable order; null holes until compacted
  bool dirty_ = false;
};

}  // namespace engine
