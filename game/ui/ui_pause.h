#pragma once
// The pause screen. It opens only while the world director allows pausing (during play, not
// while a run starts or ends); while it is up the game's time stands still, and hiding it lets
// time run again. Its own show and hide run in real time.
#include "game/frame/singleton_component.h"
#include "game/ui/ui_screen.h"

namespace game {

class UIPause : public SingletonComponent<UIPause, UIScreen> {
 public:
  UIPause() : SingletonComponent(UIController::UIType::Pause) {}

  void Awake() override;
  // Starts out of view unless it is already the screen on top.
  void Start() override;
  void OnInstanceDestroy() override;
  // The world director allows or forbids opening the pause screen.
  void SetPause(bool allowed) { _pauseAllowed = allowed; }
  bool PauseAllowed() const { return _pauseAllowed; }

 protected:
  bool CanDisplay() override { return _pauseAllowed; }
  void OnDisplay() override;
  void OnHide() override;

 private:
  bool _pauseAllowed = true;
};

}  // namespace game
