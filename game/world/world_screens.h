#pragma once
// The world's window onto the screens; the world never names a screen. The screen registry
// says which kind of screen is on top and the tutorial screen whether a tutorial runs; the
// world calls back when the pause screen may or may not open and when a run has ended and
// needs its decision (continue offer or game over). Kept by the runtime, so a fresh runtime
// starts with no screens and no hooks.
#include <functional>

#include "engine/core/runtime.h"

namespace game {

struct WorldScreens {
  enum class Top { None, Game, Other };  // None: no screen registry at all

  Top top = Top::None;
  bool tutorialInProgress = false;
  std::function<void(bool allowed)> allowPause;
  std::function<void()> runNeedsDecision;

  static WorldScreens& Get() {
    static WorldScreens outside;  // no runtime: no screens
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime ? runtime->Service<WorldScreens>() : outside;
  }
  static bool GameScreenOnTop() { return Get().top == Top::Game; }
  static bool OtherScreenOnTop() { return Get().top == Top::Other; }
  static bool TutorialInProgress() { return Get().tutorialInProgress; }
};

}  // namespace game
