#pragma once
// What happened in the runs since launch, for the summary line, the state dump and the bot.
namespace game {

struct RunStats {
  int runs = 0;
  int coalDelivered = 0;
  int enemiesKilled = 0;
  int gearsCollected = 0;
  int bestScore = 0;
  int lastScore = 0;
  float lastRunSeconds = 0.f;

  static RunStats& Get() {
    static RunStats stats;
    return stats;
  }
};

}  // namespace game
