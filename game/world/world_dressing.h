#pragma once
// Scenery that follows the run: the background strip scrolling with the train's speed, and
// the arrow that points at the player while the player is off screen.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/frame/tuning_asset.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class BackgroundScroll : public engine::Component {
 public:
  // Takes the strip's tuning and moves to its start: one strip back, so the wrap never shows.
  void Init(const BackgroundDef& def);
  engine::Vec3 StartPosition() const { return {-def_.ScrollDistance, 0.f, 0.f}; }

  void Start() override;
  void Update() override;
  float ScrollSpeed() const { return _scrollSpeed; }

 private:
  BackgroundDef def_;
  float _scrollSpeed = 0.f;
};

class PlayerIndicator : public engine::Component {
 public:
  // The arrow is a sprite on a child, turned with this object.
  void Init(engine::SpriteRenderer* arrow);
  void Awake() override;
  void Update() override;
  bool ArrowShown() const;

 private:
  void Aim();

  engine::SpriteRenderer* arrow_ = nullptr;
};

}  // namespace game
