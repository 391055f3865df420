#pragma once
// Ease curves: pure functions of normalised time t in [0, 1] that map 0 to 0 and 1 to 1
// exactly. Back overshoots and Elastic oscillates past the ends in between; the rest stay
// inside [0, 1]. Each family comes in In (slow start), Out (slow end) and InOut.
#include <cstdint>

namespace engine {

enum class Ease : std::uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// How far Back eases swing past their ends (about 10% for the default).
inline constexpr float kDefaultOvershoot = 1.70158f;
// Elastic: amplitude 1 and a period of 0.3 (0.45 for InOut) when none is given (period 0).
inline constexpr float kDefaultAmplitude = 1.f;

namespace ease {
float Linear(float t);
float InSine(float t);
float OutSine(float t);
float InOutSine(float t);
float InQuad(float t);
float OutQuad(float t);
float InOutQuad(float t);
float InCubic(float t);
float OutCubic(float t);
float InOutCubic(float t);
float InQuart(float t);
float OutQuart(float t);
float InOutQuart(float t);
float InQuint(float t);
float OutQuint(float t);
float InOutQuint(float t);
float InExpo(float t);
float OutExpo(float t);
float InOutExpo(float t);
float InCirc(float t);
float OutCirc(float t);
float InOutCirc(float t);
float InBack(float t, float overshoot = kDefaultOvershoot);
float OutBack(float t, float overshoot = kDefaultOvershoot);
float InOutBack(float t, float overshoot = kDefaultOvershoot);
// An amplitude below 1 is taken as 1 (a smaller swing would not reach the end value).
float InElastic(float t, float amplitude = kDefaultAmplitude, float period = 0.f);
float OutElastic(float t, float amplitude = kDefaultAmplitude, float period = 0.f);
float InOutElastic(float t, float amplitude = kDefaultAmplitude, float period = 0.f);
float InBounce(float t);
float OutBounce(float t);
float InOutBounce(float t);
}  // namespace ease

// Shape settings of the eases that have them; the others ignore these.
struct EaseParams {
  float overshoot = kDefaultOvershoot;  // Back
  float amplitude = kDefaultAmplitude;  // Elastic
  float period = 0.f;                   // Elastic; 0 = the default
};

// t is clamped to [0, 1].
float Evaluate(Ease ease, float t, const EaseParams& params = {});

// "OutBack" → Ease::OutBack, for data files. Unknown names give `fallback`.
Ease EaseFromName(const char* name, Ease fallback = Ease::Linear);
const char* EaseName(Ease ease);

}  // namespace engine
