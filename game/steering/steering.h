#pragma once
// Steering for agents on the world plane. An agent carries one Steering, which owns its
// velocity, and behaviours derived from SteeringBase that each propose a force every frame.
// Steering combines the proposals, integrates them with mass, force and speed limits, and
// turns the agent to face where it goes. The agent's owner applies Velocity() to its body
// and calls DoSteeringBehaviour() from its own frame tick.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class SteeringBase;

class Steering : public engine::Component {
 public:
  enum class SummingMethod { WeightAverage = 0, Prioritized = 1, Dithered = 2 };

  SummingMethod _summingMethod = SummingMethod::WeightAverage;
  float _mass = 1.f;
  float _maxSpeed = 1.f;
  float _maxForce = 10.f;
  bool _changeRotation = true;

  void Start() override;

  void DoSteeringBehaviour();
  engine::Vec3 CalculateSteeringForce();
  // Adds as much of forceToAdd as the remaining force budget allows; false when none is left.
  bool AccumlateForce(engine::Vec3& runningTotal, engine::Vec3 forceToAdd) const;
  void SetReachedGoal(bool reachedGoal) { _reachedGoal = reachedGoal; }
  void SetForcedReachedGoal(bool reachedGoal) { _forcedReachedGoal = reachedGoal; }
  // Collects the behaviours on the agent and its parents (done on the first frame; callers
  // that tick before then may ask for it).
  void CollectBehaviours();

  float MaxSpeed() const { return _maxSpeed; }
  engine::Vec3 Velocity() const { return _velocity; }
  void SetVelocity(engine::Vec3 v) { _velocity = v; }
  bool ReachedGoal() const { return _reachedGoal; }
  bool ForcedReachedGoal() const { return _forcedReachedGoal; }
  engine::Vec3 SteeringForce() const { return _steeringForce; }
  const std::vector<SteeringBase*>& Behaviours() const { return _steeringBehaviours; }

 private:
  engine::Vec3 _velocity{};
  std::vector<SteeringBase*> _steeringBehaviours;
  engine::Vec3 _steeringForce{};
  bool _reachedGoal = false;
  bool _forcedReachedGoal = false;
  bool collected_ = false;
};

class SteeringBase : public engine::Component {
 public:
  float Weight = 1.f;
  engine::Vec3 Target{};
  Steering* steeringComponent = nullptr;

  virtual engine::Vec3 CalculateForce() = 0;
  void SetTarget(engine::Vec3 target) { Target = target; }

 protected:
  engine::Vec3 AgentPosition() const { return transform().Position(); }
};

class SeekSteering : public SteeringBase {
 public:
  engine::Vec3 CalculateForce() override;

 protected:
  engine::Vec3 SeekForce() const;
};

class ArriveSteering : public SeekSteering {
 public:
  float SlowDownDistance = 2.f;
  float StopDistance = 0.01f;
  float DecelerationTweaker = 2.5f;

  engine::Vec3 CalculateForce() override;
  void SetChaseTarget(engine::Transform* target) { _chaseTarget = target; }
  engine::Transform* ChaseTarget() const { return _chaseTarget; }
  void SetStoppingDistance(float distance) {
    SlowDownDistance = distance;
    StopDistance = distance;
  }

 protected:
  engine::Transform* _chaseTarget = nullptr;
};

// Arrives at the chase target, but only while a pursuit object is set. The offset point is
// kept for designers; the chase itself steers straight at the target.
class ChaseBehaviour : public ArriveSteering {
 public:
  engine::Vec3 _offset{};
  engine::Transform* _pursuitObject = nullptr;

  engine::Vec3 CalculateForce() override;
};

class FleeSteering : public SteeringBase {
 public:
  float _fleeDistance = 1.f;

  engine::Vec3 CalculateForce() override;
  void SetFleeTarget(engine::Transform* target) { _fleeTarget = target; }
  engine::Transform* FleeTarget() const { return _fleeTarget; }

 private:
  engine::Transform* _fleeTarget = nullptr;
};

}  // namespace game
