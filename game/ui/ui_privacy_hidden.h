#pragma once
// Markers for objects that some players must not see.
//   HiddenOnUnderAge: hidden for the under-13 range. It checks on its first frame, and the age
//   gate asks every one of them again once the range is set up.
//   HiddenNotOnIOS: an object meant for iOS only; where the game takes its Android branches
//   (Android, desktops, the editor) it switches its object off when created.
// Main thread only.
#include "engine/core/component.h"

namespace game {

class HiddenOnUnderAge : public engine::Component {
 public:
  void Start() override { DisabledOnUnderAge(); }
  // Active exactly when the range in force is not YoungerThanThirteen.
  void DisabledOnUnderAge();
};

class HiddenNotOnIOS : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace game
