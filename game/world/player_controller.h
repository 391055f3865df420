#pragma once
// The stoker. Steered by joystick 0, it turns to face where it goes, picks up a piece of coal
// by touching it and carries it in front of itself, and swings its shovel — which throws the
// coal and knocks enemies back through the SwingObject hit area on its first child.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/frame/singleton_component.h"
#include "game/frame/tuning_asset.h"

namespace engine {
class Animator;
class Rigidbody2D;
class Collider2D;
}  // namespace engine

namespace game {

class Coal;

class SwingObject : public engine::Component {
 public:
  void Init(const PlayerDef& def) { def_ = def; }

  void Awake() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

  bool IsActive() const { return _active; }
  void Activate(bool active) { _active = active; }

 private:
  PlayerDef def_;
  bool _active = false;
  engine::Collider2D* shape_ = nullptr;
};

class PlayerController : public SingletonComponent<PlayerController> {
 public:
  // Takes its tuning and its shovel's hit area, which it hands the same tuning.
  void Init(const PlayerDef& def, SwingObject* swing);
  const PlayerDef& Def() const { return def_; }

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  engine::Transform& PlayerTransform() const { return transform(); }
  void StartGame();
  void DoSwing();
  void DropCoal();
  void ResetCurrentCoal();
  void AddVelocity(engine::Vec3 v) { _externalVelocity += engine::Vec2{v.x, v.y}; }
  void EquipShopItem();

  bool Swinging() const { return _swinging; }
  bool HoldingCoal() const { return _holdingCoal; }
  Coal* CurrentCoal() const { return _currentCoal; }
  float CurrentSpeed() const { return _currentSpeed; }
  engine::Vec2 ExternalVelocity() const { return _externalVelocity; }
  SwingObject* Swing() const { return _swingObject; }

 private:
  bool Acting() const;
  void StartSwing();

  PlayerDef def_;
  float _currentSpeed = 0.f;
  engine::Vec2 _currentDirection{};
  engine::Vec2 _trainVelocity{};
  engine::Vec2 _externalVelocity{};
  bool _swinging = false;
  bool _holdingCoal = false;
  Coal* _currentCoal = nullptr;
  SwingObject* _swingObject = nullptr;
  engine::Rigidbody2D* body_ = nullptr;
  engine::Animator* animator_ = nullptr;
};

}  // namespace game
