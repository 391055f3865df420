#pragma once
// The pause screen. The run only asks whether opening it is allowed right now.
#include "engine/core/component.h"

namespace game {

class UIPause : public engine::Component {
 public:
  static UIPause* Instance() { return instance_; }
  void Awake() override;
  void OnDestroy() override;
  // The world director allows or forbids opening the pause screen.
  void SetPause(bool allowed) { _pauseAllowed = allowed; }
  bool PauseAllowed() const { return _pauseAllowed; }

 private:
  bool _pauseAllowed = true;
  static inline UIPause* instance_ = nullptr;
};

}  // namespace game
