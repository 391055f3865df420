/*
 * Runs coroutines and delayed calls on behalf of components. Start puts a routine in a slot and
 * resumes it at once; Resume then arms whatever it waits for, giving an awaited child a slot of
 * its own, and Tick resumes it in a later frame when that wait is over. A handle pairs a slot
 * index with a generation, so it stops matching once its slot is reused. Owners are kept as ids
 * and resolved before use, and work whose owner no longer resolves is dropped.
 */
#include "engine/routine/scheduler.h"

#include "engine/core/component.h"
#include "engine/core/runtime.h"

namespace engine {

// Children have slots of their own, so this loop destroys each remaining frame once without
// following parent links.
RoutineScheduler::~RoutineScheduler() {
  for (auto& s : slots_)
    if (s.handle) s.handle.destroy();
}

RoutineHandle RoutineScheduler::Allocate(Component* owner, Routine::Handle h,
                                         RoutineHandle parent) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s = Slot{};
  s.handle = h;
  s.owner = owner->Id();
  s.generation = nextGeneration_++;
  s.parent = parent;
  ++running_;
  return {index, s.generation};
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  RoutineHandle id = Allocate(owner, h, {});
  Resume(id.index);  // runs at once up to its first wait
  // A routine that ended before its first wait has already been finished here, so the caller gets
  // an invalid handle.
  return Get(id) ? id : RoutineHandle{};
}

RoutineScheduler::Slot* RoutineScheduler::Get(RoutineHandle h) {
  if (!h.Valid() || h.index >= slots_.size()) return nullptr;
  Slot& s = slots_[h.index];
  // A routine asked to stop counts as gone at once, even while its frame is still executing.
  return s.handle && s.generation == h.generation && !s.stopRequested ? &s : nullptr;
}

const RoutineScheduler::Slot* RoutineScheduler::Get(RoutineHandle h) const {
  return const_cast<RoutineScheduler*>(this)->Get(h);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return Get(handle) != nullptr;
}

void RoutineScheduler::Finish(std::uint32_t index) {
  Slot& s = slots_[index];
  if (!s.handle) return;
  // Copied out first, because destroying the frame destroys the promise that holds it.
  RoutineHandle child = s.handle.promise().child;
  s.handle.destroy();
  s = Slot{};
  free_.push_back(index);
  --running_;
  // A routine waiting on a child takes the child down with it.
  if (Slot* c = Get(child)) {
    if (c->running)
      c->stopRequested = true;
    else
      Finish(child.index);
  }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  Slot* s = Get(handle);
  if (!s) return;
  if (s->running) {
    s->stopRequested = true;  // can't destroy a frame that is executing; done when it yields
    return;
  }
  Finish(handle.index);
}

// Children are allocated under their parent's owner, so they match here too. A slot already
// emptied by its parent's Finish is skipped by the handle test.
void RoutineScheduler::StopAll(const Component* owner) {
  if (running_ == 0) return;
  ObjectId id = owner->Id();
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.handle || s.owner != id) continue;
    if (s.running)
      s.stopRequested = true;
    else
      Finish(i);
  }
}

// Turns a duration into a deadline exactly once: a 0.5 s scaled wait armed at time 2.0 gets the
// deadline 2.5. Clearing waitFresh keeps a second call from adding the clock again.
void RoutineScheduler::Arm(Slot& slot) {
  auto& p = slot.handle.promise();
  if (!p.waitFresh) return;
  p.waitFresh = false;
  const TimeState& t = runtime_.TimeData();
  switch (p.wait) {
    case Routine::WaitKind::Scaled:
      p.amount += t.time;
      break;
    case Routine::WaitKind::Real:
      p.amount += t.unscaledTime;
      break;
    case Routine::WaitKind::Frame:
      p.frame = t.frameCount;
      break;
    default:
      break;
  }
}

bool RoutineScheduler::Ready(Slot& slot) {
  auto& p = slot.handle.promise();
  const TimeState& t = runtime_.TimeData();
  switch (p.wait) {
    case Routine::WaitKind::None:
      return true;
    case Routine::WaitKind::Frame:
      return t.frameCount > p.frame;
    case Routine::WaitKind::Scaled:
      // The tolerance lets a deadline missed only by floating-point rounding count as reached.
      return t.time >= p.amount - 1e-9;
    case Routine::WaitKind::Real:
      return t.unscaledTime >= p.amount - 1e-9;
    case Routine::WaitKind::Until:
      // An empty condition keeps an Until waiting, whereas an empty While below is over
      // immediately.
      return p.condition && p.condition();
    case Routine::WaitKind::While:
      return !p.condition || !p.condition();
    case Routine::WaitKind::Child:
      return !Get(p.child);
  }
  return true;
}

void RoutineScheduler::Resume(std::uint32_t index) {
  Slot* s = &slots_[index];
  auto* owner = static_cast<Component*>(Object::Resolve(s->owner));
  if (!owner) {
    Finish(index);
    return;
  }
  Routine::Handle h = s->handle;
  s->running = true;
  s->lastFrame = runtime_.TimeData().frameCount;
  h.promise().wait = Routine::WaitKind::None;
  h.resume();
  s = &slots_[index];  // the vector may have grown while it ran
  s->running = false;
  auto& p = h.promise();
  if (p.error) {
    runtime_.ReportException(owner, "Routine", p.error);
    p.error = nullptr;
  }
  if (h.done() || s->stopRequested) {
    Finish(index);
    return;
  }
  Arm(*s);
  if (p.wait == Routine::WaitKind::Child) {
    Routine::Handle child = std::exchange(p.pendingChild, {});
    RoutineHandle self{index, s->generation};
    if (child) {
      RoutineHandle c = Allocate(owner, child, self);
      // Recorded before the child runs, so if the child ends at once the parent finds it gone and
      // goes on at a later frame's Tick. The slot is indexed afresh because Allocate may have
      // moved the vector's storage.
      slots_[index].handle.promise().child = c;
      Resume(c.index);
    }
  }
}

void RoutineScheduler::Tick() {
  const std::int64_t frame = runtime_.TimeData().frameCount;
  // The count is taken once, since slots appended during the pass belong to routines that have
  // already had their first run this frame.
  for (std::uint32_t i = 0, n = static_cast<std::uint32_t>(slots_.size()); i < n; ++i) {
    Slot& s = slots_[i];
    // A routine that already ran this frame (started, or woken by its child) waits for the next.
    if (!s.handle || s.running || s.lastFrame == frame) continue;
    if (!Object::Resolve(s.owner)) {
      Finish(i);
      continue;
    }
    if (s.handle.promise().wait == Routine::WaitKind::Child) {
      if (Get(s.handle.promise().child)) continue;
    } else if (!Ready(s)) {
      continue;
    }
    Resume(i);
  }

  if (delayed_.empty()) return;
  const double now = runtime_.TimeData().time;
  // Goes by index against the current size, because a call may append entries and move the
  // storage.
  for (std::size_t i = 0; i < delayed_.size(); ++i) {
    if (!delayed_[i].live || now < delayed_[i].due - 1e-9) continue;
    auto* owner = static_cast<Component*>(Object::Resolve(delayed_[i].owner));
    if (!owner) {
      delayed_[i].live = false;
      continue;
    }
    // Moved out, not copied: copying a callable with a larger capture allocates at every
    // call. The call may add more delayed calls, so it goes back by index afterwards.
    std::function<void()> fn = std::move(delayed_[i].fn);
    // The next due time builds on the previous one, not on now: due 1.0 with repeat 0.5, called at
    // 1.2, is next due at 1.5. A single call is marked dead before it runs, so IsInvoking no
    // longer counts it from inside.
    const bool repeating = delayed_[i].repeat > 0.f;
    if (repeating)
      delayed_[i].due += delayed_[i].repeat;
    else
      delayed_[i].live = false;
    try {
      fn();
    } catch (...) {
      runtime_.ReportException(owner, "Invoke", std::current_exception());
    }
    // A CancelInvoke made during the call clears live, and the function is then not put back.
    if (repeating && delayed_[i].live) delayed_[i].fn = std::move(fn);
  }
  std::erase_if(delayed_, [](const Delayed& d) { return !d.live; });
}

// Due times are on the scaled clock, like WaitForSeconds. A repeatRate of zero or less gives a
// single call.
void RoutineScheduler::Invoke(Component* owner, std::function<void()> fn, float seconds,
                              float repeatRate) {
  delayed_.push_back(
      {owner->Id(), std::move(fn), runtime_.TimeData().time + seconds, repeatRate, true});
}

// Only marks the entries, so it can be called from inside a delayed call without shifting the
// indices Tick is using; Tick erases them after its loop.
void RoutineScheduler::CancelInvoke(const Component* owner) {
  ObjectId id = owner->Id();
  for (auto& d : delayed_)
    if (d.owner == id) d.live = false;
}

bool RoutineScheduler::IsInvoking(const Component* owner) const {
  ObjectId id = owner->Id();
  for (auto& d : delayed_)
    if (d.live && d.owner == id) return true;
  return false;
}

}  // namespace engine
