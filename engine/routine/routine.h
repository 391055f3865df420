#pragma once
// Timed routines as C++20 coroutines. A member function returning Routine may co_await:
//   WaitForSeconds{s}          s seconds of game (scaled) time — frozen at time scale 0
//   WaitForSecondsRealtime{s}  s seconds of real time
//   NextFrame{}                the next frame
//   WaitUntil{cond} / WaitWhile{cond}   a condition checked once per frame (e.g. a request)
//   another Routine            runs it to its end first
// Start one with Component::StartRoutine; it runs at once up to its first wait, is resumed by
// the runtime once per frame after Update, and ends with its component.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};
struct WaitWhile {
  std::function<bool()> condition;
};

struct RoutineHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  bool Valid() const { return generation != 0; }
  void Reset() { *this = {}; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class WaitKind { None, Frame, Scaled, Real, Until, While, Child };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    bool waitFresh = false;  // the scheduler turns a fresh duration into a deadline
    double amount = 0.0;     // seconds (fresh) or deadline
    std::int64_t frame = 0;
    std::function<bool()> condition;
    Handle pendingChild{};  // a child routine to start when this one suspends
    RoutineHandle child{};
    std::exception_ptr error;

    // Coroutine frames come from reused blocks, so starting a routine during a run (a hit
    // pause, a screen animation) allocates nothing once the blocks exist. Main thread only.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitForSeconds w) {
      return Set(WaitKind::Scaled, w.seconds);
    }
    std::suspend_always await_transform(WaitForSecondsRealtime w) {
      return Set(WaitKind::Real, w.seconds);
    }
    std::suspend_always await_transform(NextFrame) { return Set(WaitKind::Frame, 0.0); }
    std::suspend_always await_transform(WaitUntil w) {
      condition = std::move(w.condition);
      return Set(WaitKind::Until, 0.0);
    }
    std::suspend_always await_transform(WaitWhile w) {
      condition = std::move(w.condition);
      return Set(WaitKind::While, 0.0);
    }
    std::suspend_always await_transform(Routine child) {
      pendingChild = child.Release();
      return Set(WaitKind::Child, 0.0);
    }

   private:
    std::suspend_always Set(WaitKind kind, double value) {
      wait = kind;
      amount = value;
      waitFresh = true;
      return {};
    }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_{};
};

}  // namespace engine
