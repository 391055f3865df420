#pragma once
// What the game services need of the two floating world-UI animators: a way to start them.
// The animators themselves (their choreography, and the stop that hands the object back to
// its pool) derive from these.
#include <string_view>

#include "game/pool/pool_controller.h"

namespace game {

// Serves the pool WorldUIImageAndText and shows a text.
class PooledImageAndTextAnimator : public PooledWorldUIAnimator {
 public:
  // Ignored while a choreography runs (the text stays as it was).
  virtual void StartAnimation(std::string_view textContent) = 0;
};

// Serves any object pool; told which one to return to.
class PooledObjectAnimator : public PooledWorldUIAnimator {
 public:
  virtual void SetReturnPoolType(PoolType poolType) = 0;
  virtual void StartAnimation() = 0;
};

}  // namespace game
