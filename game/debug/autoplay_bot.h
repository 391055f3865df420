#pragma once
// The autoplay bot: plays runs through the same input a player uses — a game controller's
// left stick for joystick 0 and the space bar for the swing, injected into the input system.
// It fetches the nearest coal, carries it to the bucket and swings at enemies near the
// stoker or the train. Until the menus are in place it starts each run itself and takes a
// continue whenever one is offered.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class AutoplayBot : public engine::Component {
 public:
  void Update() override;

  int RunsStarted() const { return runsStarted_; }

 private:
  void StartRun();
  void Play();
  void Steer(engine::Vec2 direction);

  int runsStarted_ = 0;
  bool swingHeld_ = false;
  float swingCooldown_ = 0.f;
};

}  // namespace game
