/*
 * Resets the save record's progress and settings in memory, then runs two steps that other code
 * may have installed. Nothing here writes the file.
 */
#include "game/frame/save_game_data.h"

namespace game {

// Built on the first call, so installing a step does not depend on static initialisation order.
GameResetSteps& SaveGameResetSteps() {
  static GameResetSteps steps;
  return steps;
}

void SaveGameData::ResetGame() {
  Score = 0;
  HighScore = 0;
  GamePlayCounter = 0;
  GameOverScoreList = {};
  AlphaModifier = 0.f;
  BackgroundMusicEnabled = true;
  SoundEffectsEnabled = true;
  VibrateEnabled = true;
  TutorialEnabled = true;
  BackgroundMusicVolume = 1.f;
  SoundEffectsVolume = 1.f;
  CrossPromotionUsedPidList = {};
  AgeRangeType = game::AgeRangeType::None;
  CCPAComplianceEnabled = false;
  Coin = 0;
  CurrentEquippedShopItem = 0;
  OwnShopItemArray = NewOwnShopItemArray();
  CurrentMissionType = MissionType::Mission1;
  MissionCounterArray = {};
  MissionClaimedCounterArray = {};
  // Copies: a step may replace the table while it runs.
  if (auto step = SaveGameResetSteps().ResetAllMissionsAndStartAtFirstMission) step();
  AdsTemporarilyDisabled = false;
  AdsTemporarilyDisabledTimeLeft = kAdsTemporarilyDisabledTimeLeftDefault;
  // Runs last, when the equipped item and the owned list already hold their new-save values.
  if (auto step = SaveGameResetSteps().EquipShopItem) step();
}

}  // namespace game
