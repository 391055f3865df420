/*
 * Registers a scene with one stage that builds a camera and a few sprites under a "World" object.
 * Registering just stores the definition; the objects are made when the stage is run with a scene.
 * Sprite() hands back the object it made, so the stage can add Spin to the gear or flip the enemy.
 */
#include "app/placeholder_scene.h"

#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/time.h"

namespace app {

namespace {

// Turns its object, so a window shows that frames are running.
class Spin : public engine::Component {
 public:
  explicit Spin(float degreesPerSecond) : speed_(degreesPerSecond) {}
  void Update() override {
    // Scaled by the frame's time, so the speed doesn't depend on the frame rate: at -90 degrees
    // per second a 0.1 s frame turns it by -9.
    transform().SetLocalRotation(transform().LocalRotation() + speed_ * engine::Time::DeltaTime());
  }

 private:
  float speed_;
};

engine::GameObject* Sprite(engine::GameObject* parent, const char* name, const char* sprite,
                           engine::Vec3 position, int order) {
  engine::GameObject* o = engine::CreateObject(name, parent);
  o->transform().SetLocalPosition(position);
  auto* r = o->AddComponent<engine::SpriteRenderer>();
  r->SetSprite(sprite);
  r->SetSortingOrder(order);
  return o;
}

}  // namespace

void RegisterPlaceholderScene(engine::Runtime& runtime) {
  engine::SceneDefinition def;
  def.stages.push_back([](engine::Scene&) {
    engine::GameObject* cam = engine::CreateObject("Main Camera");
    cam->transform().SetPosition({0.f, 0.f, -10.f});
    cam->AddComponent<engine::Camera>();

    engine::GameObject* world = engine::CreateObject("World");
    Sprite(world, "Background", "background/ground_strip", {0.f, 0.f, 0.f}, -100);
    Sprite(world, "Train", "train/train_skin_01", {0.f, 1.f, 0.f}, 0);
    Sprite(world, "Bucket", "world/train_bucket", {-1.62f, 1.42f, 0.f}, 1);
    Sprite(world, "Stoker", "character/stoker_body", {-3.5f, -1.4f, 0.f}, 5);
    // Five lumps 0.8 apart, at x = -6.0, -5.2, -4.4, -3.6 and -2.8, with y alternating between
    // -3.2 and -2.9.
    for (int i = 0; i < 5; ++i)
      Sprite(world, "Coal", "world/coal", {-6.f + i * 0.8f, -3.2f + (i % 2) * 0.3f, 0.f}, 3);
    Sprite(world, "Gear", "world/gear", {3.5f, -2.8f, 0.f}, 3)->AddComponent<Spin>(-90.f);
    engine::GameObject* enemy =
        Sprite(world, "Enemy", "enemies/enemy_regular", {6.f, -1.8f, 0.f}, 4);
    enemy->GetComponent<engine::SpriteRenderer>()->SetFlipX(true);
  });
  runtime.RegisterScene(kPlaceholderSceneName, std::move(def));
}

}  // namespace app
