#pragma once
// Floating world UI: a pooled UI element that plays a short, fixed choreography over a world
// object (relative moves with a random spread, a scale, a rotation, a colour change), then
// resets itself and goes back to its pool on its own.
//   PoolWorldUIImageAndTextAnimator  serves the pool WorldUIImageAndText and shows a text.
//   PoolWorldUIObjectAnimator        serves any object pool (WorldUIObject by default) and
//                                    is told which one to return to.
// The game services take the object, place it and start it (game_controller.h); the pools'
// bulk return stops it early (pool_controller.h).
//
// Timing: every (begin, end) pair counts from the end of the start delay: the tween waits
// `begin` seconds, then runs for end - begin (no time at all when that is 0 or less, so the
// value lands at once at `begin`). The pairs are clamped into 0 <= begin <= end <= total.
// AnimateOnPause: the waits run in real time and the tweens ignore the time scale.
//
// The element's scale, world rotation and colours are recorded once, on creation, so every
// reuse starts from the template's look; the position is the taker's to set. The stop kills
// everything still running on the element (its moves included, so a reused element never
// drifts with a move left over from its last display) and restores the recorded values.
// Main thread only. A display creates tweens, never objects.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "game/pool/pooled_world_ui_animators.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

// The first text label on `root` or below it, inactive ones included, passing over the dark
// copies that text shadows keep (a shadow rewrites itself from its label every frame).
engine::Text* WorldUILabel(engine::GameObject* root);

// One relative move of the element, in world units.
struct PoolWorldUIImageAndTextPositionAnimatorData {
  enum class BufferType : std::int32_t {
    BetweenBothValues = 0,  // a uniform draw between the two values
    EitherValue = 1,        // one of the two, even odds
  };

  float TotalDuration = 0.f;  // the animator's total, copied in when it is clamped
  engine::Vec3 TargetPosition{};
  bool _randomBufferEnabled = false;  // carried for the designer; the spread is always drawn
  BufferType RandomBufferType = BufferType::BetweenBothValues;
  engine::Vec2 RandomXBufferPosition{};
  engine::Vec2 RandomYBufferPosition{};
  engine::Vec2 RandomZBufferPosition{};
  engine::Ease TargetPositionEase = engine::Ease::Linear;
  engine::Vec2 TargetPositionDuration{};  // (begin, end), seconds

  // TargetPosition plus one spread draw per axis, in the order x, y, z.
  engine::Vec3 DrawOffset() const;
};

// The designer's choreography of one floating element.
struct WorldUIChoreographyDef {
  bool animateOnPause = false;
  float startDelay = 0.f;
  float totalDuration = 0.f;  // from the end of the start delay to the stop-and-return

  bool positionEnabled = false;
  std::vector<PoolWorldUIImageAndTextPositionAnimatorData> multipleTargetPositionList;

  bool scaleEnabled = false;
  engine::Vec3 scale{1.f, 1.f, 1.f};
  engine::Ease scaleEase = engine::Ease::Linear;
  engine::Vec2 scaleDuration{};

  bool rotationEnabled = false;
  engine::Vec3 rotation{};  // world Euler angles, reached the shortest way
  engine::Ease rotationEase = engine::Ease::Linear;
  engine::Vec2 rotationDuration{};

  bool colorEnabled = false;
  engine::Color color = engine::Color::White();  // of the image and the text alike
  engine::Ease colorEase = engine::Ease::Linear;
  engine::Vec2 colorDuration{};

  // Cuts every (begin, end) pair into 0 <= begin <= end <= totalDuration (end first, then
  // begin to end) and copies the total into each move.
  void Clamp();
};

// The choreography shared by both animators. `Base` is one of the two pooled interfaces.
template <class Base>
class WorldUIChoreographer : public Base {
 public:
  void Awake() override;
  void StopAnimationAndPool() override;

  bool Animating() const { return _animating; }
  const WorldUIChoreographyDef& Def() const { return def_; }
  engine::Vec3 ScaleSource() const { return _scaleSourcePosition; }
  engine::Vec3 RotationSource() const { return _rotationSourcePosition; }
  engine::Color ImageColorSource() const { return _imageColorSource; }
  engine::Color TextColorSource() const { return _textColorSource; }

 protected:
  explicit WorldUIChoreographer(WorldUIChoreographyDef def);
  // Starts the routine unless one runs; false when ignored.
  bool Begin();
  virtual PoolType ReturnPool() const = 0;
  engine::Text* Label() const { return _text.Get(); }

 private:
  engine::Routine Choreography();
  void Play();
  void KillTweens();

  WorldUIChoreographyDef def_;
  engine::Ref<engine::RectTransform> _uiRect;
  engine::Ref<engine::Image> _image;
  engine::Ref<engine::Text> _text;
  engine::Vec3 _scaleSourcePosition{1.f, 1.f, 1.f};
  engine::Vec3 _rotationSourcePosition{};
  engine::Color _imageColorSource;
  engine::Color _textColorSource;
  bool _animating = false;
  bool everStarted_ = false;
  engine::RoutineHandle _animationRoutine;
  engine::Tween _scaleAnimationSequence;
  engine::Tween _rotationAnimationSequence;
  engine::Tween _colorImageAnimationSequence;
  engine::Tween _colorTextAnimationSequence;
};

class PoolWorldUIImageAndTextAnimator final
    : public WorldUIChoreographer<PooledImageAndTextAnimator> {
 public:
  explicit PoolWorldUIImageAndTextAnimator(WorldUIChoreographyDef def = {})
      : WorldUIChoreographer(std::move(def)) {}
  // Ignored while a choreography runs: the text stays as it was.
  void StartAnimation(std::string_view textContent) override;

 protected:
  PoolType ReturnPool() const override { return PoolType::WorldUIImageAndText; }
};

class PoolWorldUIObjectAnimator final : public WorldUIChoreographer<PooledObjectAnimator> {
 public:
  explicit PoolWorldUIObjectAnimator(WorldUIChoreographyDef def = {})
      : WorldUIChoreographer(std::move(def)) {}
  void SetReturnPoolType(PoolType poolType) override { _returnPoolType = poolType; }
  PoolType ReturnPoolType() const { return _returnPoolType; }
  void StartAnimation() override;

 protected:
  PoolType ReturnPool() const override { return _returnPoolType; }

 private:
  PoolType _returnPoolType = PoolType::WorldUIObject;
};

}  // namespace game
