/*
 * Turns the proposals of an agent's behaviours into one velocity per tick. DoSteeringBehaviour
 * gets the combined force from CalculateSteeringForce, and while being asked the behaviours report
 * through SetReachedGoal whether the agent has arrived; that flag then decides between stopping
 * and integrating. The moving forces are built as a desired velocity minus the current one, so
 * they fade as the agent takes up the wanted course.
 */
#include "game/steering/steering.h"

#include <cmath>

#include "engine/time/time.h"

namespace game {

using engine::Vec3;

namespace {

float Len(Vec3 v) {
  return v.Length();
}

Vec3 Unit(Vec3 v) {
  float l = Len(v);
  return l > 0.f ? v / l : Vec3{};
}

Vec3 ClampLength(Vec3 v, float max) {
  float l = Len(v);
  return l > max && l > 0.f ? v * (max / l) : v;
}

}  // namespace

void Steering::Start() {
  CollectBehaviours();
}

// The agent's own behaviours come before its parents', and Prioritized spends the force budget in
// that order. The list is built once, so a behaviour added later is not picked up.
void Steering::CollectBehaviours() {
  if (collected_) return;
  collected_ = true;
  _steeringBehaviours.clear();
  for (engine::GameObject* o = gameObject(); o; o = o->Parent()) {
    std::vector<SteeringBase*> found;
    o->GetComponents(found);
    for (SteeringBase* b : found) {
      b->steeringComponent = this;
      _steeringBehaviours.push_back(b);
    }
  }
}

void Steering::DoSteeringBehaviour() {
  CollectBehaviours();
  _steeringForce = CalculateSteeringForce();
  // Read after the force is computed, since behaviours set _reachedGoal while they are asked; the
  // last one to set it wins.
  if (_reachedGoal || _forcedReachedGoal) {
    _velocity = {};
  } else {
    Vec3 acceleration = _steeringForce * (1.f / _mass);
    // At mass 2, a force of 10 over 0.02 s adds 0.1 to the velocity before the speed limit.
    _velocity = ClampLength(_velocity + acceleration * engine::Time::DeltaTime(), _maxSpeed);
  }
  // Heading along +y gives 0 degrees and along +x gives -90; a standing agent keeps its last
  // rotation.
  if (_changeRotation && (_velocity.x * _velocity.x + _velocity.y * _velocity.y) > 0.f)
    transform().SetRotation(std::atan2(-_velocity.x, _velocity.y) * 57.29578f);
}

Vec3 Steering::CalculateSteeringForce() {
  Vec3 total{};
  for (SteeringBase* b : _steeringBehaviours) {
    if (!b->IsActiveAndEnabled()) continue;
    switch (_summingMethod) {
      case SummingMethod::WeightAverage:
        total = ClampLength(total + b->CalculateForce() * b->Weight, _maxForce);
        break;
      case SummingMethod::Prioritized:
        // Once the budget is spent the remaining behaviours are not even asked.
        if (_maxForce - total.Length() <= 0.f) return total;
        if (!AccumlateForce(total, b->CalculateForce() * b->Weight)) return total;
        break;
      case SummingMethod::Dithered:
        // Dithering picks nothing here: the agent keeps its velocity.
        break;
    }
  }
  return total;
}

// With a budget of 10 and a total of length 7, a force of length 5 is cut to 3 along its own
// direction.
bool Steering::AccumlateForce(Vec3& runningTotal, Vec3 forceToAdd) const {
  float remaining = _maxForce - Len(runningTotal);
  if (remaining <= 0.f) return false;
  if (remaining > Len(forceToAdd))
    runningTotal += forceToAdd;
  else
    runningTotal += Unit(forceToAdd) * remaining;
  return true;
}

Vec3 SeekSteering::SeekForce() const {
  Vec3 desired = Unit(Target - AgentPosition()) * steeringComponent->MaxSpeed();
  return desired - steeringComponent->Velocity();
}

Vec3 SeekSteering::CalculateForce() {
  return SeekForce();
}

Vec3 ArriveSteering::CalculateForce() {
  if (!_chaseTarget) return {};
  Target = _chaseTarget->Position();
  Vec3 d = Target - AgentPosition();
  float dist = Len(d);
  // Cleared before the distance checks, so a target that moves away sets the agent going again.
  steeringComponent->SetReachedGoal(false);
  if (dist > SlowDownDistance) return SeekForce();
  if (dist > StopDistance) {
    float speed = std::min(dist / DecelerationTweaker, steeringComponent->MaxSpeed());
    Vec3 desired = Unit(d) * (speed / dist);
    return desired - steeringComponent->Velocity();
  }
  steeringComponent->SetReachedGoal(true);
  return {};
}

Vec3 ChaseBehaviour::CalculateForce() {
  if (!_pursuitObject) return {};
  return ArriveSteering::CalculateForce();
}

Vec3 FleeSteering::CalculateForce() {
  if (!_fleeTarget) return {};
  Target = _fleeTarget->Position();
  float dist = Len(Target - AgentPosition());
  if (dist > _fleeDistance) return {};
  steeringComponent->SetReachedGoal(false);
  Vec3 desired = Unit(AgentPosition() - Target) * steeringComponent->MaxSpeed();
  return desired - steeringComponent->Velocity();
}

}  // namespace game
