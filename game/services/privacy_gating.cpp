/*
 * Answers the privacy questions from the save record at the moment of the call; the banner check
 * builds on the other two, so with no save store it comes out true.
 */
#include "game/services/privacy_gating.h"

#include "game/frame/save_game_controller.h"

namespace game {

AgeRangeType StoredAgeRange() {
  const SaveGameController* save = SaveGameController::Instance();
  return save ? save->SaveGameData().AgeRangeType : AgeRangeType::None;
}

bool PersonalDataOptOut() {
  const SaveGameController* save = SaveGameController::Instance();
  return save && save->SaveGameData().CCPAComplianceEnabled;
}

bool CustomBannerAllowed() {
  const AgeRangeType age = StoredAgeRange();
  return age != AgeRangeType::YoungerThanThirteen && age != AgeRangeType::ThirteenToSeventeen &&
         !PersonalDataOptOut();
}

}  // namespace game
