#pragma once
// Handles to running tweens and sequences. A handle is a slot index plus a generation, so a
// handle to a tween that finished or was killed is inert: every call on it does nothing and
// the queries answer "not active". Handles are small values; copy them freely.
//
// Options are set right after creation, in the same statement or before the next frame:
//   Tweens::Scale(t, {1, 1, 1}, 0.14f).SetEase(Ease::OutBack).SetUpdate(true).OnComplete(f);
// A tween starts (reads its start value) on its first update after its delay, so a tween
// created now starts from wherever its target is when it begins to move.
//
// A tween put into a sequence belongs to the sequence: Kill, Pause, Play, SetDelay,
// SetLoops and SetUpdate on its own handle are ignored; control the sequence instead.
#include <cstdint>
#include <functional>

#include "engine/tween/ease.h"

namespace engine {

class Object;

// Restart: every loop plays from the start. Yoyo: every other loop plays backwards.
// Incremental: every loop continues from where the last ended (value tweens only; a
// sequence treats it as Restart).
enum class LoopType : std::uint8_t { Restart, Yoyo, Incremental };

// Fast: angles take the shortest way to the target (at most 180° per axis).
// FastBeyond360: angles go from the start to the target literally, so -360 is a full turn.
// In both modes the start angle is first brought into [0, 360).
enum class RotateMode : std::uint8_t { Fast, FastBeyond360 };

// Tweens ease with OutQuad unless told otherwise; sequences (as a whole), punches and shakes
// run linearly.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

struct TweenId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 = never valid
  constexpr bool operator==(const TweenId&) const = default;
};

namespace tween_detail {
void SetEase(TweenId id, Ease ease, const EaseParams& params);
void SetEaseShape(TweenId id, Ease ease, float value, bool amplitudeAndPeriod, float period);
void SetDelay(TweenId id, float seconds);
void SetLoops(TweenId id, int loops, LoopType type);
void SetUpdate(TweenId id, bool independentUpdate);
void SetRelative(TweenId id, bool relative);
void SetBlendable(TweenId id, bool blendable);
void From(TweenId id, bool relative);
void SetTarget(TweenId id, const Object* target);
void OnComplete(TweenId id, std::function<void()> fn);
void OnUpdate(TweenId id, std::function<void()> fn);
void Kill(TweenId id, bool complete);
void SetPaused(TweenId id, bool paused);
bool IsActive(TweenId id);
bool IsPlaying(TweenId id);
float Elapsed(TweenId id);
float Duration(TweenId id);
}  // namespace tween_detail

template <class Self>
class BasicTween {
 public:
  TweenId Id() const { return id_; }

  Self& SetEase(Ease ease) {
    tween_detail::SetEase(id_, ease, {});
    return self();
  }
  // The Back overshoot, or the Elastic amplitude.
  Self& SetEase(Ease ease, float overshootOrAmplitude) {
    tween_detail::SetEaseShape(id_, ease, overshootOrAmplitude, false, 0.f);
    return self();
  }
  // Elastic amplitude and period.
  Self& SetEase(Ease ease, float amplitude, float period) {
    tween_detail::SetEaseShape(id_, ease, amplitude, true, period);
    return self();
  }
  // Seconds (in the tween's own time, scaled or real) before it starts.
  Self& SetDelay(float seconds) {
    tween_detail::SetDelay(id_, seconds);
    return self();
  }
  // loops: how many times to play, -1 = for ever (inside a sequence: once).
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    tween_detail::SetLoops(id_, loops, type);
    return self();
  }
  // true: advance by real time, so it keeps running at time scale 0 (screens, pause menus).
  Self& SetUpdate(bool independentUpdate) {
    tween_detail::SetUpdate(id_, independentUpdate);
    return self();
  }
  // The end value is an offset from the start value.
  Self& SetRelative(bool relative = true) {
    tween_detail::SetRelative(id_, relative);
    return self();
  }
  // Several blendable tweens of one value add their changes instead of overwriting each other
  // (each moves the value by its own offset). Implies nothing about relativity: an absolute
  // blendable tween moves by end - start.
  Self& SetBlendable(bool blendable = true) {
    tween_detail::SetBlendable(id_, blendable);
    return self();
  }
  // Turns the tween around: the value jumps to the given value now and tweens back to the
  // value it had. With `relative` the given value is an offset from the current one.
  Self& From(bool relative = false) {
    tween_detail::From(id_, relative);
    return self();
  }
  // The tween dies with its target (silently, no completion) and is found by
  // Tweens::Kill(target). Shortcuts on transforms and components set it themselves.
  Self& SetTarget(const Object* target) {
    tween_detail::SetTarget(id_, target);
    return self();
  }
  // Called once when the tween completes (not when it is killed without completing, and not
  // when its target dies). Inside a sequence: each time the sequence plays it to its end.
  Self& OnComplete(std::function<void()> fn) {
    tween_detail::OnComplete(id_, std::move(fn));
    return self();
  }
  // Called after every update that moved the tween.
  Self& OnUpdate(std::function<void()> fn) {
    tween_detail::OnUpdate(id_, std::move(fn));
    return self();
  }

  // With `complete` the tween first jumps to its end (an endless one to the end of its
  // current loop) and calls OnComplete. From inside the tween's own callbacks a kill never
  // completes.
  void Kill(bool complete = false) const { tween_detail::Kill(id_, complete); }
  void Pause() const { tween_detail::SetPaused(id_, true); }
  void Play() const { tween_detail::SetPaused(id_, false); }

  bool IsActive() const { return tween_detail::IsActive(id_); }
  // Active and not paused (also while waiting out its delay).
  bool IsPlaying() const { return tween_detail::IsPlaying(id_); }
  // Seconds played, loops included, delay excluded.
  float Elapsed() const { return tween_detail::Elapsed(id_); }
  // Length of one loop (of a sequence: of everything in it).
  float Duration() const { return tween_detail::Duration(id_); }

  bool operator==(const BasicTween& o) const { return id_ == o.id_; }

 protected:
  BasicTween() = default;
  explicit BasicTween(TweenId id) : id_(id) {}
  TweenId id_{};

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public BasicTween<Tween> {
 public:
  Tween() = default;
  explicit Tween(TweenId id) : BasicTween(id) {}
};

// A timeline of tweens, pauses and callbacks. Build it in the statement that creates it;
// once it has played its first frame it takes no more items (they are refused with a
// warning and play on their own). Items added must be fresh top-level tweens.
class Sequence : public BasicTween<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(TweenId id) : BasicTween(id) {}

  // At the end of everything so far.
  Sequence& Append(const Tween& t) { return Add(t.Id(), Place::Append, 0.f); }
  Sequence& Append(const Sequence& s) { return Add(s.Id(), Place::Append, 0.f); }
  // Together with the item added last by Append, Join or Insert.
  Sequence& Join(const Tween& t) { return Add(t.Id(), Place::Join, 0.f); }
  Sequence& Join(const Sequence& s) { return Add(s.Id(), Place::Join, 0.f); }
  // At a time from the start of the sequence.
  Sequence& Insert(float atTime, const Tween& t) { return Add(t.Id(), Place::Insert, atTime); }
  Sequence& Insert(float atTime, const Sequence& s) { return Add(s.Id(), Place::Insert, atTime); }
  Sequence& AppendInterval(float seconds);
  // Pushes everything added so far later by `seconds`.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atTime, std::function<void()> fn);

  operator Tween() const { return Tween(id_); }  // NOLINT: a sequence is a tween

 private:
  enum class Place { Append, Join, Insert };
  Sequence& Add(TweenId child, Place place, float atTime);
};

}  // namespace engine
