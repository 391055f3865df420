#include "game/services/analytics_controller.h"

#include "engine/core/runtime.h"

namespace game {

void AnalyticsController::Awake() {
  if (instance_ && instance_ != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance_ = this;
  if (!gameObject()->Parent()) engine::DontDestroyOnLoad(gameObject());
}

void AnalyticsController::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void AnalyticsController::CustomEvent(std::string_view name) {
  if (instance_) instance_->sink_.CustomEvent(name);
}

}  // namespace game
