#pragma once
// The age range in force, for the services it gates (ads, the banner feed, cross-promotion,
// analytics, attribution, the rate prompt). Null-safe: the age gate's range while the gate
// lives, else the saved range, else None (not asked yet). Main thread only.
#include "game/frame/data_enums.h"

namespace game::Privacy {

AgeRangeType AgeRange();
// The gate has been answered (or a development build forces a range).
bool AgeKnown();
// YoungerThanThirteen: child-directed ads, no attribution, no rate prompt, no promotions.
bool UnderThirteen();
// EighteenAndOlder: the only range that may see content meant for adults.
bool AdultContentAllowed();
// The player switched the personal-data consent off (the saved CCPAComplianceEnabled).
bool PersonalDataOptedOut();

}  // namespace game::Privacy
