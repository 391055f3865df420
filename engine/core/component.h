#pragma once
// A unit of behaviour on a scene object. The runtime calls, in this order of a life:
//   Awake (on creation, once the object is active) → OnEnable → Start (before the first
//   frame it is active and enabled) → FixedUpdate / Update / LateUpdate each step or frame →
//   OnDisable → OnDestroy (at the end of the frame Destroy was called in).
// Contacts arrive after each physics step. Callbacks may create and destroy objects; new
// components first update on the next frame, destroyed ones are swept at the frame's end.
// The per-frame callbacks reach only components that override them and are on (enabled, on
// an active object, started); switching one off or on mid-frame counts from the next call.
// An exception escaping a callback is logged with the component's type and the callback,
// and the runtime carries on with the next component.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace engine {

struct Collision2D;
class Collider2D;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const { return owner_->transform(); }
  const std::string& name() const { return owner_->Name(); }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return enabled_ && awoken_ && owner_->ActiveInHierarchy(); }
  bool IsDestroyPending() const { return destroyPending_; }

  // Demangled class name, for logs and the scene dump.
  std::string TypeName() const;

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  // Contacts: solid contacts begin/end, triggers enter/exit (delivered after the step).
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

  // Timed routines belong to this component: they stop when it is destroyed or its object
  // is deactivated. Starting one on an inactive object is refused with a warning.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();
  bool IsRunning(RoutineHandle handle) const;

  // Delayed calls in game (scaled) time; repeatRate > 0 repeats.
  void Invoke(std::function<void()> fn, float seconds, float repeatRate = 0.f);
  void CancelInvoke();
  bool IsInvoking() const;

  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
  }

 private:
  friend class GameObject;
  friend class Runtime;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyPending_ = false;
  bool destroyed_ = false;
  bool listed_ = false;  // in the runtime's per-frame lists
  std::uint8_t frameCallbacks_ = kAllFrameCallbacks;
  std::size_t registryIndex_ = 0;
  std::uint64_t sequence_ = 0;  // creation order, the order of the per-frame calls
};

// Which per-frame callbacks T overrides, known when it is added. A hook that cannot be
// checked (private, or from two bases) counts as overridden.
template <class T>
constexpr std::uint8_t FrameCallbacksOf() {
  std::uint8_t mask = 0;
  if constexpr (!requires {
                  requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
                })
    mask |= kCallsFixedUpdate;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; })
    mask |= kCallsUpdate;
  if constexpr (!requires {
                  requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
                })
    mask |= kCallsLateUpdate;
  return mask;
}

}  // namespace engine
