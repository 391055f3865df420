#pragma once
// What the stored privacy answers allow, read straight from the save record: the age range
// the age gate stored and the player's personal-data opt-out (CCPAComplianceEnabled). Before
// the gate has run, and without a save store, the range reads None and the opt-out false.
// Main thread only.
#include "game/frame/data_enums.h"

namespace game {

AgeRangeType StoredAgeRange();
bool PersonalDataOptOut();
// The web banner needs an adult (or a range not known yet) who has not opted out.
bool CustomBannerAllowed();

}  // namespace game
