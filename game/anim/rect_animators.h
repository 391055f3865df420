#pragma once
// The UI-rect members of the looping animators (looping_animator.h) that turn or resize:
//   UIRectRotationAnimator  swings the world rotation to AnimationRotation (Euler degrees)
//       the shortest way and back; a cycle every 2 legs + the rest.
//   UIRectFullRotationAnimator  one whole turn about an axis per cycle, at a steady speed
//       (Linear, 4 s, no rest by default): Forwards turns by -360 degrees, Backwards by +360.
//   UIRectSizeDeltaAnimator  resizes the rect to AnimationSizeDelta and back.
// Each needs a UI rect on its object.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/anim/looping_animator.h"

namespace engine {
class RectTransform;
}

namespace game {

class UIRectRotationAnimator final : public LoopingAnimator {
 public:
  UIRectRotationAnimator() : LoopingAnimator(Defaults{}) {}

  engine::Vec3 AnimationRotation() const { return _animationRotation; }
  void SetAnimationRotation(engine::Vec3 degrees) { _animationRotation = degrees; }
  engine::Vec3 SourceRotation() const { return _sourceRotation; }
  float CycleWait() const override { return 2.f * Duration() + NextAnimationDelay(); }

  void Awake() override;

 protected:
  void BuildCycle(engine::Sequence& sequence) override;
  void ResetToSource() override;

 private:
  engine::Ref<engine::RectTransform> _uiRect;
  engine::Vec3 _sourceRotation{};
  engine::Vec3 _animationRotation{0.f, 0.f, 35.f};
};

class UIRectFullRotationAnimator final : public LoopingAnimator {
 public:
  enum class RotateDirectionType : std::int32_t { Forwards = 0, Backwards = 1 };
  enum class RotateAxisType : std::int32_t { X = 0, Y = 1, Z = 2 };

  UIRectFullRotationAnimator()
      : LoopingAnimator(
            Defaults{.ease = engine::Ease::Linear, .duration = 4.f, .nextAnimationDelay = 0.f}) {}

  RotateDirectionType RotateDirection() const { return _rotateDirectionType; }
  void SetRotateDirection(RotateDirectionType type) { _rotateDirectionType = type; }
  RotateAxisType RotateAxis() const { return _rotateAxisType; }
  void SetRotateAxis(RotateAxisType type) { _rotateAxisType = type; }
  engine::Vec3 SourceRotation() const { return _sourceRotation; }
  float CycleWait() const override { return Duration() + NextAnimationDelay(); }

  void Awake() override;

 protected:
  void BeforeFirstCycle() override;
  void BuildCycle(engine::Sequence& sequence) override;
  void ResetToSource() override;

 private:
  engine::Ref<engine::RectTransform> _uiRect;
  engine::Vec3 _sourceRotation{};
  RotateDirectionType _rotateDirectionType = RotateDirectionType::Forwards;
  RotateAxisType _rotateAxisType = RotateAxisType::Z;
  engine::Vec3 turn_{};
};

class UIRectSizeDeltaAnimator final : public LoopingAnimator {
 public:
  UIRectSizeDeltaAnimator() : LoopingAnimator(Defaults{}) {}

  engine::Vec2 AnimationSizeDelta() const { return _animationSizeDelta; }
  void SetAnimationSizeDelta(engine::Vec2 size) { _animationSizeDelta = size; }
  engine::Vec2 SourceSizeDelta() const { return _sourceSizeDelta; }
  float CycleWait() const override { return 2.f * Duration() + NextAnimationDelay(); }

  void Awake() override;

 protected:
  void BuildCycle(engine::Sequence& sequence) override;
  void ResetToSource() override;

 private:
  engine::Ref<engine::RectTransform> _uiRect;
  engine::Vec2 _sourceSizeDelta{};
  engine::Vec2 _animationSizeDelta{};
};

}  // namespace game
