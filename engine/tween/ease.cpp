// Ease curves, written from their definitions (powers, sine and circle arcs, exponential
// and elastic decays, the bounce parabolas). Each family's In is the curve itself, Out is its
// mirror image 1 - In(1 - t), and InOut runs In at double speed for the first half and Out
// for the second.
#include "engine/tween/ease.h"

#include <cmath>
#include <cstring>

#include "engine/core/math.h"

namespace engine {
namespace ease {
namespace {

constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.f;

float Pow(float t, int p) {
  float r = t;
  for (int i = 1; i < p; ++i) r *= t;
  return r;
}
float InPow(float t, int p) {
  return Pow(t, p);
}
float OutPow(float t, int p) {
  return 1.f - Pow(1.f - t, p);
}
float InOutPow(float t, int p) {
  return t < 0.5f ? 0.5f * Pow(2.f * t, p) : 1.f - 0.5f * Pow(2.f - 2.f * t, p);
}

// Exponential in: 2^(10(t - 1)), pinned to 0 at t = 0 (it is 2^-10 there).
float ExpoIn(float t) {
  return t <= 0.f ? 0.f : std::exp2(10.f * (t - 1.f));
}

float CircIn(float t) {
  return 1.f - std::sqrt(std::max(0.f, 1.f - t * t));
}

// Back: the cubic (s + 1) t^3 - s t^2 dips below 0 before it rises to 1.
float BackIn(float t, float s) {
  return t * t * ((s + 1.f) * t - s);
}

// Elastic in: a sine of the given period growing exponentially towards t = 1. The phase
// shift makes the sine pass through -1/a at t = 1, so the curve lands exactly on 1 there.
float ElasticIn(float t, float a, float p) {
  if (a < 1.f) a = 1.f;
  const float shift = p / kTwoPi * std::asin(1.f / a);
  const float u = t - 1.f;
  return -(a * std::exp2(10.f * u) * std::sin((u - shift) * kTwoPi / p));
}

// Bounce out: four parabolic arcs, each a quarter as high as the one before.
float BounceOut(float t) {
  constexpr float k = 7.5625f;  // makes the first arc reach 1 at t = 1 / 2.75
  constexpr float d = 2.75f;
  if (t < 1.f / d) return k * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}

}  // namespace

float Linear(float t) {
  return t;
}

float InSine(float t) {
  return 1.f - std::cos(t * kHalfPi);
}
float OutSine(float t) {
  return std::sin(t * kHalfPi);
}
float InOutSine(float t) {
  return 0.5f * (1.f - std::cos(kPi * t));
}

float InQuad(float t) {
  return InPow(t, 2);
}
float OutQuad(float t) {
  return OutPow(t, 2);
}
float InOutQuad(float t) {
  return InOutPow(t, 2);
}
float InCubic(float t) {
  return InPow(t, 3);
}
float OutCubic(float t) {
  return OutPow(t, 3);
}
float InOutCubic(float t) {
  return InOutPow(t, 3);
}
float InQuart(float t) {
  return InPow(t, 4);
}
float OutQuart(float t) {
  return OutPow(t, 4);
}
float InOutQuart(float t) {
  return InOutPow(t, 4);
}
float InQuint(float t) {
  return InPow(t, 5);
}
float OutQuint(float t) {
  return OutPow(t, 5);
}
float InOutQuint(float t) {
  return InOutPow(t, 5);
}

float InExpo(float t) {
  return t >= 1.f ? 1.f : ExpoIn(t);
}
float OutExpo(float t) {
  return t <= 0.f ? 0.f : t >= 1.f ? 1.f : 1.f - ExpoIn(1.f - t);
}
float InOutExpo(float t) {
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  return t < 0.5f ? 0.5f * ExpoIn(2.f * t) : 1.f - 0.5f * ExpoIn(2.f - 2.f * t);
}

float InCirc(float t) {
  return CircIn(t);
}
float OutCirc(float t) {
  return 1.f - CircIn(1.f - t);
}
float InOutCirc(float t) {
  return t < 0.5f ? 0.5f * CircIn(2.f * t) : 1.f - 0.5f * CircIn(2.f - 2.f * t);
}

float InBack(float t, float s) {
  return t >= 1.f ? 1.f : BackIn(t, s);
}
float OutBack(float t, float s) {
  return t <= 0.f ? 0.f : 1.f - BackIn(1.f - t, s);
}
float InOutBack(float t, float s) {
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  // Each half covers half the distance, so the overshoot is widened to look the same.
  const float s2 = s * 1.525f;
  return t < 0.5f ? 0.5f * BackIn(2.f * t, s2) : 1.f - 0.5f * BackIn(2.f - 2.f * t, s2);
}

float InElastic(float t, float a, float p) {
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  return ElasticIn(t, a, p > 0.f ? p : 0.3f);
}
float OutElastic(float t, float a, float p) {
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  return 1.f - ElasticIn(1.f - t, a, p > 0.f ? p : 0.3f);
}
float InOutElastic(float t, float a, float p) {
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  // Each half is an Elastic of its own, so the period counts in half-curve time.
  const float period = p > 0.f ? p : 0.45f;
  return t < 0.5f ? 0.5f * ElasticIn(2.f * t, a, period)
                  : 1.f - 0.5f * ElasticIn(2.f - 2.f * t, a, period);
}

float InBounce(float t) {
  return t >= 1.f ? 1.f : 1.f - BounceOut(1.f - t);
}
float OutBounce(float t) {
  return t >= 1.f ? 1.f : BounceOut(t);
}
float InOutBounce(float t) {
  if (t >= 1.f) return 1.f;
  return t < 0.5f ? 0.5f * (1.f - BounceOut(1.f - 2.f * t))
                  : 0.5f + 0.5f * BounceOut(2.f * t - 1.f);
}

}  // namespace ease

float Evaluate(Ease e, float t, const EaseParams& p) {
  if (!(t > 0.f)) return 0.f;  // also NaN
  if (t >= 1.f) return 1.f;
  using namespace ease;
  switch (e) {
    case Ease::Linear:
      return Linear(t);
    case Ease::InSine:
      return InSine(t);
    case Ease::OutSine:
      return OutSine(t);
    case Ease::InOutSine:
      return InOutSine(t);
    case Ease::InQuad:
      return InQuad(t);
    case Ease::OutQuad:
      return OutQuad(t);
    case Ease::InOutQuad:
      return InOutQuad(t);
    case Ease::InCubic:
      return InCubic(t);
    case Ease::OutCubic:
      return OutCubic(t);
    case Ease::InOutCubic:
      return InOutCubic(t);
    case Ease::InQuart:
      return InQuart(t);
    case Ease::OutQuart:
      return OutQuart(t);
    case Ease::InOutQuart:
      return InOutQuart(t);
    case Ease::InQuint:
      return InQuint(t);
    case Ease::OutQuint:
      return OutQuint(t);
    case Ease::InOutQuint:
      return InOutQuint(t);
    case Ease::InExpo:
      return InExpo(t);
    case Ease::OutExpo:
      return OutExpo(t);
    case Ease::InOutExpo:
      return InOutExpo(t);
    case Ease::InCirc:
      return InCirc(t);
    case Ease::OutCirc:
      return OutCirc(t);
    case Ease::InOutCirc:
      return InOutCirc(t);
    case Ease::InBack:
      return InBack(t, p.overshoot);
    case Ease::OutBack:
      return OutBack(t, p.overshoot);
    case Ease::InOutBack:
      return InOutBack(t, p.overshoot);
    case Ease::InElastic:
      return InElastic(t, p.amplitude, p.period);
    case Ease::OutElastic:
      return OutElastic(t, p.amplitude, p.period);
    case Ease::InOutElastic:
      return InOutElastic(t, p.amplitude, p.period);
    case Ease::InBounce:
      return InBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return InOutBounce(t);
  }
  return t;
}

namespace {
constexpr const char* kNames[kEaseCount] = {
    "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce"};
}  // namespace

const char* EaseName(Ease e) {
  const int i = static_cast<int>(e);
  return i >= 0 && i < kEaseCount ? kNames[i] : "Linear";
}

Ease EaseFromName(const char* name, Ease fallback) {
  if (!name) return fallback;
  for (int i = 0; i < kEaseCount; ++i)
    if (std::strcmp(kNames[i], name) == 0) return static_cast<Ease>(i);
  return fallback;
}

}  // namespace engine
