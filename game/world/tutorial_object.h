#pragma once
// One move target of the tutorial: a marker on the ground that lights up and pulses the
// first time the stoker walks over it, and counts once toward the move lesson until it is
// reset. It needs a trigger collider and a sprite on its object.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

struct TutorialObjectDef {
  engine::Color ActivatedColor = engine::Color::FromBytes(255, 204, 77);
  engine::Color InactiveColor = engine::Color(1.f, 1.f, 1.f, 0.55f);
};

class TutorialObject : public engine::Component {
 public:
  void Init(const TutorialObjectDef& def);

  void Awake() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnDestroy() override;

  bool Triggered() const { return _hasBeenTriggered; }
  void ResetTrigger();

 private:
  bool _hasBeenTriggered = false;
  engine::Color _activatedColor = TutorialObjectDef{}.ActivatedColor;
  engine::Color _inactiveColor = TutorialObjectDef{}.InactiveColor;
  engine::Sequence _sequence;
  engine::Ref<engine::SpriteRenderer> sprite_;
};

}  // namespace game
