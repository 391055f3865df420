#pragma once
// MissionController keeps the sequence of missions: exactly one is current, gameplay reports
// numbers into its counter, and when the counter reaches the target the next one becomes
// current. Rewards are not paid here; a finished mission waits on the mission list until the
// player claims it. The counters, the claim marks and the current mission live in the save
// record, which is written after every change; the records (targets, texts, rewards) are the
// designer's MissionAsset, whose CurrentCounter fields are kept equal to the saved counters.
//   - It registers as the instance on creation (a second copy destroys its own object) and
//     lives only in the game scene. While it is the instance it answers the score missions'
//     update of the game services, the game reset's mission step, the HUD's mission line and
//     the state dump's "currentMission"; each is withdrawn when it goes.
//   - It reads the save and the records in Awake (both exist by the time the game scene
//     wakes), so the first menu's badge and the first HUD already read the right mission.
//   - At most one mission completes per run: a completion latches MissionCompleteDuringGameplay,
//     which blocks all counting until the HUD is shown for the next run.
//   - The sequence stops at LastMissionType: the final mission, once done, stays current and
//     complete, and its reward waits like any other.
//   - A loaded save is made sound before use: a current mission past the last one becomes the
//     last one (complete), counters above their target are cut back to it and negative ones
//     raised to 0.
// Main thread only.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/dump/state_dump.h"
#include "game/frame/data_enums.h"
#include "game/frame/mission_asset.h"
#include "game/frame/singleton_component.h"

namespace game {

struct SaveGameData;

class MissionController : public SingletonComponent<MissionController> {
 public:
  using MissionType = game::MissionType;
  enum class MissionCounterType : std::int32_t {
    AddToCounter = 0,  // the amount is added to the counter
    SetToCounter = 1,  // the counter is replaced by the amount
  };

  // `asset` holds the records and the designer settings; null: the asset holder's.
  explicit MissionController(MissionAsset* asset = nullptr) : asset_(asset) {}

  void Awake() override;
  void OnInstanceDestroy() override;

  // Counts progress for one mission; ignored unless it is current, counted and not done.
  void UpdateMissionCounter(MissionType missionType, int amount,
                            MissionCounterType missionCounterType);
  // UpdateMissionCounter for each listed mission, in order.
  void UpdateMissionGroupCounter(std::span<const MissionType> missionTypes, int amount,
                                 MissionCounterType missionCounterType);

  // Whether a finished mission's reward has not been claimed yet.
  bool IsMissionUnclaimed() const;
  void ResetMissionCompleteDuringGameplay() { _missionCompleteDuringGameplay = false; }
  // A run starts: the current mission starts again from 0 when it is in the reset group
  // (the completed final mission keeps its full counter).
  void ResetCurrentMissionCheckOnGameplay();
  // Every counter and claim mark back to 0, Mission1 current.
  void ResetAllMissionsAndStartAtFirstMission();

  // Whether a mission's reward may be claimed now: reached, finished and not yet claimed.
  bool IsMissionClaimable(MissionType type) const;

  MissionType LastMissionType() const;
  MissionType CurrentMissionType() const { return _currentMissionType; }
  // The current mission's record; null without records.
  const MissionData* CurrentMissionData() const;
  // A mission's record; null when it has none.
  const MissionData* Mission(MissionType type) const;
  bool MissionCompleteDuringGameplay() const { return _missionCompleteDuringGameplay; }
  std::span<const MissionType> ResetMissionGroupOnGameplayList() const;
  std::span<const MissionType> ScoreMissionTypeGroupList() const;

 private:
  MissionAsset* Asset() const;
  MissionData* Record(MissionType type) const;
  // Complete; an excess counter is cut back to the target and saved.
  bool CurrentMissionDone(MissionType type);
  void SetToNextMissionAndResetMission();
  void SetToNextMission();
  void SetMission(MissionType type);
  void ResetCurrentMission();
  void ResetAllMissions();
  // Makes a loaded save sound, then copies every saved counter into its record.
  void UpdateAllMissionCounters();
  // The HUD's mission line shows the change and flashes.
  void RefreshMissionInfo() const;

  MissionAsset* asset_ = nullptr;
  MissionType _currentMissionType = MissionType::Mission1;
  bool _missionCompleteDuringGameplay = false;
  engine::StateDump::Registration dump_;
};

}  // namespace game
