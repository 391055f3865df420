#pragma once
// The tween facade: create tweens and sequences on the current runtime's TweenSystem.
//
//   Tweens::Move(transform(), {0, 2, 0}, 0.5f).SetEase(Ease::OutBack);
//   Tweens::To([img] { return img->Color(); }, [img](Color c) { img->SetColor(c); },
//              Color{1, 0, 0, 1}, 0.4f).SetTarget(img);
//   engine::Sequence s = Tweens::Sequence();
//   s.Append(Tweens::Scale(t, 1.04f, 0.4f)).Append(Tweens::Scale(t, 1.f, 0.4f)).SetLoops(-1);
//
// Generic forms take a getter returning float, Vec2, Vec3 or Color and a setter taking the
// same type; the value type follows from the getter. They have no target unless given one
// with SetTarget: give one whenever the getter or setter touches an object that can be
// destroyed, so the tween dies with it instead of calling into freed memory. The transform
// shortcuts target the transform's object themselves.
//
// Without a TweenSystem on the runtime every call logs an error once and returns an inert
// handle.
#include <type_traits>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"

namespace engine {

namespace tween_detail {

template <class T>
struct Traits;
template <>
struct Traits<float> {
  static constexpr int kDims = 1;
  static void Write(float v, float* o) { o[0] = v; }
  static float Read(const float* v) { return v[0]; }
};
template <>
struct Traits<Vec2> {
  static constexpr int kDims = 2;
  static void Write(Vec2 v, float* o) { o[0] = v.x, o[1] = v.y; }
  static Vec2 Read(const float* v) { return {v[0], v[1]}; }
};
template <>
struct Traits<Vec3> {
  static constexpr int kDims = 3;
  static void Write(Vec3 v, float* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z; }
  static Vec3 Read(const float* v) { return {v[0], v[1], v[2]}; }
};
template <>
struct Traits<Color> {
  static constexpr int kDims = 4;
  static void Write(Color c, float* o) { o[0] = c.r, o[1] = c.g, o[2] = c.b, o[3] = c.a; }
  static Color Read(const float* v) { return {v[0], v[1], v[2], v[3]}; }
};

template <class G>
using ValueOf = std::remove_cvref_t<std::invoke_result_t<std::decay_t<G>&>>;

// The wrappers hold the caller's callables by value: a lambda capturing a pointer or two
// stays inside std::function's own buffer, so making the tween allocates nothing for it.
template <class T, class G>
TweenSystem::Getter WrapGetter(G&& g) {
  return [g = std::forward<G>(g)](float* out) mutable { Traits<T>::Write(g(), out); };
}
template <class T, class S>
TweenSystem::Setter WrapSetter(S&& s) {
  return [s = std::forward<S>(s)](const float* v) mutable { s(Traits<T>::Read(v)); };
}

TweenSystem* System();  // the current one, or null after logging once

}  // namespace tween_detail

class Tweens {
 public:
  template <class G>
  using ValueOf = tween_detail::ValueOf<G>;

  // --- any value with a getter and a setter ---
  template <class G, class S>
  static Tween To(G&& getter, S&& setter, std::type_identity_t<ValueOf<G>> end, float duration) {
    using T = ValueOf<G>;
    TweenSystem* sys = tween_detail::System();
    if (!sys) return {};
    float v[4];
    tween_detail::Traits<T>::Write(end, v);
    return Tween(sys->CreateValue(
        tween_detail::Traits<T>::kDims, tween_detail::WrapGetter<T>(std::forward<G>(getter)),
        tween_detail::WrapSetter<T>(std::forward<S>(setter)), v, duration));
  }

  // The alpha of a colour property, leaving its r, g, b as they are at each step.
  template <class G, class S>
  static Tween ToAlpha(G&& getColor, S&& setColor, float alpha, float duration) {
    static_assert(std::is_same_v<ValueOf<G>, Color>, "ToAlpha needs a Color getter");
    TweenSystem* sys = tween_detail::System();
    if (!sys) return {};
    auto get = std::decay_t<G>(std::forward<G>(getColor));
    auto set = std::decay_t<S>(std::forward<S>(setColor));
    return Tween(sys->CreateValue(
        1, [get](float* out) mutable { out[0] = get().a; },
        [get, set](const float* v) mutable {
          Color c = get();
          c.a = v[0];
          set(c);
        },
        &alpha, duration));
  }

  // Angles in degrees (a float, or Euler angles as a Vec3).
  template <class G, class S>
  static Tween Rotate(G&& getter, S&& setter, std::type_identity_t<ValueOf<G>> end, float duration,
                      RotateMode mode = RotateMode::Fast) {
    using T = ValueOf<G>;
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vec3>,
                  "angles are a float or Euler angles");
    TweenSystem* sys = tween_detail::System();
    if (!sys) return {};
    float v[4];
    tween_detail::Traits<T>::Write(end, v);
    return Tween(sys->CreateRotation(
        tween_detail::Traits<T>::kDims, tween_detail::WrapGetter<T>(std::forward<G>(getter)),
        tween_detail::WrapSetter<T>(std::forward<S>(setter)), v, duration, mode));
  }

  // Springs out towards value + direction and back, ending exactly where it began.
  template <class G, class S>
  static Tween Punch(G&& getter, S&& setter, std::type_identity_t<ValueOf<G>> direction,
                     float duration, int vibrato = 10, float elasticity = 1.f) {
    using T = ValueOf<G>;
    TweenSystem* sys = tween_detail::System();
    if (!sys) return {};
    float v[4];
    tween_detail::Traits<T>::Write(direction, v);
    return Tween(sys->CreatePunch(
        tween_detail::Traits<T>::kDims, tween_detail::WrapGetter<T>(std::forward<G>(getter)),
        tween_detail::WrapSetter<T>(std::forward<S>(setter)), v, duration, vibrato, elasticity));
  }

  // Jolts around the value, ending exactly where it began. `strength` per component.
  template <class G, class S>
  static Tween Shake(G&& getter, S&& setter, float duration,
                     std::type_identity_t<ValueOf<G>> strength, int vibrato = 10,
                     float randomness = 90.f, bool fadeOut = true) {
    using T = ValueOf<G>;
    TweenSystem* sys = tween_detail::System();
    if (!sys) return {};
    float v[4];
    tween_detail::Traits<T>::Write(strength, v);
    return Tween(sys->CreateShake(tween_detail::Traits<T>::kDims,
                                  tween_detail::WrapGetter<T>(std::forward<G>(getter)),
                                  tween_detail::WrapSetter<T>(std::forward<S>(setter)), v, duration,
                                  vibrato, randomness, fadeOut));
  }

  // --- transforms (each targets the transform's object) ---
  static Tween Move(Transform& t, Vec3 end, float duration);       // world position
  static Tween LocalMove(Transform& t, Vec3 end, float duration);  // local position
  static Tween Scale(Transform& t, Vec3 end, float duration);      // local scale
  static Tween Scale(Transform& t, float end, float duration);     // (end, end, end)
  // World z-angle / local z-angle / world and local Euler angles.
  static Tween Rotate(Transform& t, float z, float duration, RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(Transform& t, float z, float duration,
                           RotateMode mode = RotateMode::Fast);
  static Tween RotateEuler(Transform& t, Vec3 euler, float duration,
                           RotateMode mode = RotateMode::Fast);
  static Tween LocalRotateEuler(Transform& t, Vec3 euler, float duration,
                                RotateMode mode = RotateMode::Fast);
  // Blendable, relative moves: several at once add up.
  static Tween BlendableMoveBy(Transform& t, Vec3 by, float duration);
  static Tween BlendableLocalMoveBy(Transform& t, Vec3 by, float duration);
  static Tween BlendableScaleBy(Transform& t, Vec3 by, float duration);
  // Punches of the local position, local scale and local Euler angles.
  static Tween PunchPosition(Transform& t, Vec3 direction, float duration, int vibrato = 10,
                             float elasticity = 1.f);
  static Tween PunchScale(Transform& t, Vec3 direction, float duration, int vibrato = 10,
                          float elasticity = 1.f);
  static Tween PunchRotation(Transform& t, Vec3 direction, float duration, int vibrato = 10,
                             float elasticity = 1.f);
  // Shakes of the local position (a single strength shakes x and y: depth stays put), the
  // local scale and the local z-angle (strength in degrees).
  static Tween ShakePosition(Transform& t, float duration, float strength, int vibrato = 10,
                             float randomness = 90.f, bool fadeOut = true);
  static Tween ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10,
                             float randomness = 90.f, bool fadeOut = true);
  static Tween ShakeScale(Transform& t, float duration, Vec3 strength, int vibrato = 10,
                          float randomness = 90.f, bool fadeOut = true);
  static Tween ShakeRotation(Transform& t, float duration, float strength, int vibrato = 10,
                             float randomness = 90.f, bool fadeOut = true);

  // --- sequences and timers ---
  static engine::Sequence Sequence();
  // Calls fn after `seconds` (scaled time unless SetUpdate(true) on the result).
  static engine::Sequence DelayedCall(float seconds, std::function<void()> fn);

  // --- by target ---
  // Kills every tween of `target` (see TweenSystem::KillTweensOf). Returns how many.
  static int Kill(const Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(const Object* target);
};

}  // namespace engine
