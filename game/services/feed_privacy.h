#pragma once
// What the banner feed and the cross-promotion may know of the player, from the save record:
// the age range the age gate stored (None before it has asked, and without a save store) and
// the personal-data opt-out. Main thread only.
#include "game/frame/data_enums.h"

namespace game {

AgeRangeType SavedAgeRange();
bool PersonalDataOptOut();
// The web banner needs an adult (or a range not known yet) who has not opted out.
bool CustomBannerAllowed();

}  // namespace game
