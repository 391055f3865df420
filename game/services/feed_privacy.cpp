/*
 * Reads the saved age range and opt-out afresh on each call and combines them into the banner
 * decision, so a change in the save record counts from the next call.
 */
#include "game/services/feed_privacy.h"

#include "game/frame/save_game_controller.h"

namespace game {

AgeRangeType SavedAgeRange() {
  SaveGameController* save = SaveGameController::Instance();
  return save ? save->SaveGameData().AgeRangeType : AgeRangeType::None;
}

bool PersonalDataOptOut() {
  SaveGameController* save = SaveGameController::Instance();
  return save && save->SaveGameData().CCPAComplianceEnabled;
}

bool CustomBannerAllowed() {
  AgeRangeType age = SavedAgeRange();
  return age != AgeRangeType::YoungerThanThirteen && age != AgeRangeType::ThirteenToSeventeen &&
         !PersonalDataOptOut();
}

}  // namespace game
