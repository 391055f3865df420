#pragma once
// The continue offer shown when a run ends: whether it is on and already used this run.
#include "engine/core/component.h"

namespace game {

class UIGameContinue : public engine::Component {
 public:
  static UIGameContinue* Instance() { return instance_; }
  void Awake() override;
  void OnDestroy() override;
  bool GameContinueEnabled() const { return _gameContinueEnabled; }
  bool GameContinueUsed() const { return _gameContinueUsed; }
  void SetGameContinueEnabled(bool on) { _gameContinueEnabled = on; }
  void SetGameContinueUsed(bool used) { _gameContinueUsed = used; }

 private:
  bool _gameContinueEnabled = true;
  bool _gameContinueUsed = false;
  static inline UIGameContinue* instance_ = nullptr;
};

}  // namespace game
