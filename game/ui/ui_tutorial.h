#pragma once
// The tutorial screen: whether a tutorial is running and which page is on screen.
#include "engine/core/component.h"

namespace game {

class UITutorial : public engine::Component {
 public:
  static UITutorial* Instance() { return instance_; }
  void Awake() override;
  void OnDestroy() override;
  static bool TutorialInProgress() { return instance_ && instance_->_tutorialInProgress; }
  void SetTutorialInProgress(bool on) { _tutorialInProgress = on; }
  int CurrentTutorialPageIndex() const { return _currentTutorialPageIndex; }
  bool TutorialCheckpointIsComplete() const { return _tutorialCheckpointIsComplete; }
  void TutorialCheckpointComplete() { _tutorialCheckpointIsComplete = true; }

 private:
  bool _tutorialInProgress = false;
  int _currentTutorialPageIndex = 0;
  bool _tutorialCheckpointIsComplete = false;
  static inline UITutorial* instance_ = nullptr;
};

}  // namespace game
