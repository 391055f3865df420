#pragma once
// The pause screen. The run only asks whether opening it is allowed right now.
#include "engine/core/component.h"
#include "game/frame/singleton_component.h"

namespace game {

class UIPause : public SingletonComponent<UIPause> {
 public:
  void Awake() override;
  void OnInstanceDestroy() override;
  // The world director allows or forbids opening the pause screen.
  void SetPause(bool allowed) { _pauseAllowed = allowed; }
  bool PauseAllowed() const { return _pauseAllowed; }

 private:
  bool _pauseAllowed = true;
};

}  // namespace game
