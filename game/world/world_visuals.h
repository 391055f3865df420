#pragma once
// How the world's actors look, apart from what they do: the art stays upright and faces the
// way its object heads, a rig's sprites keep the draw order its root is given, gears spin.
#include <vector>

#include "engine/core/component.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

// On a child of an object that turns to face its heading (its up axis): keeps the art
// upright and mirrors it when the heading points left, so a side-view character walks
// instead of rolling over.
class UprightVisual : public engine::Component {
 public:
  void LateUpdate() override;
  bool FacingLeft() const { return facingLeft_; }

 private:
  bool facingLeft_ = false;
};

// Keeps every sprite below this object at the root sprite's order plus the offset it had
// when built, so one SetSortingOrder on the root moves the whole rig.
class SortingGroup : public engine::Component {
 public:
  void Start() override;
  void LateUpdate() override;

 private:
  struct Member {
    engine::SpriteRenderer* renderer;
    int offset;
  };
  engine::SpriteRenderer* root_ = nullptr;
  std::vector<Member> members_;
  int applied_ = 0x7fffffff;
};

class Spinner : public engine::Component {
 public:
  float _degreesPerSecond = 90.f;
  void Update() override;
};

}  // namespace game
