#pragma once
// The waypoint members of the looping animators (looping_animator.h): the object travels
// through a list of markers, one move per waypoint (a pause, then the move), with no start
// delay. A cycle lasts the sum of every pause and move; stopping puts the object on the first
// waypoint. The markers are read as each cycle is built, so moving one changes the next cycle.
//   UIRectAnchoredPositionAnimator  moves its rect's anchored position to each marker rect's
//       anchored position; a waypoint may also swap an image's sprite and colour as its move
//       begins.
//   TransformWorldPositionAnimator  moves its object's world position to each marker's world
//       position.
// Without waypoints a member has nothing to do and stays where it is.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "game/anim/looping_animator.h"
#include "game/frame/transform_ref.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

struct UIRectAnchoredPositionAnimatorData {
  engine::Ref<engine::RectTransform> Position;  // the marker
  float DelayUntilStart = 0.f;
  float Duration = 1.f;
  engine::Ease EaseType = engine::Ease::Linear;
  bool ChangeImageOnStart = false;
  engine::Ref<engine::Image> Image;
  std::string SpriteOnStart;
  engine::Color ColorOnStart = engine::Color::White();
};

struct TransformWorldPositionAnimatorData {
  TransformRef Position;  // the marker
  float DelayUntilStart = 0.f;
  float Duration = 1.f;
  engine::Ease EaseType = engine::Ease::Linear;
};

class UIRectAnchoredPositionAnimator final : public LoopingAnimator {
 public:
  UIRectAnchoredPositionAnimator() : LoopingAnimator(Defaults{.hasStartDelay = false}) {}

  const std::vector<UIRectAnchoredPositionAnimatorData>& Waypoints() const {
    return _uiRectAnchoredPositionAnimatorDataArray;
  }
  void SetWaypoints(std::vector<UIRectAnchoredPositionAnimatorData> waypoints) {
    _uiRectAnchoredPositionAnimatorDataArray = std::move(waypoints);
  }
  float CycleWait() const override;

  void Awake() override;

 protected:
  void BuildCycle(engine::Sequence& sequence) override;
  void ResetToSource() override;

 private:
  static void AnimationOnComplete(engine::Image* image, const std::string& sprite,
                                  engine::Color color);

  engine::Ref<engine::RectTransform> _uiRect;
  std::vector<UIRectAnchoredPositionAnimatorData> _uiRectAnchoredPositionAnimatorDataArray;
};

class TransformWorldPositionAnimator final : public LoopingAnimator {
 public:
  TransformWorldPositionAnimator() : LoopingAnimator(Defaults{.hasStartDelay = false}) {}

  const std::vector<TransformWorldPositionAnimatorData>& Waypoints() const {
    return _transformWorldPositionAnimatorDataArray;
  }
  void SetWaypoints(std::vector<TransformWorldPositionAnimatorData> waypoints) {
    _transformWorldPositionAnimatorDataArray = std::move(waypoints);
  }
  float CycleWait() const override;

 protected:
  void BuildCycle(engine::Sequence& sequence) override;
  void ResetToSource() override;

 private:
  std::vector<TransformWorldPositionAnimatorData> _transformWorldPositionAnimatorDataArray;
};

}  // namespace game
