#pragma once
// Named analytics events. Each event is appended to the local analytics log.
#include <string_view>

#include "engine/analytics/analytics_sink.h"
#include "engine/core/component.h"
#include "game/frame/singleton_component.h"

namespace game {

class AnalyticsController : public SingletonComponent<AnalyticsController> {
 public:
  void Awake() override;

  // Sends an event through the instance; nothing happens when there is none.
  static void CustomEvent(std::string_view name);

 private:
  engine::AnalyticsSink sink_;
};

}  // namespace game
