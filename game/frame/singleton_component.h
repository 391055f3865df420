#pragma once
// The one way to be a controller: a component whose first awake copy is T::Instance() until
// its object is destroyed. A second copy destroys its own object, so a scene that brings a
// controller the boot scene already made keeps the first.
//
//   class TrainController : public SingletonComponent<TrainController> {
//     void Awake() override {
//       if (!Claim()) return;
//       ...
//     }
//   };
//
// The instance is cleared in OnDestroy, which is final here; teardown that belongs to the
// instance goes in OnInstanceDestroy(). `Base` is the component class it extends (a screen
// derives from SingletonComponent<UIPause, UIScreen>); its constructors are inherited.
#include "engine/core/component.h"
#include "engine/core/runtime.h"

namespace game {

template <class T, class Base = engine::Component>
class SingletonComponent : public Base {
 public:
  using Base::Base;
  static T* Instance() { return instance_; }

  void OnDestroy() final {
    if (instance_ != this) return;
    instance_ = nullptr;
    OnInstanceDestroy();
  }

 protected:
  // Makes this the instance; a second copy destroys its own object and returns false, and its
  // Awake should stop there.
  bool Claim() {
    if (instance_ && instance_ != this) {
      engine::Destroy(this->gameObject());
      return false;
    }
    instance_ = static_cast<T*>(this);
    return true;
  }
  // Like Claim, and a root object outlives scene loads.
  bool ClaimAndPersist() {
    if (!Claim()) return false;
    if (!this->gameObject()->Parent()) engine::DontDestroyOnLoad(this->gameObject());
    return true;
  }
  bool Claimed() const { return instance_ == this; }
  virtual void OnInstanceDestroy() {}

 private:
  static inline T* instance_ = nullptr;
};

}  // namespace game
