/*
 * Reads the stored privacy answers anew for each event, so a changed answer takes effect at the
 * very next call. An event held back is counted and dropped, not queued for later.
 */
#include "game/services/analytics_controller.h"

#include "game/services/privacy_gating.h"

namespace game {

void AnalyticsController::Awake() {
  if (!ClaimAndPersist()) return;
  _dump = engine::StateDump::Register("analyticsEnabled",
                                      [] { return nlohmann::json(AnalyticsEnabled()); });
}

bool AnalyticsController::AnalyticsEnabled() {
  return StoredAgeRange() != AgeRangeType::YoungerThanThirteen && !PersonalDataOptOut();
}

void AnalyticsController::CustomEvent(std::string_view name) {
  AnalyticsController* self = Instance();
  if (!self) return;
  if (!AnalyticsEnabled()) {
    ++self->_suppressed;
    return;
  }
  ++self->_sent;
  self->_sink.CustomEvent(name);
}

}  // namespace game
