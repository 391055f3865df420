/*
 * Ties a component to the current Runtime: leaving it on destruction, switching on and off, and
 * starting or stopping timed work. Routines and delayed calls are handed to the runtime's routine
 * scheduler with this component as their owner, so that StopAll and CancelInvoke can find them
 * again. SetEnabled reaches the runtime only once the component is awake and its object active;
 * until then it just stores the flag.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

Component::~Component() {
  if (Runtime* rt = Runtime::Current()) {
    // The slot is cleared only while it still holds this component. registryIndex_ starts at 0, so
    // a component that was never registered would otherwise wipe another's slot.
    if (registryIndex_ < rt->components_.size() && rt->components_[registryIndex_] == this)
      rt->components_[registryIndex_] = nullptr;
    rt->Unlist(this);
    rt->routines_.StopAll(this);
    rt->routines_.CancelInvoke(this);
  }
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!awoken_ || !owner_->ActiveInHierarchy() || destroyed_) return;
  Runtime* rt = Runtime::Current();
  if (enabled)
    rt->EnableComponent(this);
  else
    rt->DisableComponent(this);
}

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  // The demangled buffer comes from malloc, hence std::free as its deleter. The text is copied
  // here, and the mangled name stands in if demangling failed.
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Drop namespaces: logs and dumps read better with the bare class name.
  if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
  return name;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!owner_->ActiveInHierarchy()) {
    LogWarning("Coroutine couldn't be started because the game object '" + owner_->Name() +
               "' is inactive!");
    return {};
  }
  return Runtime::Current()->Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
  if (handle.Valid()) Runtime::Current()->Routines().Stop(handle);
  handle.Reset();
}

void Component::StopAllRoutines() {
  Runtime::Current()->Routines().StopAll(this);
}

bool Component::IsRunning(RoutineHandle handle) const {
  return Runtime::Current()->Routines().IsRunning(handle);
}

void Component::Invoke(std::function<void()> fn, float seconds, float repeatRate) {
  Runtime::Current()->Routines().Invoke(this, std::move(fn), seconds, repeatRate);
}

void Component::CancelInvoke() {
  Runtime::Current()->Routines().CancelInvoke(this);
}

bool Component::IsInvoking() const {
  return Runtime::Current()->Routines().IsInvoking(this);
}

}  // namespace engine
