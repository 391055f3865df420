#include "game/debug/world_state_report.h"

#include <fmt/format.h>

#include "game/frame/save_game_controller.h"
#include "game/pool/pool_controller.h"
#include "game/ui/ui_controller.h"
#include "game/world/run_stats.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"

namespace game {

using nlohmann::json;

void WorldStateReport::Awake() {
  auto add = [this](const char* key, engine::StateDump::Reporter r) {
    registrations_.push_back(engine::StateDump::Register(key, std::move(r)));
  };
  add("gameState", [] {
    WorldController* w = WorldController::Instance();
    return w ? json(GameStateName(w->CurrentGameState())) : json(nullptr);
  });
  add("previousGameState", [] {
    WorldController* w = WorldController::Instance();
    return w ? json(GameStateName(w->PreviousGameState())) : json(nullptr);
  });
  add("score", [] {
    SaveGameController* s = SaveGameController::Instance();
    return s ? json(s->SaveGameData().Score) : json(nullptr);
  });
  add("coins", [] {
    SaveGameController* s = SaveGameController::Instance();
    return s ? json(s->SaveGameData().Coin) : json(nullptr);
  });
  add("trainHealth", [] {
    TrainController* t = TrainController::Instance();
    return t ? json(t->CurrentHealth()) : json(nullptr);
  });
  add("enemies", [] {
    WorldController* w = WorldController::Instance();
    return w ? json(w->CurrentNumberOfEnemies()) : json(nullptr);
  });
  add("activeUI", [] {
    UIController* u = UIController::Instance();
    return u ? json(UITypeName(u->ActiveUI())) : json(nullptr);
  });
  add("uiStack", [] {
    json stack = json::array();
    if (UIController* u = UIController::Instance())
      for (auto t : u->UIStack()) stack.push_back(UITypeName(t));
    return stack;
  });
  add("highScore", [] {
    SaveGameController* s = SaveGameController::Instance();
    return s ? json(s->SaveGameData().HighScore) : json(nullptr);
  });
  add("hacked", [] {
    SaveGameController* s = SaveGameController::Instance();
    return s ? json(s->Hacked()) : json(nullptr);
  });
  add("gameOverScores", [] {
    SaveGameController* s = SaveGameController::Instance();
    return s ? json(s->SaveGameData().GameOverScoreList) : json(nullptr);
  });
  add("pools", [] {
    json pools = json::object();
    PoolController* p = PoolController::Instance();
    if (!p) return pools;
    for (PoolType type : EnumValues<PoolType>()) {
      const PoolData* d = p->Pool(type);
      if (!d) continue;
      int taken = 0;
      for (auto* o : d->PooledObjectList)
        if (o->Parent() != d->Container && o->ActiveInHierarchy()) ++taken;
      pools[std::string(EnumName(type))] = {{"size", d->PooledObjectList.size()}, {"taken", taken}};
    }
    return pools;
  });
  add("runs", [] {
    const RunStats& s = RunStats::Get();
    return json{{"started", s.runs},
                {"coalDelivered", s.coalDelivered},
                {"enemiesKilled", s.enemiesKilled},
                {"gearsCollected", s.gearsCollected},
                {"bestScore", s.bestScore},
                {"lastScore", s.lastScore},
                {"lastRunSeconds", s.lastRunSeconds}};
  });
  registrations_.push_back(engine::StateDump::RegisterSummary("the run", [] {
    const RunStats& s = RunStats::Get();
    WorldController* w = WorldController::Instance();
    SaveGameController* save = SaveGameController::Instance();
    // Coins are only "saved" when the file really holds them.
    std::string coins = "no save store, nothing saved";
    if (save) {
      save->Flush();  // the summary reports the last save's outcome, so wait for it
      const auto status = save->CurrentSaveStatus();
      coins = status.Saved ? fmt::format("{} coins saved", save->SaveGameData().Coin)
                           : fmt::format("{} coins, nothing saved: {}", save->SaveGameData().Coin,
                                         status.Reason);
    }
    return fmt::format(
        "{} run(s) started, best score {}, current score {}, {} coal delivered, {} enemies "
        "knocked out, {} gears collected, {}",
        s.runs, std::max(s.bestScore, w ? w->CurrentScore() : 0), w ? w->CurrentScore() : 0,
        s.coalDelivered, s.enemiesKilled, s.gearsCollected, coins);
  }));
}

}  // namespace game
