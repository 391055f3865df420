/*
 * Feeds two outputs, JSON values under named keys and one-line summaries, through callbacks
 * registered in Awake. Alongside, Tally compares the save record and the game state with those of
 * the previous frame and adds the differences to RunStats, which the run and progress reports then
 * read. The two halves meet only there: the callbacks capture nothing of the component, and Tally
 * calls none of them.
 */
#include "game/debug/world_state_report.h"

#include <fmt/format.h>

#include "engine/ui/canvas.h"  // the ad controller's header holds a canvas by handle
#include "game/frame/save_game_controller.h"
#include "game/pool/pool_controller.h"
#include "game/services/ad_controller.h"
#include "game/ui/ui_controller.h"
#include "game/world/run_stats.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"

namespace game {

using nlohmann::json;

namespace {

// "1 run", "3 runs".
std::string Count(int n, const char* one, const char* many) {
  return fmt::format("{} {}", n, n == 1 ? one : many);
}

}  // namespace

// Most reporters look their controller up on each call, since it may come or go after
// registration, and give JSON null when there is none. The registrations are kept in the member
// for the component's life.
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
  // Stays an array when there is no UI controller, so a reader finds a list under this key either
  // way.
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
  // An object counts as taken when it has left the pool's container and is active in the
  // hierarchy. With 10 pooled objects, 3 of them out and one of those inactive, the entry is size
  // 10, taken 2. Types that have no pool are left out.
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
  add("progress", [] {
    const RunStats& s = RunStats::Get();
    return json{{"continues", s.continues},
                {"coinsEarned", s.coinsEarned},
                {"coinsSpent", s.coinsSpent},
                {"missionsClaimed", s.missionsClaimed},
                {"itemsBought", s.itemsBought}};
  });
  registrations_.push_back(engine::StateDump::RegisterSummary("Play", [] {
    const RunStats& s = RunStats::Get();
    WorldController* w = WorldController::Instance();
    // A current score above the recorded best is shown as the best: 120 on record and 150 now
    // print best score 150.
    const int current = w ? w->CurrentScore() : 0;
    return fmt::format(
        "{}, best score {}, current score {}, {} delivered, {} knocked out, {} collected, {} "
        "after a video",
        Count(s.runs, "run", "runs"), std::max(s.bestScore, current), current,
        Count(s.coalDelivered, "coal", "coal"), Count(s.enemiesKilled, "enemy", "enemies"),
        Count(s.gearsCollected, "gear", "gears"), Count(s.continues, "continue", "continues"));
  }));
  // Earned and spent come from Tally, the balance from the save record, so 50 earned and 20 spent
  // need not leave 30: coins held before the tally began are in the balance only.
  registrations_.push_back(engine::StateDump::RegisterSummary("Progress", [] {
    const RunStats& s = RunStats::Get();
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
    return fmt::format("{} coins earned and {} spent, {}, {} claimed, {} bought", s.coinsEarned,
                       s.coinsSpent, coins, Count(s.missionsClaimed, "mission", "missions"),
                       Count(s.itemsBought, "item", "items"));
  }));
  registrations_.push_back(engine::StateDump::RegisterSummary("Ads shown", [] {
    const AdController* ads = AdController::Instance();
    if (!ads) return std::string("none (no ad controller)");
    return fmt::format("{}, {}, {}", Count(ads->BannersShown(), "banner", "banners"),
                       Count(ads->InterstitialsShown(), "interstitial", "interstitials"),
                       Count(ads->RewardBasedVideosShown(), "rewarded video", "rewarded videos"));
  }));
}

void WorldStateReport::Update() {
  Tally();
}

// Sees only the net change from one frame to the next: 10 coins gained and 10 spent within a frame
// leave no trace. Without a save controller it returns before touching the last coin, item and
// claim counts, so the next comparison is made with the last record seen.
void WorldStateReport::Tally() {
  RunStats& stats = RunStats::Get();
  if (const WorldController* w = WorldController::Instance()) {
    const auto state = w->CurrentGameState();
    // Counts the step into the state, not the frames spent in it, so lastState_ has to be updated
    // after this test.
    if (state == WorldController::GameStateType::GameContinueAnimation &&
        lastState_ != static_cast<int>(state))
      ++stats.continues;
    lastState_ = static_cast<int>(state);
  }
  const SaveGameController* save = SaveGameController::Instance();
  if (!save) return;
  const SaveGameData& d = save->SaveGameData();
  int owned = 0, claimed = 0;
  for (bool own : d.OwnShopItemArray) owned += own ? 1 : 0;
  for (std::int32_t mark : d.MissionClaimedCounterArray) claimed += mark != 0 ? 1 : 0;
  // The first record seen only sets the baseline, so a save that opens with 500 coins does not
  // count as 500 earned.
  if (seen_) {
    // A game reset takes the coins, the items and the claims back at once: nothing was spent.
    const bool reset = owned < lastOwned_ || claimed < lastClaimed_;
    // From 100 to 130 coins adds 30 earned, from 130 to 80 adds 50 spent. A fall to 0 while the
    // owned items go from 3 to 0 adds nothing.
    if (d.Coin > lastCoin_)
      stats.coinsEarned += d.Coin - lastCoin_;
    else if (d.Coin < lastCoin_ && !reset)
      stats.coinsSpent += lastCoin_ - d.Coin;
    // A falling count adds 0, so a reset never lowers these totals.
    stats.itemsBought += std::max(0, owned - lastOwned_);
    stats.missionsClaimed += std::max(0, claimed - lastClaimed_);
  }
  seen_ = true;
  lastCoin_ = d.Coin;
  lastOwned_ = owned;
  lastClaimed_ = claimed;
}

}  // namespace game
