/*
 * Accessors for the current runtime's TimeState, reached through T(), so a runtime must exist
 * before they are called.
 */
#include "engine/time/time.h"

#include <chrono>

#include "engine/core/runtime.h"

namespace engine {

double SteadyClock::Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {
TimeState& T() {
  return Runtime::Current()->TimeData();
}
}  // namespace

float Time::DeltaTime() {
  // Inside a fixed step the delta is the step length, not the frame's.
  return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float Time::UnscaledDeltaTime() {
  return T().unscaledDeltaTime;
}
float Time::TimeScale() {
  return T().timeScale;
}
void Time::SetTimeScale(float scale) {
  // Negative scales are stored as 0.
  T().timeScale = scale < 0.f ? 0.f : scale;
}
double Time::Now() {
  return T().time;
}
double Time::UnscaledTime() {
  return T().unscaledTime;
}
double Time::TimeSinceLevelLoad() {
  return T().time - T().sceneLoadTime;
}
float Time::FixedDeltaTime() {
  return T().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
  // Zero, negative and NaN lengths leave the old one in place.
  if (seconds > 0.f) T().fixedDeltaTime = seconds;
}
std::int64_t Time::FrameCount() {
  return T().frameCount;
}

}  // namespace engine
