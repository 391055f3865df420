#pragma once
// What happened in the runs since launch, for the summary line, the state dump and the bot.
// Kept by the runtime, so a test's fresh runtime counts from zero.
#include "engine/core/runtime.h"

namespace game {

struct RunStats {
  int runs = 0;
  int coalDelivered = 0;
  int enemiesKilled = 0;
  int gearsCollected = 0;
  int bestScore = 0;
  int lastScore = 0;
  float lastRunSeconds = 0.f;
  // Read off the save record and the director frame by frame (the state report keeps them).
  int continues = 0;  // runs that went on after a watched video
  int coinsEarned = 0;
  int coinsSpent = 0;
  int missionsClaimed = 0;
  int itemsBought = 0;

  static RunStats& Get() {
    static RunStats outside;  // no runtime: figures nobody reads
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime ? runtime->Service<RunStats>() : outside;
  }
};

}  // namespace game
