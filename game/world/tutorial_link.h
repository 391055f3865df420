#pragma once
// What the world's tutorial lessons need of the tutorial screen: the page on screen, whether
// its checkpoint is done, and the call that reports it done. The screen fills these in when
// it wakes and clears them when it goes; unset, the world sees no page (-1) and reports to
// nobody. Kept by the runtime, so a fresh runtime starts with no screen.
#include <functional>

#include "engine/core/runtime.h"

namespace game {

struct TutorialLink {
  std::function<int()> currentTutorialPageIndex;
  std::function<bool()> tutorialCheckpointIsComplete;
  std::function<void()> tutorialCheckpointComplete;

  int CurrentPage() const { return currentTutorialPageIndex ? currentTutorialPageIndex() : -1; }
  bool CheckpointIsComplete() const {
    return tutorialCheckpointIsComplete && tutorialCheckpointIsComplete();
  }
  void ReportCheckpoint() const {
    if (tutorialCheckpointComplete) tutorialCheckpointComplete();
  }

  static TutorialLink& Get() {
    static TutorialLink outside;  // no runtime: no screen
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime ? runtime->Service<TutorialLink>() : outside;
  }
};

}  // namespace game
