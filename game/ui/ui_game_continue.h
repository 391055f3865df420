#pragma once
// The continue offer shown when a run ends: whether it is on and already used this run.
#include "engine/core/component.h"
#include "game/frame/singleton_component.h"

namespace game {

class UIGameContinue : public SingletonComponent<UIGameContinue> {
 public:
  void Awake() override;
  bool GameContinueEnabled() const { return _gameContinueEnabled; }
  bool GameContinueUsed() const { return _gameContinueUsed; }
  void SetGameContinueEnabled(bool on) { _gameContinueEnabled = on; }
  void SetGameContinueUsed(bool used) { _gameContinueUsed = used; }

 private:
  bool _gameContinueEnabled = true;
  bool _gameContinueUsed = false;
};

}  // namespace game
