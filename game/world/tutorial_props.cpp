#include "game/world/tutorial_props.h"

#include <string>

#include "engine/physics/physics.h"
#include "engine/render/sprite_renderer.h"
#include "game/world/tutorial_object.h"
#include "game/world/world_controller.h"

namespace game {

void BuildTutorialProps(WorldController& world, const TutorialDef& def, engine::GameObject* coal) {
  engine::GameObject* container = engine::CreateObject("Tutorial Object Container");
  for (std::size_t i = 0; i < def.MoveTargetPositions.size(); ++i) {
    engine::GameObject* o =
        container->CreateChild("Tutorial Object (" + std::to_string(i + 1) + ")");
    o->transform().SetLocalPosition(def.MoveTargetPositions[i]);
    auto* area = o->AddComponent<engine::CircleCollider2D>();
    area->radius = 0.45f;
    area->SetTrigger(true);
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite("world/move_target");
    sprite->SetSortingOrder(1);  // on the ground, under everything that walks
    o->AddComponent<TutorialObject>()->Init({});
  }
  container->SetActive(false);
  world._tutorialObjectContainer = &container->transform();

  if (coal) {
    coal->SetName("Tutorial Coal");
    coal->transform().SetPosition(def.TutorialCoalStartPosition);
    coal->SetActive(false);
    world._tutorialCoalObject = coal;
  }
  world._tutorialCoalStartPosition = def.TutorialCoalStartPosition;
}

}  // namespace game
