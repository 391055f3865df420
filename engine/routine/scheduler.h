#pragma once
// Runs the timed routines and delayed calls of every component. Owned by the runtime.
// Storage is slot-based and reused, so waiting routines cost no allocation per frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace engine {

class Component;
class Runtime;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(Runtime& runtime) : runtime_(runtime) {}
  ~RoutineScheduler();

  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  std::size_t RunningCount() const { return running_; }

  void Invoke(Component* owner, std::function<void()> fn, float seconds, float repeatRate);
  void CancelInvoke(const Component* owner);
  bool IsInvoking(const Component* owner) const;

  // Called by the runtime once per frame, after Update.
  void Tick();

 private:
  struct Slot {
    Routine::Handle handle{};
    ObjectId owner{};
    std::uint32_t generation = 0;
    bool running = false;        // being resumed right now
    bool stopRequested = false;  // stopped from inside itself; destroyed once it suspends
    RoutineHandle parent{};
    std::int64_t lastFrame = -1;
  };
  struct Delayed {
    ObjectId owner{};
    std::function<void()> fn;
    double due = 0.0;
    float repeat = 0.f;
    bool live = false;
  };

  RoutineHandle Allocate(Component* owner, Routine::Handle h, RoutineHandle parent);
  void Resume(std::uint32_t index);
  void Arm(Slot& slot);
  bool Ready(Slot& slot);
  void Finish(std::uint32_t index);
  Slot* Get(RoutineHandle h);
  const Slot* Get(RoutineHandle h) const;

  Runtime& runtime_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<Delayed> delayed_;
  std::uint32_t nextGeneration_ = 1;
  std::size_t running_ = 0;
};

}  // namespace engine
