#pragma once
// Game time. Scaled time drives gameplay and freezes at time scale 0; real (unscaled) time
// drives screen animations and countdowns that must run while the game is paused.
// The facade reads the current runtime, so each test's fresh runtime has its own clock.
#include <cstdint>
#include <memory>

namespace engine {

// A source of seconds. The window uses the performance counter; headless runs use a
// manual clock that the runtime advances by a fixed frame length, so runs are repeatable.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() = 0;
};

class SteadyClock final : public Clock {
 public:
  double Now() override;
};

class ManualClock final : public Clock {
 public:
  double Now() override { return now_; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};

struct TimeState {
  float deltaTime = 0.f;          // scaled
  float unscaledDeltaTime = 0.f;  // real
  float timeScale = 1.f;
  double time = 0.0;           // scaled seconds since start
  double unscaledTime = 0.0;   // real seconds since start
  double sceneLoadTime = 0.0;  // `time` when the active scene was activated
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.f / 3.f;  // a long hitch never turns into a jump of the world
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float TimeScale();
  static void SetTimeScale(float scale);
  static double Now();           // scaled time since start
  static double UnscaledTime();  // real time since start
  static double RealtimeSinceStartup() { return UnscaledTime(); }
  static double TimeSinceLevelLoad();
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static std::int64_t FrameCount();
};

}  // namespace engine
