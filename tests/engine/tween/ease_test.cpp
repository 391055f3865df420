#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

Ease EaseAt(int i) {
  return static_cast<Ease>(i);
}

TEST(EaseTest, EveryEaseIsExactAtBothEndsAndClampsOutsideThem) {
  for (int i = 0; i < kEaseCount; ++i) {
    SCOPED_TRACE(EaseName(EaseAt(i)));
    EXPECT_EQ(Evaluate(EaseAt(i), 0.f), 0.f);
    EXPECT_EQ(Evaluate(EaseAt(i), 1.f), 1.f);
    EXPECT_EQ(Evaluate(EaseAt(i), -0.5f), 0.f);
    EXPECT_EQ(Evaluate(EaseAt(i), 3.f), 1.f);
    EXPECT_EQ(Evaluate(EaseAt(i), NAN), 0.f);
  }
}

// A piece with a wrong constant (a bounce arc, the join of an InOut's halves, an endpoint
// special case) shows up as a jump between neighbouring samples.
TEST(EaseTest, EveryEaseIsContinuous) {
  constexpr int kSteps = 40000;  // fine enough for the steep end of Circ
  for (int i = 0; i < kEaseCount; ++i) {
    SCOPED_TRACE(EaseName(EaseAt(i)));
    float prev = Evaluate(EaseAt(i), 0.f);
    float worst = 0.f;
    for (int k = 1; k <= kSteps; ++k) {
      const float v = Evaluate(EaseAt(i), static_cast<float>(k) / kSteps);
      worst = std::max(worst, std::fabs(v - prev));
      prev = v;
    }
    EXPECT_LT(worst, 0.01f);
  }
}

// Out is In mirrored through the centre: Out(t) = 1 - In(1 - t); InOut is symmetric the same
// way about t = 0.5.
TEST(EaseTest, OutMirrorsInAndInOutIsPointSymmetric) {
  const Ease in[] = {Ease::InSine, Ease::InQuad, Ease::InCubic, Ease::InQuart,   Ease::InQuint,
                     Ease::InExpo, Ease::InCirc, Ease::InBack,  Ease::InElastic, Ease::InBounce};
  for (Ease e : in) {
    const Ease out = static_cast<Ease>(static_cast<int>(e) + 1);
    const Ease inOut = static_cast<Ease>(static_cast<int>(e) + 2);
    SCOPED_TRACE(EaseName(e));
    for (float t : {0.1f, 0.25f, 0.4f, 0.5f, 0.7f, 0.93f}) {
      EXPECT_NEAR(Evaluate(out, t), 1.f - Evaluate(e, 1.f - t), 1e-5f) << t;
      EXPECT_NEAR(Evaluate(inOut, t), 1.f - Evaluate(inOut, 1.f - t), 1e-5f) << t;
    }
    EXPECT_NEAR(Evaluate(inOut, 0.5f), 0.5f, 1e-6f);
  }
}

TEST(EaseTest, KnownValues) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InSine, 0.5f, 1.f - std::sqrt(0.5f)},
      {Ease::InExpo, 0.5f, 1.f / 32.f},
      {Ease::OutExpo, 0.5f, 1.f - 1.f / 32.f},
      {Ease::InCirc, 0.6f, 0.2f},
      {Ease::OutCirc, 0.4f, 0.8f},
      {Ease::OutBounce, 1.f / 2.75f, 1.f},  // the first bounce lands
      {Ease::OutBounce, 2.f / 2.75f, 1.f},
      {Ease::InBack, 0.5f, 0.5f * 0.5f * (2.70158f * 0.5f - 1.70158f)},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(EaseTest, BackOvershootsByItsParameter) {
  // The default swings about 10% past the end, and is still above 1 at t = 0.7.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.05f);
  float peak = 0.f;
  for (int k = 0; k <= 1000; ++k) peak = std::max(peak, Evaluate(Ease::OutBack, k / 1000.f));
  EXPECT_NEAR(peak, 1.1f, 0.01f);
  EXPECT_LT(Evaluate(Ease::InBack, 0.3f), 0.f);

  EaseParams none{.overshoot = 0.f};
  EaseParams big{.overshoot = 4.f};
  EXPECT_LE(Evaluate(Ease::OutBack, 0.7f, none), 1.f);
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f, big), Evaluate(Ease::OutBack, 0.7f));
}

TEST(EaseTest, ElasticSwingsPastTheEndAndHonoursItsShape) {
  float lo = 1.f, hi = 0.f;
  for (int k = 0; k <= 1000; ++k) {
    const float v = Evaluate(Ease::OutElastic, k / 1000.f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GT(hi, 1.2f);
  EXPECT_GE(lo, 0.f);

  // A bigger amplitude swings further; one below 1 behaves as 1; the period moves the swings.
  const float t = 0.1f;
  EaseParams big{.amplitude = 2.f};
  EaseParams small{.amplitude = 0.2f};
  EaseParams slow{.period = 0.9f};
  EXPECT_NE(Evaluate(Ease::OutElastic, t, big), Evaluate(Ease::OutElastic, t));
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutElastic, t, small), Evaluate(Ease::OutElastic, t));
  EXPECT_NE(Evaluate(Ease::OutElastic, t, slow), Evaluate(Ease::OutElastic, t));
}

TEST(EaseTest, NamesRoundTrip) {
  for (int i = 0; i < kEaseCount; ++i) EXPECT_EQ(EaseFromName(EaseName(EaseAt(i))), EaseAt(i));
  EXPECT_EQ(EaseFromName("NoSuchEase", Ease::OutSine), Ease::OutSine);
  EXPECT_EQ(EaseFromName(nullptr), Ease::Linear);
}

}  // namespace
