#pragma once
// The player's whole progress and settings: one plain record, persisted as GameData.dat by
// SaveGameController. The member order is the key order of the file, and a member's
// initial value is its new-save value. Other controllers change the fields in place and
// call SaveGameController::Instance()->SaveGame() when a change must survive.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/frame/data_enums.h"

namespace game {

struct SaveGameData {
  static constexpr std::size_t kShopItemCount = 50;
  static constexpr std::size_t kMissionCount = 50;
  static constexpr const char* kAdsTemporarilyDisabledTimeLeftDefault = "03/27/2001 04:13:10 PM";

  std::string Version;  // app version that last wrote the file
  std::int32_t Score = 0;
  std::int32_t HighScore = 0;
  std::int32_t GamePlayCounter = 0;             // main-menu displays; 0 marks a first launch
  std::vector<std::int32_t> GameOverScoreList;  // newest first, at most 10
  float AlphaModifier = 0.f;
  bool BackgroundMusicEnabled = true;
  bool SoundEffectsEnabled = true;
  float BackgroundMusicVolume = 1.f;
  float SoundEffectsVolume = 1.f;
  bool VibrateEnabled = true;
  bool TutorialEnabled = true;
  std::vector<std::int32_t> CrossPromotionUsedPidList;
  game::AgeRangeType AgeRangeType = game::AgeRangeType::None;
  bool CCPAComplianceEnabled = false;
  bool UIRateGameEnabled = true;
  std::int64_t UIRateGameNextShowTime = 0;  // local ticks of 100 ns since 1 January of year 1
  std::int32_t Coin = 0;
  std::int32_t CurrentEquippedShopItem = 0;  // a ShopItemType value
  std::array<bool, kShopItemCount> OwnShopItemArray = NewOwnShopItemArray();
  game::MissionType CurrentMissionType = game::MissionType::Mission1;
  std::array<std::int32_t, kMissionCount> MissionCounterArray{};
  std::array<std::int32_t, kMissionCount> MissionClaimedCounterArray{};
  bool AdsEnabled = true;
  std::int32_t AdsDelayCounter = 1;
  bool AdsTemporarilyDisabled = false;
  std::string AdsTemporarilyDisabledTimeLeft = kAdsTemporarilyDisabledTimeLeftDefault;
  std::string HashOfContents;  // last, so that the digest covers every other key

  // The reset-game confirmation: progress and settings back to a new save, except the
  // version, the rate prompt's state, the ad switches and the digest. Runs the mission
  // and shop steps registered below; the caller saves afterwards.
  void ResetGame();

  static std::array<bool, kShopItemCount> NewOwnShopItemArray() {
    std::array<bool, kShopItemCount> owned{};
    owned[0] = true;  // the first item is every player's from the start
    return owned;
  }

  bool operator==(const SaveGameData&) const = default;
};

// The two steps of a game reset that belong to other controllers: the mission controller's
// ResetAllMissionsAndStartAtFirstMission and the shop's EquipShopItem. Each controller
// installs its step when it registers as the instance (and clears it when it goes), so this
// record needs neither of them to build. A step that is not installed is skipped.
struct GameResetSteps {
  std::function<void()> ResetAllMissionsAndStartAtFirstMission;
  std::function<void()> EquipShopItem;
};
GameResetSteps& SaveGameResetSteps();

}  // namespace game
