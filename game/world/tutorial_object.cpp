#include "game/world/tutorial_object.h"

#include "engine/physics/physics.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/world/player_controller.h"
#include "game/world/world_controller.h"

namespace game {

void TutorialObject::Init(const TutorialObjectDef& def) {
  _activatedColor = def.ActivatedColor;
  _inactiveColor = def.InactiveColor;
  if (engine::SpriteRenderer* sprite = sprite_.Get(); sprite && !_hasBeenTriggered)
    sprite->SetColor(_inactiveColor);
}

void TutorialObject::Awake() {
  sprite_ = GetComponentInChildren<engine::SpriteRenderer>(true);
  if (engine::SpriteRenderer* sprite = sprite_.Get()) sprite->SetColor(_inactiveColor);
  _sequence = engine::Tweens::Sequence();
}

void TutorialObject::OnDestroy() {
  _sequence.Kill();
}

void TutorialObject::OnTriggerEnter2D(engine::Collider2D& other) {
  if (_hasBeenTriggered || !other.gameObject()->GetComponent<PlayerController>()) return;
  if (WorldController* world = WorldController::Instance()) world->IncreaseMoveCounter();
  if (engine::SpriteRenderer* sprite = sprite_.Get()) sprite->SetColor(_activatedColor);
  _hasBeenTriggered = true;
  _sequence.Kill();
  // A finished sequence takes no more items: the pulse gets a fresh one.
  _sequence = engine::Tweens::Sequence();
  _sequence.Append(engine::Tweens::PunchScale(transform(), {1.2f, 1.2f, 1.f}, 0.25f, 10, 0.f));
}

void TutorialObject::ResetTrigger() {
  _sequence.Kill();
  transform().SetLocalScale({1.f, 1.f, 1.f});
  if (engine::SpriteRenderer* sprite = sprite_.Get()) sprite->SetColor(_inactiveColor);
  _hasBeenTriggered = false;
}

}  // namespace game
