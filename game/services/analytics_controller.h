#pragma once
// Named analytics events about screens and player decisions, appended to the local analytics
// log (engine/analytics). Events go out only while the stored privacy answers allow them:
// never for a player younger than thirteen, never while the personal-data opt-out is set. An
// age range of None (the age gate has not run yet) does not hold events back.
//   - App-wide: the first copy is the instance and survives scene loads.
//   - The state dump's "analyticsEnabled" says whether an event would go out now.
// Main thread only.
#include <string_view>

#include "engine/analytics/analytics_sink.h"
#include "engine/core/component.h"
#include "engine/dump/state_dump.h"
#include "game/frame/singleton_component.h"

namespace game {

class AnalyticsController : public SingletonComponent<AnalyticsController> {
 public:
  void Awake() override;

  // Sends an event through the instance when the privacy answers allow it; nothing happens
  // without an instance.
  static void CustomEvent(std::string_view name);
  // Whether the stored privacy answers let events out.
  static bool AnalyticsEnabled();

  // Events that reached the sink, and those held back, since creation.
  int SentCount() const { return _sent; }
  int SuppressedCount() const { return _suppressed; }

 private:
  engine::AnalyticsSink _sink;
  engine::StateDump::Registration _dump;
  int _sent = 0;
  int _suppressed = 0;
};

}  // namespace game
