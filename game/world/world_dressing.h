#pragma once
// Scenery that follows the run: the background strip scrolling with the train's speed, and
// the arrow that points at the player while the player is off screen.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class BackgroundScroll : public engine::Component {
 public:
  float _scrollDistance = 19.2f;
  engine::Vec3 _startPosition{};

  void Start() override;
  void Update() override;
  float ScrollSpeed() const { return _scrollSpeed; }

 private:
  float _scrollSpeed = 0.f;
};

class PlayerIndicator : public engine::Component {
 public:
  void Awake() override;
  void Update() override;
  bool ArrowShown() const;

 private:
  void Aim();

  engine::SpriteRenderer* arrow_ = nullptr;
};

}  // namespace game
