#include "game/services/analytics_controller.h"

#include "engine/core/runtime.h"

namespace game {

void AnalyticsController::Awake() {
  if (!ClaimAndPersist()) return;
}

void AnalyticsController::CustomEvent(std::string_view name) {
  if (auto* self = Instance()) self->sink_.CustomEvent(name);
}

}  // namespace game
