#pragma once
// The tutorial screen: whether a tutorial is running and which page is on screen.
#include "engine/core/component.h"
#include "game/frame/singleton_component.h"

namespace game {

class UITutorial : public SingletonComponent<UITutorial> {
 public:
  void Awake() override;
  void OnInstanceDestroy() override;
  static bool TutorialInProgress() { return Instance() && Instance()->_tutorialInProgress; }
  void SetTutorialInProgress(bool on);
  int CurrentTutorialPageIndex() const { return _currentTutorialPageIndex; }
  bool TutorialCheckpointIsComplete() const { return _tutorialCheckpointIsComplete; }
  void TutorialCheckpointComplete() { _tutorialCheckpointIsComplete = true; }

 private:
  bool _tutorialInProgress = false;
  int _currentTutorialPageIndex = 0;
  bool _tutorialCheckpointIsComplete = false;
};

}  // namespace game
