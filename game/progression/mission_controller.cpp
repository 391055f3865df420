/*
 * Moves the player through a sequence of missions, with each counter held twice: in the save
 * record, which persists, and in the asset record, which is what readers are handed. Awake repairs
 * the save, steps past a mission that is already complete, and then installs the hooks through
 * which score, reset, HUD and state dump reach the controller. Progress enters through
 * UpdateMissionCounter, which writes both copies, saves, and on completion advances the sequence
 * and sets a latch that stops further counting until it is reset. Claim marks are read here to
 * find waiting rewards and are cleared by a full reset.
 */
#include "game/progression/mission_controller.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "game/debug/debug.h"
#include "game/frame/asset_controller.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/ui/ui_game.h"

namespace game {
namespace {

// Points at the live save record, so edits take effect in memory at once but reach the file only
// through Persist. Null when there is no save controller, which callers have to test.
SaveGameData* Save() {
  SaveGameController* save = SaveGameController::Instance();
  return save ? &save->SaveGameData() : nullptr;
}

void Persist() {
  if (SaveGameController* save = SaveGameController::Instance()) save->SaveGame();
}

std::size_t Index(MissionType type) {
  return static_cast<std::size_t>(type);
}

// A negative value becomes a huge index in the cast to size_t, so this single comparison rejects
// both ends of the range.
bool InSaveRange(MissionType type) {
  return Index(type) < SaveGameData::kMissionCount;
}

// Does no range check: the result may lie past the last mission or have no record, so test it
// before making it current.
MissionType Next(MissionType type) {
  return static_cast<MissionType>(static_cast<std::int32_t>(type) + 1);
}

}  // namespace

void MissionController::Awake() {
  // A copy that fails to claim the instance must leave before it touches the save or replaces the
  // live instance's hooks.
  if (!Claim()) return;
  UpdateAllMissionCounters();
  // A save can hold a current mission that is already complete, for instance a former final
  // mission after the sequence was extended. The counters must be loaded first, because this test
  // depends on the current mission they set.
  if (CurrentMissionDone(_currentMissionType)) SetToNextMissionAndResetMission();

  // The hooks look up Instance() on every call instead of capturing `this`, so a late call finds
  // null and does nothing.
  SaveGameResetSteps().ResetAllMissionsAndStartAtFirstMission = [] {
    if (MissionController* m = Instance()) m->ResetAllMissionsAndStartAtFirstMission();
  };
  // A score replaces the counter rather than adding to it: reports of 10 and then 25 leave 25, not
  // 35.
  GameController::SetScoreMissionUpdater([](int score) {
    if (MissionController* m = Instance())
      m->UpdateMissionGroupCounter(m->ScoreMissionTypeGroupList(), score,
                                   MissionCounterType::SetToCounter);
  });
  UIGameHooks& hud = UIGameHooks::Get();
  // Returning false tells the caller that the view was not filled, for lack of an instance or of
  // records.
  hud.mission = [](MissionView& view) {
    MissionController* m = Instance();
    if (!m || !m->Asset()) return false;
    view.missionCompleteDuringGameplay = m->_missionCompleteDuringGameplay;
    view.currentMission = static_cast<int>(m->_currentMissionType);
    view.lastMission = static_cast<int>(m->LastMissionType());
    view.current = m->CurrentMissionData();
    view.previous = m->_currentMissionType == MissionType::Mission1
                        ? nullptr
                        : m->Mission(static_cast<MissionType>(view.currentMission - 1));
    return true;
  };
  hud.resetMissionCompleteDuringGameplay = [] {
    if (MissionController* m = Instance()) m->ResetMissionCompleteDuringGameplay();
  };
  dump_ = engine::StateDump::Register("currentMission", [] {
    MissionController* m = Instance();
    if (!m) return nlohmann::json(nullptr);
    const MissionData* data = m->CurrentMissionData();
    return nlohmann::json{
        {"type", std::string(EnumName(m->_currentMissionType))},
        {"counter", data ? data->CurrentCounter : 0},
        {"maxCounter", data ? data->MaxCounter : 0},
        {"completeDuringGameplay", m->_missionCompleteDuringGameplay},
        {"unclaimed", m->IsMissionUnclaimed()},
    };
  });
}

// Mirrors Awake: a hook or dump entry installed there needs its withdrawal here.
void MissionController::OnInstanceDestroy() {
  SaveGameResetSteps().ResetAllMissionsAndStartAtFirstMission = {};
  GameController::SetScoreMissionUpdater({});
  UIGameHooks& hud = UIGameHooks::Get();
  hud.mission = {};
  hud.resetMissionCompleteDuringGameplay = {};
  dump_.Reset();
}

// An asset passed to the constructor wins and skips the loaded check. Otherwise the lookup is
// repeated on each call, so records become available as soon as loading finishes.
MissionAsset* MissionController::Asset() const {
  if (asset_) return asset_;
  AssetController* assets = AssetController::Instance();
  return assets && assets->IsLoaded() ? &assets->MissionAsset() : nullptr;
}

MissionData* MissionController::Record(MissionType type) const {
  MissionAsset* asset = Asset();
  return asset ? asset->MissionDictionary.Find(type) : nullptr;
}

const MissionData* MissionController::Mission(MissionType type) const {
  return Record(type);
}

const MissionData* MissionController::CurrentMissionData() const {
  return Record(_currentMissionType);
}

// Capped to the highest index the save can hold: with fifty slots, an asset value of 60 becomes
// 49. Without records the answer is Mission1, so nothing can advance.
MissionController::MissionType MissionController::LastMissionType() const {
  const MissionAsset* asset = Asset();
  if (!asset) return MissionType::Mission1;
  // The save holds fifty missions; a last mission past them could never be counted.
  return std::min(asset->LastMissionType,
                  static_cast<MissionType>(SaveGameData::kMissionCount - 1));
}

// The span views the asset's own list, so it must not outlive that list or be kept across a change
// to it.
std::span<const MissionType> MissionController::ResetMissionGroupOnGameplayList() const {
  const MissionAsset* asset = Asset();
  if (!asset) return {};
  return asset->ResetMissionGroupOnGameplayList;
}

std::span<const MissionType> MissionController::ScoreMissionTypeGroupList() const {
  const MissionAsset* asset = Asset();
  if (!asset) return {};
  return asset->ScoreMissionTypeGroupList;
}

// Without a save or records it returns early and the current mission keeps its initial value. The
// cut-short case comes before the loop, so the counter it fills in is also copied to the record.
void MissionController::UpdateAllMissionCounters() {
  SaveGameData* save = Save();
  MissionAsset* asset = Asset();
  if (!save || !asset) return;
  bool changed = false;
  const MissionType last = LastMissionType();
  _currentMissionType = save->CurrentMissionType;
  if (_currentMissionType > last) {
    // The sequence was cut short since this save was written: everything up to the new final
    // mission is done, and the final mission is current and complete.
    Debug::LogWarning("MissionController: the saved mission " +
                      std::string(EnumName(_currentMissionType)) + " is past the last one, " +
                      std::string(EnumName(last)) + "; it becomes the current mission, complete.");
    _currentMissionType = last;
    save->CurrentMissionType = last;
    if (const MissionData* final = asset->MissionDictionary.Find(last))
      save->MissionCounterArray[Index(last)] = final->MaxCounter;
    changed = true;
  }
  for (auto& [type, data] : asset->MissionDictionary) {
    if (!InSaveRange(type)) continue;
    std::int32_t& saved = save->MissionCounterArray[Index(type)];
    // The inner max keeps the upper bound from dropping below 0, since std::clamp is undefined
    // when its bounds are reversed. With a target of 10, a saved 14 becomes 10 and a saved -2
    // becomes 0.
    const std::int32_t sound = std::clamp(saved, 0, std::max(0, data.MaxCounter));
    if (sound != saved) {
      saved = sound;
      changed = true;
    }
    data.CurrentCounter = saved;
  }
  // One write after the loop covers all repairs, and a save that was already sound causes none.
  if (changed) Persist();
}

// Judges by the saved counter, using the value from before any cut. With 13 saved against a target
// of 10, both copies become 10 and the result is true. A missing save or record counts as not
// done.
bool MissionController::CurrentMissionDone(MissionType type) {
  SaveGameData* save = Save();
  MissionData* data = Record(type);
  if (!save || !data || !InSaveRange(type)) return false;
  std::int32_t& saved = save->MissionCounterArray[Index(type)];
  const std::int32_t counter = saved;
  if (counter > data->MaxCounter) {
    data->CurrentCounter = saved = data->MaxCounter;
    Persist();
  }
  return counter >= data->MaxCounter;
}

void MissionController::SetToNextMissionAndResetMission() {
  const MissionType next = Next(_currentMissionType);
  // The sequence halts at the last mission, and also at a gap: if the next number has no record,
  // the current mission stays rather than skipping ahead.
  if (_currentMissionType >= LastMissionType() || !Record(next)) return;
  SetToNextMission();
  ResetCurrentMission();
}

void MissionController::SetToNextMission() {
  SetMission(Next(_currentMissionType));
}

// The current mission changes in memory even when there is no save to write it to.
void MissionController::SetMission(MissionType type) {
  _currentMissionType = type;
  if (SaveGameData* save = Save()) {
    save->CurrentMissionType = type;
    Persist();
  }
}

void MissionController::ResetCurrentMission() {
  SaveGameData* save = Save();
  MissionData* data = Record(_currentMissionType);
  if (!save || !data || !InSaveRange(_currentMissionType)) return;
  data->CurrentCounter = save->MissionCounterArray[Index(_currentMissionType)] = 0;
  Persist();
}

// Clears counters and claim marks but leaves the current mission alone; the caller has to set that
// separately.
void MissionController::ResetAllMissions() {
  if (MissionAsset* asset = Asset())
    for (auto& [type, data] : asset->MissionDictionary) data.CurrentCounter = 0;
  if (SaveGameData* save = Save()) {
    save->MissionCounterArray = {};
    save->MissionClaimedCounterArray = {};
    Persist();
  }
}

void MissionController::UpdateMissionCounter(MissionType type, int amount,
                                             MissionCounterType counterType) {
  // Only the current mission counts, and nothing counts once the latch is set.
  if (type != _currentMissionType || type > LastMissionType() || _missionCompleteDuringGameplay)
    return;
  SaveGameData* save = Save();
  MissionData* data = Record(type);
  if (!save || !data || !InSaveRange(type)) return;
  // This keeps a completed final mission, which stays current, from being counted or completed
  // again.
  if (data->CurrentCounter >= data->MaxCounter) return;
  std::int32_t& saved = save->MissionCounterArray[Index(type)];
  switch (counterType) {
    case MissionCounterType::SetToCounter:
      data->CurrentCounter = saved = amount;
      break;
    case MissionCounterType::AddToCounter:
      // Adds to the saved value and then copies the sum to the record, so the two stay equal.
      data->CurrentCounter = saved = saved + amount;
      break;
  }
  Persist();
  // This call also trims any excess: adding 5 to 8 with a target of 10 stores 13, which is cut to
  // 10 and reported as done.
  const bool done = CurrentMissionDone(type);
  if (done) {
    SetToNextMissionAndResetMission();
    // Without the latch, a group update listing two consecutive missions could finish the first
    // and then apply the same amount to the second, which has just become current.
    _missionCompleteDuringGameplay = true;
  }
  // Runs last, so the HUD reads the state after any advance, with the latch already set.
  RefreshMissionInfo();
}

void MissionController::UpdateMissionGroupCounter(std::span<const MissionType> missionTypes,
                                                  int amount, MissionCounterType counterType) {
  for (MissionType type : missionTypes) UpdateMissionCounter(type, amount, counterType);
}

// Missions before the current one count as finished by position alone, without a look at their
// counters. With index 3 current, marks 0 to 2 are checked here, and mission 3 itself goes through
// IsMissionClaimable.
bool MissionController::IsMissionUnclaimed() const {
  const SaveGameData* save = Save();
  if (!save) return false;
  const std::size_t current = std::min(Index(_currentMissionType), Index(LastMissionType()));
  for (std::size_t i = 0; i < current && i < SaveGameData::kMissionCount; ++i)
    if (save->MissionClaimedCounterArray[i] == 0) return true;
  // The final mission stays current once done; its reward waits all the same.
  return IsMissionClaimable(_currentMissionType);
}

bool MissionController::IsMissionClaimable(MissionType type) const {
  const SaveGameData* save = Save();
  const MissionData* data = Record(type);
  if (!save || !data || !InSaveRange(type)) return false;
  // A mission beyond the saved current one has not been reached, whatever its counter says.
  if (type > save->CurrentMissionType || type > LastMissionType()) return false;
  if (save->MissionClaimedCounterArray[Index(type)] != 0) return false;
  return data->CurrentCounter >= data->MaxCounter;
}

void MissionController::ResetCurrentMissionCheckOnGameplay() {
  for (MissionType type : ResetMissionGroupOnGameplayList()) {
    if (type != _currentMissionType) continue;
    const MissionData* data = Record(type);
    // A completed final mission has no successor to hold its result, so resetting it would take
    // away the full counter its claim depends on.
    if (type == LastMissionType() && data && data->CurrentCounter >= data->MaxCounter) continue;
    ResetCurrentMission();
  }
}

void MissionController::ResetAllMissionsAndStartAtFirstMission() {
  ResetAllMissions();
  SetMission(MissionType::Mission1);
}

// The text is updated before the flash, so the flash plays on the new numbers.
void MissionController::RefreshMissionInfo() const {
  UIGame* hud = UIGame::Instance();
  if (!hud) return;
  hud->UpdateMissionInfo();
  hud->FlairMissionInfo();
}

}  // namespace game
