#pragma once
// A generation-checked handle to a transform. A transform is part of its object, so the handle
// follows the object: it reads null once the object is gone (a scene reload, say), where a raw
// pointer would dangle.
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace game {

class TransformRef {
 public:
  TransformRef() = default;
  TransformRef(engine::Transform* target)  // NOLINT: implicit, like engine::Ref
      : object_(target ? target->gameObject() : nullptr) {}
  engine::Transform* Get() const {
    engine::GameObject* o = object_.Get();
    return o ? &o->transform() : nullptr;
  }
  engine::Transform* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  engine::Ref<engine::GameObject> object_;
};

}  // namespace game
