#pragma once
// The designer's missions: one record per MissionType, plus the mission controller's
// designer settings that travel with them (the last mission and the two mission groups).
#include <cstdint>
#include <string>
#include <vector>

#include "game/frame/data_enums.h"
#include "game/frame/enum_dictionary.h"

namespace game {

struct MissionData {
  enum class MissionRewardType : std::int32_t {
    Coin = 0,    // claiming pays RewardAmount coins
    Custom = 1,  // claiming pays nothing through the mission screen
  };

  std::int32_t CurrentCounter = 0;  // live copy of the saved counter; not read from data
  std::int32_t MaxCounter = 0;      // the mission is complete at this counter
  std::string Content;              // the text on the mission list and the in-game banner
  MissionRewardType RewardType = MissionRewardType::Coin;
  std::int32_t RewardAmount = 0;
};

template <>
struct EnumNames<MissionData::MissionRewardType> {
  static constexpr std::string_view kTypeName = "MissionRewardType";
  static constexpr std::array<std::string_view, 2> kNames = {"Coin", "Custom"};
};

struct MissionAsset {
  EnumDictionary<MissionType, MissionData> MissionDictionary;
  // Missions after this one are never counted or shown.
  MissionType LastMissionType = MissionType::Mission50;
  // Missions whose counter is the run's score.
  std::vector<MissionType> ScoreMissionTypeGroupList;
  // Missions whose counter restarts from 0 when a run starts.
  std::vector<MissionType> ResetMissionGroupOnGameplayList;
};

}  // namespace game
