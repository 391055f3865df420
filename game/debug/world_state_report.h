#pragma once
// Reports the run to the state dump and the run summary: the game state, score, coins,
// train health, enemies on the field, the screens, the save's scores and tamper mark, and
// what every pool has handed out. Each frame it also tallies what the save record and the
// director show changing (coins earned and spent, items bought, missions claimed, continues),
// so the figures hold whoever made the change: a player, the bot or a script.
#include <vector>

#include "engine/core/component.h"
#include "engine/dump/state_dump.h"

namespace game {

class WorldStateReport : public engine::Component {
 public:
  void Awake() override;
  void Update() override;

 private:
  void Tally();

  std::vector<engine::StateDump::Registration> registrations_;
  bool seen_ = false;  // the figures below hold the last frame's values
  int lastCoin_ = 0;
  int lastOwned_ = 0;
  int lastClaimed_ = 0;
  int lastState_ = -1;
};

}  // namespace game
