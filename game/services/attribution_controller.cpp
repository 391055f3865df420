#include "game/services/attribution_controller.h"

#include <utility>

#include "game/frame/game_controller.h"
#include "game/services/privacy_gating.h"
#include "game/util/string_extension.h"

namespace game {

AttributionController::AttributionController(AttributionControllerDef def)
    : _hasDef(true),
      _attributionEnabled(def.attributionEnabled),
      _appGUID(std::move(def.appGUID)) {}

void AttributionController::Awake() {
  if (!ClaimAndPersist()) return;
  if (!_hasDef)
    if (GameController* gc = GameController::Instance()) {
      _attributionEnabled = gc->Deployment().AttributionEnabled;
      _appGUID = gc->Deployment().AttributionAppGUID;
    }
  // White space of every kind, line breaks and tabs included.
  _appGUID = StringExtension::RemoveWhiteSpaces(_appGUID);
}

void AttributionController::Setup() {
  const AgeRangeType age = StoredAgeRange();
  // Never for a child, and not before the age is known.
  if (age != AgeRangeType::ThirteenToSeventeen && age != AgeRangeType::EighteenAndOlder) return;
  _setUp = true;
}

}  // namespace game
