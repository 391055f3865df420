/*
 * Forwards tween and sequence handles to the runtime's TweenSystem, and builds the ready-made
 * tweens for a Transform. A transform tween pairs a getter and a setter on one property, hands
 * them to the generic To, Rotate, Punch or Shake, and then takes the transform's game object as
 * its target. Handles carry an id and no pointer, so the system is looked up again on each call.
 * Without a system, setters do nothing and queries return false or 0.
 */
#include "engine/tween/tweens.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

// --- handles --------------------------------------------------------------------------

namespace tween_detail {

// The static flag limits the log to one message per process, even if a runtime with a system comes
// and goes in between. The option calls below use TweenSystem::Current() instead, so a missing
// system is not logged there.
TweenSystem* System() {
  TweenSystem* sys = TweenSystem::Current();
  static bool warned = false;
  if (!sys && !warned) {
    warned = true;
    LogError("Tweens need a TweenSystem on the runtime; the tween was ignored.");
  }
  return sys;
}

namespace {
bool IsElastic(Ease e) {
  return e == Ease::InElastic || e == Ease::OutElastic || e == Ease::InOutElastic;
}
}  // namespace

void SetEase(TweenId id, Ease ease, const EaseParams& params) {
  if (auto* s = TweenSystem::Current()) s->SetEase(id, ease, params);
}
// Decides which ease parameter the single number `value` means. For OutElastic, value 1.5 with
// period 0.3 sets amplitude 1.5 and period 0.3; for a non-elastic ease without amplitudeAndPeriod,
// 1.5 becomes the overshoot and period is dropped. Fields not set here keep the EaseParams
// defaults.
void SetEaseShape(TweenId id, Ease ease, float value, bool amplitudeAndPeriod, float period) {
  EaseParams p;
  if (amplitudeAndPeriod || IsElastic(ease)) {
    p.amplitude = value;
    p.period = period;
  } else {
    p.overshoot = value;
  }
  SetEase(id, ease, p);
}
void SetDelay(TweenId id, float seconds) {
  if (auto* s = TweenSystem::Current()) s->SetDelay(id, seconds);
}
void SetLoops(TweenId id, int loops, LoopType type) {
  if (auto* s = TweenSystem::Current()) s->SetLoops(id, loops, type);
}
void SetUpdate(TweenId id, bool independentUpdate) {
  if (auto* s = TweenSystem::Current()) s->SetUpdate(id, independentUpdate);
}
void SetRelative(TweenId id, bool relative) {
  if (auto* s = TweenSystem::Current()) s->SetRelative(id, relative);
}
void SetBlendable(TweenId id, bool blendable) {
  if (auto* s = TweenSystem::Current()) s->SetBlendable(id, blendable);
}
void From(TweenId id, bool relative) {
  if (auto* s = TweenSystem::Current()) s->From(id, relative);
}
void SetTarget(TweenId id, const Object* target) {
  if (auto* s = TweenSystem::Current()) s->SetTarget(id, target);
}
// `fn` is moved into the system; with no system it is destroyed without being called.
void OnComplete(TweenId id, std::function<void()> fn) {
  if (auto* s = TweenSystem::Current()) s->OnComplete(id, std::move(fn));
}
void OnUpdate(TweenId id, std::function<void()> fn) {
  if (auto* s = TweenSystem::Current()) s->OnUpdate(id, std::move(fn));
}
void Kill(TweenId id, bool complete) {
  if (auto* s = TweenSystem::Current()) s->Kill(id, complete);
}
void SetPaused(TweenId id, bool paused) {
  if (auto* s = TweenSystem::Current()) s->SetPaused(id, paused);
}
bool IsActive(TweenId id) {
  auto* s = TweenSystem::Current();
  return s && s->IsActive(id);
}
bool IsPlaying(TweenId id) {
  auto* s = TweenSystem::Current();
  return s && s->IsPlaying(id);
}
// A result of 0 can also mean there is no system, so use IsActive to tell that from a tween that
// has just begun.
float Elapsed(TweenId id) {
  auto* s = TweenSystem::Current();
  return s ? s->Elapsed(id) : 0.f;
}
float Duration(TweenId id) {
  auto* s = TweenSystem::Current();
  return s ? s->Duration(id) : 0.f;
}

}  // namespace tween_detail

// The place travels as a plain int, so the values of Place must stay in step with what
// TweenSystem::SequenceAdd expects.
Sequence& Sequence::Add(TweenId child, Place place, float atTime) {
  if (auto* s = TweenSystem::Current()) s->SequenceAdd(id_, child, static_cast<int>(place), atTime);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* s = TweenSystem::Current()) s->SequenceInterval(id_, seconds, false);
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  if (auto* s = TweenSystem::Current()) s->SequenceInterval(id_, seconds, true);
  return *this;
}
// The flag runs opposite to the one for intervals: here true means append, while SequenceInterval
// takes true for prepend.
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto* s = TweenSystem::Current()) s->SequenceCallback(id_, 0.f, true, std::move(fn));
  return *this;
}
Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
  if (auto* s = TweenSystem::Current()) s->SequenceCallback(id_, atTime, false, std::move(fn));
  return *this;
}

// --- transforms -----------------------------------------------------------------------

// Each accessor captures only the transform's address, which fits std::function's own
// buffer; the tween's target keeps it from outliving the object.

Tween Tweens::Move(Transform& t, Vec3 end, float duration) {
  // The target is the game object, not the transform, so Kill and IsTweening find this tween only
  // when given the game object.
  Transform* p = &t;
  return To([p] { return p->Position(); }, [p](Vec3 v) { p->SetPosition(v); }, end, duration)
      .SetTarget(t.gameObject());
}

Tween Tweens::LocalMove(Transform& t, Vec3 end, float duration) {
  Transform* p = &t;
  return To([p] { return p->LocalPosition(); }, [p](Vec3 v) { p->SetLocalPosition(v); }, end,
            duration)
      .SetTarget(t.gameObject());
}

Tween Tweens::Scale(Transform& t, Vec3 end, float duration) {
  Transform* p = &t;
  return To([p] { return p->LocalScale(); }, [p](Vec3 v) { p->SetLocalScale(v); }, end, duration)
      .SetTarget(t.gameObject());
}

Tween Tweens::Scale(Transform& t, float end, float duration) {
  // Sets z as well: an end of 2 scales to {2, 2, 2}.
  return Scale(t, Vec3{end, end, end}, duration);
}

Tween Tweens::Rotate(Transform& t, float z, float duration, RotateMode mode) {
  Transform* p = &t;
  // The lambdas select the accessor overload of Rotate, so this does not call itself. Going
  // through Rotate rather than To is what lets `mode` decide how the angle turns.
  return Rotate([p] { return p->Rotation(); }, [p](float v) { p->SetRotation(v); }, z, duration,
                mode)
      .SetTarget(t.gameObject());
}

Tween Tweens::LocalRotate(Transform& t, float z, float duration, RotateMode mode) {
  Transform* p = &t;
  return Rotate([p] { return p->LocalRotation(); }, [p](float v) { p->SetLocalRotation(v); }, z,
                duration, mode)
      .SetTarget(t.gameObject());
}

Tween Tweens::RotateEuler(Transform& t, Vec3 euler, float duration, RotateMode mode) {
  Transform* p = &t;
  return Rotate([p] { return p->EulerAngles(); }, [p](Vec3 v) { p->SetEulerAngles(v); }, euler,
                duration, mode)
      .SetTarget(t.gameObject());
}

Tween Tweens::LocalRotateEuler(Transform& t, Vec3 euler, float duration, RotateMode mode) {
  Transform* p = &t;
  return Rotate([p] { return p->LocalEulerAngles(); }, [p](Vec3 v) { p->SetLocalEulerAngles(v); },
                euler, duration, mode)
      .SetTarget(t.gameObject());
}

Tween Tweens::BlendableMoveBy(Transform& t, Vec3 by, float duration) {
  // `by` goes in as Move's end value, and SetRelative makes it an offset: from {5, 0, 0}, a `by`
  // of {1, 0, 0} leads to {6, 0, 0} instead of {1, 0, 0}. SetBlendable lets such moves add up on
  // one transform rather than the newer overwriting the older.
  return Move(t, by, duration).SetRelative().SetBlendable();
}

Tween Tweens::BlendableLocalMoveBy(Transform& t, Vec3 by, float duration) {
  return LocalMove(t, by, duration).SetRelative().SetBlendable();
}

Tween Tweens::BlendableScaleBy(Transform& t, Vec3 by, float duration) {
  // The offset is added, not multiplied: `by` 0.5 on an axis scaled 2 gives 2.5, not 1.
  return Scale(t, by, duration).SetRelative().SetBlendable();
}

Tween Tweens::PunchPosition(Transform& t, Vec3 direction, float duration, int vibrato,
                            float elasticity) {
  Transform* p = &t;
  // Works in local space, so a parent that moves during the punch still carries the object along.
  return Punch([p] { return p->LocalPosition(); }, [p](Vec3 v) { p->SetLocalPosition(v); },
               direction, duration, vibrato, elasticity)
      .SetTarget(t.gameObject());
}

Tween Tweens::PunchScale(Transform& t, Vec3 direction, float duration, int vibrato,
                         float elasticity) {
  Transform* p = &t;
  return Punch([p] { return p->LocalScale(); }, [p](Vec3 v) { p->SetLocalScale(v); }, direction,
               duration, vibrato, elasticity)
      .SetTarget(t.gameObject());
}

Tween Tweens::PunchRotation(Transform& t, Vec3 direction, float duration, int vibrato,
                            float elasticity) {
  Transform* p = &t;
  // Punches the three Euler angles as plain numbers, in degrees, so no RotateMode applies.
  return Punch([p] { return p->LocalEulerAngles(); }, [p](Vec3 v) { p->SetLocalEulerAngles(v); },
               direction, duration, vibrato, elasticity)
      .SetTarget(t.gameObject());
}

Tween Tweens::ShakePosition(Transform& t, float duration, float strength, int vibrato,
                            float randomness, bool fadeOut) {
  // Zero strength on z keeps the depth still: 0.5 becomes {0.5, 0.5, 0}. Use the Vec3 overload to
  // shake z too.
  return ShakePosition(t, duration, Vec3{strength, strength, 0.f}, vibrato, randomness, fadeOut);
}

Tween Tweens::ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato,
                            float randomness, bool fadeOut) {
  Transform* p = &t;
  return Shake([p] { return p->LocalPosition(); }, [p](Vec3 v) { p->SetLocalPosition(v); },
               duration, strength, vibrato, randomness, fadeOut)
      .SetTarget(t.gameObject());
}

Tween Tweens::ShakeScale(Transform& t, float duration, Vec3 strength, int vibrato, float randomness,
                         bool fadeOut) {
  Transform* p = &t;
  return Shake([p] { return p->LocalScale(); }, [p](Vec3 v) { p->SetLocalScale(v); }, duration,
               strength, vibrato, randomness, fadeOut)
      .SetTarget(t.gameObject());
}

Tween Tweens::ShakeRotation(Transform& t, float duration, float strength, int vibrato,
                            float randomness, bool fadeOut) {
  // Shakes a single angle, so `strength` is one float in degrees and x and y tilt are left out.
  Transform* p = &t;
  return Shake([p] { return p->LocalRotation(); }, [p](float v) { p->SetLocalRotation(v); },
               duration, strength, vibrato, randomness, fadeOut)
      .SetTarget(t.gameObject());
}

// --- sequences and kills --------------------------------------------------------------

engine::Sequence Tweens::Sequence() {
  // Goes through System() so that a missing system is logged. The empty handle returned then can
  // still be chained. The engine:: prefix is needed because Sequence alone names this method here.
  TweenSystem* sys = tween_detail::System();
  return sys ? engine::Sequence(sys->CreateSequence()) : engine::Sequence();
}

engine::Sequence Tweens::DelayedCall(float seconds, std::function<void()> fn) {
  // The interval must be appended before the callback, which lands at the sequence's current end:
  // with 2 seconds the wait fills 0 to 2 and `fn` runs at 2. No target is set, so Kill on an
  // object does not cancel the call; keep the returned handle for that, and make sure what `fn`
  // captures lives long enough.
  engine::Sequence s = Sequence();
  s.AppendInterval(seconds).AppendCallback(std::move(fn));
  return s;
}

// The count includes tweens nested in sequences; `complete` affects the top-level ones.
int Tweens::Kill(const Object* target, bool complete) {
  auto* s = TweenSystem::Current();
  return s ? s->KillTweensOf(target, complete) : 0;
}

int Tweens::KillAll(bool complete) {
  auto* s = TweenSystem::Current();
  return s ? s->KillAll(complete) : 0;
}

bool Tweens::IsTweening(const Object* target) {
  auto* s = TweenSystem::Current();
  return s && s->IsTweening(target);
}

}  // namespace engine
