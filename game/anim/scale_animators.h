#pragma once
// The scale members of the looping animators (looping_animator.h):
//   UIRectScaleAnimator / TransformScaleAnimator  grow to AnimationScale (x, y; z stays) in
//       one leg and shrink back in another; a cycle every 2 legs + the rest.
//   UIRectDoubleScaleAnimator  a small beat then a bigger one: to the first scale and back,
//       to the second and back. The legs run on the tween default ease and the member's ease
//       bends the time of the whole cycle.
//   UIRectPunchScaleAnimator / TransformPunchScaleAnimator  one springy punch of the scale
//       (vibrato swings, elasticity of the back swings) per cycle.
// The UIRect members need a UI rect on their object; the Transform members work on any.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/anim/looping_animator.h"

namespace engine {
class RectTransform;
}

namespace game {

class TransformScaleAnimator : public LoopingAnimator {
 public:
  TransformScaleAnimator() : LoopingAnimator(Defaults{}) {}

  engine::Vec2 AnimationScale() const { return _animationScale; }
  void SetAnimationScale(engine::Vec2 scale) { _animationScale = scale; }
  engine::Vec3 SourceScale() const { return _sourceScale; }
  float CycleWait() const override { return 2.f * Duration() + NextAnimationDelay(); }

  void Awake() override;

 protected:
  void BuildCycle(engine::Sequence& sequence) override;
  void ResetToSource() override;
  virtual bool HasTarget() const { return true; }

  engine::Vec3 _sourceScale{1.f, 1.f, 1.f};
  engine::Vec2 _animationScale{1.04f, 1.04f};
};

class UIRectScaleAnimator final : public TransformScaleAnimator {
 public:
  void Awake() override;

 protected:
  bool HasTarget() const override { return static_cast<bool>(_uiRect); }

 private:
  engine::Ref<engine::RectTransform> _uiRect;
};

class UIRectDoubleScaleAnimator final : public LoopingAnimator {
 public:
  UIRectDoubleScaleAnimator() : LoopingAnimator(Defaults{.nextAnimationDelay = 0.8f}) {}

  engine::Vec3 AnimationFirstScale() const { return _animationFirstScale; }
  void SetAnimationFirstScale(engine::Vec3 scale) { _animationFirstScale = scale; }
  engine::Vec3 AnimationSecondScale() const { return _animationSecondScale; }
  void SetAnimationSecondScale(engine::Vec3 scale) { _animationSecondScale = scale; }
  float FirstScaleDuration() const { return _firstScaleDuration; }
  void SetFirstScaleDuration(float seconds) { _firstScaleDuration = seconds; }
  float SecondScaleDuration() const { return _secondScaleDuration; }
  void SetSecondScaleDuration(float seconds) { _secondScaleDuration = seconds; }
  engine::Vec3 SourceScale() const { return _sourceScale; }
  float CycleWait() const override {
    return 2.f * _firstScaleDuration + 2.f * _secondScaleDuration + 0.05f + NextAnimationDelay();
  }

  void Awake() override;

 protected:
  void BuildCycle(engine::Sequence& sequence) override;
  void ResetToSource() override;

 private:
  engine::Ref<engine::RectTransform> _uiRect;
  engine::Vec3 _sourceScale{1.f, 1.f, 1.f};
  engine::Vec3 _animationFirstScale{1.04f, 1.04f, 1.04f};
  engine::Vec3 _animationSecondScale{1.08f, 1.08f, 1.08f};
  float _firstScaleDuration = 0.2f;
  float _secondScaleDuration = 0.2f;
};

class TransformPunchScaleAnimator : public LoopingAnimator {
 public:
  TransformPunchScaleAnimator() : LoopingAnimator(Defaults{}) {}

  engine::Vec3 AnimationPunchScale() const { return _animationPunchScale; }
  void SetAnimationPunchScale(engine::Vec3 punch) { _animationPunchScale = punch; }
  int AnimationVibrato() const { return _animationVibrato; }
  void SetAnimationVibrato(int vibrato) { _animationVibrato = vibrato; }
  float AnimationElasticity() const { return _animationElasticity; }
  void SetAnimationElasticity(float elasticity) { _animationElasticity = elasticity; }
  engine::Vec3 SourceScale() const { return _sourceScale; }
  float CycleWait() const override { return Duration() + 0.05f + NextAnimationDelay(); }

  void Awake() override;

 protected:
  void BuildCycle(engine::Sequence& sequence) override;
  void ResetToSource() override;
  virtual bool HasTarget() const { return true; }

  engine::Vec3 _sourceScale{1.f, 1.f, 1.f};
  engine::Vec3 _animationPunchScale{0.05f, 0.05f, 0.05f};
  int _animationVibrato = 8;
  float _animationElasticity = 1.f;
};

class UIRectPunchScaleAnimator final : public TransformPunchScaleAnimator {
 public:
  void Awake() override;

 protected:
  bool HasTarget() const override { return static_cast<bool>(_uiRect); }

 private:
  engine::Ref<engine::RectTransform> _uiRect;
};

}  // namespace game
