/*
 * Runs the choreography of a pooled UI element from start to return. StartAnimation leads to
 * Begin, which starts a routine that waits out the delay, creates the tweens in Play, waits the
 * total duration and then calls StopAnimationAndPool; a bulk return can make that same call
 * earlier. Awake must run before a start, because the stop restores the scale, rotation and
 * colours recorded there.
 */
#include "game/pool/world_ui_animators.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/text_shadow.h"

namespace game {

using engine::Tweens;
using engine::Vec2;
using engine::Vec3;

namespace {

float Spread(PoolWorldUIImageAndTextPositionAnimatorData::BufferType type, Vec2 values) {
  using Type = PoolWorldUIImageAndTextPositionAnimatorData::BufferType;
  const float r = engine::Random::Value();
  if (type == Type::EitherValue) return r <= 0.5f ? values.x : values.y;
  return values.x + (values.y - values.x) * r;
}

// With a total of 2, (3, 5) becomes (2, 2), (1.5, 1) becomes (1, 1) and (-1, 1) becomes (0, 1).
Vec2 ClampPair(Vec2 pair, float total) {
  float end = std::min(pair.y, total);
  float begin = std::min(std::min(pair.x, total), end);
  return {std::max(begin, 0.f), std::max(end, 0.f)};
}

float Length(Vec2 pair) {
  return std::max(pair.y - pair.x, 0.f);
}

}  // namespace

// Searches depth first. A shadow copy's own text is skipped, but the search still goes on into its
// children.
engine::Text* WorldUILabel(engine::GameObject* root) {
  if (!root) return nullptr;
  if (!root->GetComponent<TextShadow>())
    if (auto* text = root->GetComponent<engine::Text>()) return text;
  for (engine::GameObject* child : root->Children())
    if (engine::Text* text = WorldUILabel(child)) return text;
  return nullptr;
}

Vec3 PoolWorldUIImageAndTextPositionAnimatorData::DrawOffset() const {
  Vec3 spread;
  spread.x = Spread(RandomBufferType, RandomXBufferPosition);
  spread.y = Spread(RandomBufferType, RandomYBufferPosition);
  spread.z = Spread(RandomBufferType, RandomZBufferPosition);
  return TargetPosition + spread;
}

void WorldUIChoreographyDef::Clamp() {
  totalDuration = std::max(totalDuration, 0.f);
  scaleDuration = ClampPair(scaleDuration, totalDuration);
  rotationDuration = ClampPair(rotationDuration, totalDuration);
  colorDuration = ClampPair(colorDuration, totalDuration);
  for (auto& move : multipleTargetPositionList) {
    move.TotalDuration = totalDuration;
    move.TargetPositionDuration = ClampPair(move.TargetPositionDuration, totalDuration);
  }
}

template <class Base>
WorldUIChoreographer<Base>::WorldUIChoreographer(WorldUIChoreographyDef def)
    : def_(std::move(def)) {
  def_.Clamp();
}

template <class Base>
void WorldUIChoreographer<Base>::Awake() {
  _uiRect = this->template GetComponent<engine::RectTransform>();
  _image = this->template GetComponentInChildren<engine::Image>(true);
  _text = WorldUILabel(this->gameObject());
  // Scale is recorded in local terms and rotation in world terms; the stop must write each back
  // the same way.
  _scaleSourcePosition = this->transform().LocalScale();
  _rotationSourcePosition = this->transform().EulerAngles();
  if (_image) _imageColorSource = _image->GetColor();
  if (_text) _textColorSource = _text->GetColor();
}

template <class Base>
bool WorldUIChoreographer<Base>::Begin() {
  if (_animating) return false;
  engine::RoutineHandle handle = this->StartRoutine(Choreography());
  if (!handle.Valid()) return false;  // an inactive object: refused with a warning
  // The flags change only once the routine exists, so a refused start leaves the element free to
  // be started again.
  _animationRoutine = handle;
  everStarted_ = true;
  _animating = true;
  return true;
}

template <class Base>
engine::Routine WorldUIChoreographer<Base>::Choreography() {
  if (def_.startDelay > 0.f) {
    if (def_.animateOnPause)
      co_await engine::WaitForSecondsRealtime{def_.startDelay};
    else
      co_await engine::WaitForSeconds{def_.startDelay};
  }
  // With a start delay of 0.5 and a total of 2, a pair (0.5, 1.5) begins 1 second after the start
  // and ends at 2, and the element goes back at 2.5.
  Play();
  if (def_.animateOnPause)
    co_await engine::WaitForSecondsRealtime{def_.totalDuration};
  else
    co_await engine::WaitForSeconds{def_.totalDuration};
  _animationRoutine.Reset();  // ending now; nothing left to stop
  StopAnimationAndPool();
}

template <class Base>
void WorldUIChoreographer<Base>::Play() {
  engine::Transform& t = this->transform();
  const bool realTime = def_.animateOnPause;
  if (def_.positionEnabled)
    for (const auto& move : def_.multipleTargetPositionList)
      Tweens::BlendableMoveBy(t, move.DrawOffset(), Length(move.TargetPositionDuration))
          .SetDelay(move.TargetPositionDuration.x)
          .SetEase(move.TargetPositionEase)
          .SetUpdate(realTime);
  if (def_.scaleEnabled) {
    _scaleAnimationSequence.Kill();
    _scaleAnimationSequence = Tweens::Scale(t, def_.scale, Length(def_.scaleDuration))
                                  .SetDelay(def_.scaleDuration.x)
                                  .SetEase(def_.scaleEase)
                                  .SetUpdate(realTime);
  }
  if (def_.rotationEnabled) {
    _rotationAnimationSequence.Kill();
    _rotationAnimationSequence =
        Tweens::RotateEuler(t, def_.rotation, Length(def_.rotationDuration))
            .SetDelay(def_.rotationDuration.x)
            .SetEase(def_.rotationEase)
            .SetUpdate(realTime);
  }
  if (def_.colorEnabled) {
    auto fade = [&](engine::Graphic* g) {
      // The getter and setter copy g because they run after Play has returned. SetTarget lets
      // KillTweens find the fade by its graphic.
      return Tweens::To([g] { return g->GetColor(); }, [g](engine::Color c) { g->SetColor(c); },
                        def_.color, Length(def_.colorDuration))
          .SetDelay(def_.colorDuration.x)
          .SetEase(def_.colorEase)
          .SetUpdate(realTime)
          .SetTarget(g);
    };
    if (engine::Image* image = _image.Get()) {
      _colorImageAnimationSequence.Kill();
      _colorImageAnimationSequence = fade(image);
    }
    if (engine::Text* text = _text.Get()) {
      _colorTextAnimationSequence.Kill();
      _colorTextAnimationSequence = fade(text);
    }
  }
}

template <class Base>
void WorldUIChoreographer<Base>::KillTweens() {
  // Everything on the element: the moves are not kept, so they go by target.
  Tweens::Kill(this->gameObject());
  if (engine::Image* image = _image.Get()) Tweens::Kill(image);
  if (engine::Text* text = _text.Get()) Tweens::Kill(text);
  _scaleAnimationSequence = {};
  _rotationAnimationSequence = {};
  _colorImageAnimationSequence = {};
  _colorTextAnimationSequence = {};
}

template <class Base>
void WorldUIChoreographer<Base>::StopAnimationAndPool() {
  // An element that never started has nothing to undo and is not returned here; the bulk return
  // pools it itself.
  if (!everStarted_) return;
  this->StopRoutine(_animationRoutine);
  _animating = false;
  // The tweens end before the colours are restored, or a running fade could write over them.
  KillTweens();
  if (engine::Image* image = _image.Get()) image->SetColor(_imageColorSource);
  if (engine::Text* text = _text.Get()) text->SetColor(_textColorSource);
  // Back in the pool first: the pool reparents keeping world values, which would carry the
  // world canvas's scale into the element's own.
  PoolController::Return(ReturnPool(), this->gameObject());
  this->transform().SetLocalScale(_scaleSourcePosition);
  this->transform().SetEulerAngles(_rotationSourcePosition);
}

// The member templates are defined in this source file, so each base needs its instantiation here;
// a third base would need its own line.
template class WorldUIChoreographer<PooledImageAndTextAnimator>;
template class WorldUIChoreographer<PooledObjectAnimator>;

void PoolWorldUIImageAndTextAnimator::StartAnimation(std::string_view textContent) {
  // Begin makes the same check, but too late for the text, which would change in the middle of a
  // display. Without a label the choreography still plays.
  if (Animating()) return;
  if (engine::Text* text = Label()) text->SetText(textContent);
  Begin();
}

// The return pool is read when the choreography stops, so a SetReturnPoolType call still counts
// while it runs.
void PoolWorldUIObjectAnimator::StartAnimation() {
  Begin();
}

}  // namespace game
