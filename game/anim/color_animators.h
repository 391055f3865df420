#pragma once
// The colour members of the looping animators (looping_animator.h), each on the image or
// text label of its own object:
//   UIImageColorAnimator  tints the image to AnimationColor (red by default) and back.
//   UIImageSpriteAnimator  flips the image to AnimationSprite after one leg and back to its
//       own sprite after the next: a two-frame blink.
//   UITextAlphaAnimator  fades the label to AnimationAlpha and back.
//   UITextColorAnimator  tints the label to AnimationColor and back.
// A cycle is 2 legs + the rest.
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/anim/looping_animator.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class UIImageColorAnimator final : public LoopingAnimator {
 public:
  UIImageColorAnimator() : LoopingAnimator(Defaults{}) {}

  engine::Color AnimationColor() const { return _animationColor; }
  void SetAnimationColor(engine::Color color) { _animationColor = color; }
  engine::Color SourceColor() const { return _sourceColor; }
  float CycleWait() const override { return 2.f * Duration() + NextAnimationDelay(); }

  void Awake() override;

 protected:
  void BuildCycle(engine::Sequence& sequence) override;
  void ResetToSource() override;

 private:
  engine::Ref<engine::Image> _image;
  engine::Color _sourceColor;
  engine::Color _animationColor{1.f, 0.f, 0.f, 1.f};
};

class UIImageSpriteAnimator final : public LoopingAnimator {
 public:
  UIImageSpriteAnimator() : LoopingAnimator(Defaults{}) {}

  const std::string& AnimationSprite() const { return _animationSprite; }
  void SetAnimationSprite(std::string_view sprite) { _animationSprite = sprite; }
  const std::string& SourceSprite() const { return _sourceSprite; }
  float CycleWait() const override { return 2.f * Duration() + NextAnimationDelay(); }

  void Awake() override;

 protected:
  void BuildCycle(engine::Sequence& sequence) override;
  void ResetToSource() override;

 private:
  void ShowSprite(const std::string& sprite);

  engine::Ref<engine::Image> _image;
  engine::Color _sourceColor;
  std::string _sourceSprite;
  std::string _animationSprite;
};

class UITextAlphaAnimator final : public LoopingAnimator {
 public:
  UITextAlphaAnimator() : LoopingAnimator(Defaults{}) {}

  float AnimationAlpha() const { return _animationAlpha; }
  void SetAnimationAlpha(float alpha) { _animationAlpha = alpha; }
  float SourceAlpha() const { return _sourceAlpha; }
  float CycleWait() const override { return 2.f * Duration() + NextAnimationDelay(); }

  void Awake() override;

 protected:
  void BuildCycle(engine::Sequence& sequence) override;
  void ResetToSource() override;

 private:
  engine::Ref<engine::Text> _text;
  float _sourceAlpha = 1.f;
  float _animationAlpha = 0.5f;
};

class UITextColorAnimator final : public LoopingAnimator {
 public:
  UITextColorAnimator() : LoopingAnimator(Defaults{}) {}

  engine::Color AnimationColor() const { return _animationColor; }
  void SetAnimationColor(engine::Color color) { _animationColor = color; }
  engine::Color SourceColor() const { return _sourceColor; }
  float CycleWait() const override { return 2.f * Duration() + NextAnimationDelay(); }

  void Awake() override;

 protected:
  void BuildCycle(engine::Sequence& sequence) override;
  void ResetToSource() override;

 private:
  engine::Ref<engine::Text> _text;
  engine::Color _sourceColor;
  engine::Color _animationColor{1.f, 0.f, 0.f, 1.f};
};

}  // namespace game
