#pragma once
// Reports the run to the state dump and the run summary: the game state, score, coins,
// train health, enemies on the field, the screens, the save's scores and tamper mark, and
// what every pool has handed out.
#include <vector>

#include "engine/core/component.h"
#include "engine/dump/state_dump.h"

namespace game {

class WorldStateReport : public engine::Component {
 public:
  void Awake() override;

 private:
  std::vector<engine::StateDump::Registration> registrations_;
};

}  // namespace game
