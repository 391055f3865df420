/*
 * Runs the looping animators frame by frame on a test runtime and checks the animated value at
 * frames worked out from their timings. A test puts a component on an object, configures it,
 * starts it by flag, by call or through the page helpers, and then reads the value from the
 * object. Frame counts add up within a test, so changing one step shifts the checks after it.
 * Animators that share the out-and-back shape go through one table; the others have tests of their
 * own.
 */
#include "game/anim/looping_animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/ease.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/anim/color_animators.h"
#include "game/anim/rect_animators.h"
#include "game/anim/scale_animators.h"
#include "game/anim/waypoint_animators.h"
#include "tests/game/ui/widget_fixture.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;

// Animators that start by themselves start inside a frame, so frame n of the run is n / 60 s
// into the first cycle.
constexpr float kFrame = 1.f / 60.f;

struct AnimatorTest : ::testing::Test {
  test::WidgetFixture f;

  // The 100 x 100 size matters to the size-delta case, whose resting value is this width.
  engine::GameObject* Element(const std::string& name) {
    return f.Rect(name, nullptr, {0, 0}, {100, 100})->gameObject();
  }
  // Runs `frames` frames and returns what `read` sees after them.
  float After(int frames, const std::function<float()>& read) {
    f.runtime.RunFrames(frames);
    return read();
  }
};

// --- members with two legs: to the animation value and back, then the rest -----------------

struct Made {
  // The component belongs to the object it was added to, so neither this pointer nor `read` may be
  // used once that object is destroyed.
  LoopingAnimator* animator;
  std::function<float()> read;  // one channel of the animated value
};

// `source` is the resting value and `target` the value at the end of the first leg. They must
// differ in the channel that `read` returns, because the tolerance is a share of their distance
// and the stop check needs a value away from rest.
struct TwoLegCase {
  const char* member;
  std::function<Made(engine::GameObject*)> make;
  float source, target;
};

// Where a row sets no animation value, its target pins the member's default, such as 1.04 for the
// scale or 35 degrees for the rotation. A resting value other than the default goes onto the
// object before the animator is added.
std::vector<TwoLegCase> TwoLegCases() {
  return {
      {"UIRectScaleAnimator",
       [](engine::GameObject* o) {
         return Made{o->AddComponent<UIRectScaleAnimator>(),
                     [o] { return o->transform().LocalScale().y; }};
       },
       1.f, 1.04f},
      {"TransformScaleAnimator",
       [](engine::GameObject* o) {
         o->transform().SetLocalScale({2.f, 2.f, 1.f});
         auto* a = o->AddComponent<TransformScaleAnimator>();
         a->SetAnimationScale({3.f, 3.f});
         return Made{a, [o] { return o->transform().LocalScale().x; }};
       },
       2.f, 3.f},
      {"UIRectRotationAnimator",
       [](engine::GameObject* o) {
         return Made{o->AddComponent<UIRectRotationAnimator>(),
                     [o] { return o->transform().EulerAngles().z; }};
       },
       0.f, 35.f},
      {"UIRectSizeDeltaAnimator",
       [](engine::GameObject* o) {
         auto* rect = o->GetComponent<engine::RectTransform>();
         return Made{o->AddComponent<UIRectSizeDeltaAnimator>(),
                     [rect] { return rect->SizeDelta().x; }};
       },
       100.f, 0.f},
      {"UIImageColorAnimator",
       [](engine::GameObject* o) {
         auto* image = o->AddComponent<engine::Image>();
         return Made{o->AddComponent<UIImageColorAnimator>(),
                     [image] { return image->GetColor().g; }};
       },
       1.f, 0.f},
      {"UITextAlphaAnimator",
       [](engine::GameObject* o) {
         auto* text = o->AddComponent<engine::Text>();
         return Made{o->AddComponent<UITextAlphaAnimator>(), [text] { return text->GetColor().a; }};
       },
       1.f, 0.5f},
      {"UITextColorAnimator",
       [](engine::GameObject* o) {
         auto* text = o->AddComponent<engine::Text>();
         text->SetColor({0.f, 0.5f, 1.f, 1.f});
         auto* a = o->AddComponent<UITextColorAnimator>();
         // Blue runs the whole way from 1 to 0 here, while green covers half of that and alpha
         // does not move.
         a->SetAnimationColor({1.f, 1.f, 0.f, 1.f});
         return Made{a, [text] { return text->GetColor().b; }};
       },
       1.f, 0.f},
  };
}

// The checks fall at frames 12, 24, 36, 48, 107 and 120 of one run. Frame 120 is 108 + 12, the
// same point of the second cycle as the first check was of the first.
TEST_F(AnimatorTest, TwoLegMembersGoOutAndBackRestAndRepeatEveryCycle) {
  // Defaults: legs of 0.4 s on OutSine, a rest of 1 s, so a cycle every 1.8 s (108 frames).
  const float half = engine::Evaluate(engine::Ease::OutSine, 0.5f);
  for (const TwoLegCase& c : TwoLegCases()) {
    SCOPED_TRACE(c.member);
    engine::GameObject* o = Element(c.member);
    Made m = c.make(o);
    m.animator->SetAnimateOnStart(true);
    EXPECT_FLOAT_EQ(m.animator->CycleWait(), 1.8f);
    // Maps leg progress to a value: for the rotation, halfway out is 35 * 0.707, about 24.7
    // degrees.
    auto at = [&](float u) { return c.source + (c.target - c.source) * u; };
    // A thousandth of the distance, so that a scale moving by 0.04 is held as tightly as a width
    // moving by 100.
    const float tolerance = std::fabs(c.target - c.source) * 1e-3f;

    EXPECT_NEAR(After(12, m.read), at(half), tolerance) << "halfway out";
    EXPECT_NEAR(After(12, m.read), c.target, tolerance) << "out";
    // The way back eases out as well, starting fast from the target, so half its time leaves 1 -
    // 0.707 = 0.293 of the distance.
    EXPECT_NEAR(After(12, m.read), at(1.f - half), tolerance) << "halfway back";
    EXPECT_NEAR(After(12, m.read), c.source, tolerance) << "back";
    EXPECT_NEAR(After(59, m.read), c.source, tolerance) << "resting, one frame before the next";
    EXPECT_NEAR(After(13, m.read), at(half), tolerance) << "the next cycle, halfway out";
    EXPECT_TRUE(m.animator->Animating());

    // Stopped part-way through a leg: at rest at once, and it stays there.
    f.runtime.RunFrames(5);
    // Frame 125 is 17 frames into a 24-frame leg. Without a value away from rest the checks after
    // the stop would prove nothing, hence the assert.
    ASSERT_NE(m.read(), c.source);
    m.animator->StopAnimation();
    EXPECT_EQ(m.read(), c.source);
    EXPECT_FALSE(m.animator->Animating());
    // 200 frames is longer than a 108-frame cycle, so a repeat that survived the stop would have
    // started by now.
    EXPECT_EQ(After(200, m.read), c.source);
    f.runtime.Destroy(o);
  }
}

TEST_F(AnimatorTest, OneCycleWithoutRepeatThenAtRestAndStartableAgain) {
  engine::GameObject* o = Element("Pulse");
  auto* pulse = o->AddComponent<UIRectScaleAnimator>();
  pulse->SetRepeat(false);
  auto scale = [o] { return o->transform().LocalScale().x; };
  pulse->StartAnimation();
  EXPECT_GT(After(24, scale), 1.03f);
  EXPECT_TRUE(pulse->Animating());
  // Frame 110, two past the end of the 108-frame cycle with its rest.
  EXPECT_EQ(After(86, scale), 1.f);
  EXPECT_FALSE(pulse->Animating()) << "done after its one cycle";
  EXPECT_EQ(After(60, scale), 1.f);

  pulse->StartAnimation();
  EXPECT_GT(After(24, scale), 1.03f) << "a finished member starts again";

  // Clearing the flag on a running member ends it after the cycle under way.
  pulse->SetRepeat(true);
  // The animator is still in the cycle started above and would ignore another start, so it is
  // stopped first to make the frame counts begin from zero.
  pulse->StopAnimation();
  pulse->StartAnimation();
  f.runtime.RunFrames(30);
  pulse->SetRepeat(false);
  // Frame 130 would be 22 frames into a second cycle, close to the peak, so a repeat could not
  // pass for rest.
  f.runtime.RunFrames(100);
  EXPECT_FALSE(pulse->Animating());
  EXPECT_EQ(scale(), 1.f);
}

TEST_F(AnimatorTest, StartWhileRunningAndStopBeforeAnyStartAreIgnored) {
  engine::GameObject* o = Element("Pulse");
  auto* pulse = o->AddComponent<UIRectScaleAnimator>();
  // A scale that is not the default shows whether a stop writes back a resting value it never
  // recorded.
  o->transform().SetLocalScale({3.f, 3.f, 3.f});
  pulse->StopAnimation();
  EXPECT_EQ(o->transform().LocalScale().x, 3.f) << "never started: nothing to put back";

  o->transform().SetLocalScale({1.f, 1.f, 1.f});
  pulse->StartAnimation();
  f.runtime.RunFrames(12);
  const float first = o->transform().LocalScale().x;
  pulse->StartAnimation();  // would restart the cycle from its start
  f.runtime.RunFrames(12);
  // 24 frames from the first start is the end of the outward leg. Had the second start taken
  // effect, the scale would be halfway out, at about 1.028.
  EXPECT_NEAR(o->transform().LocalScale().x, 1.04f, 1e-4f);
  EXPECT_GT(first, 1.f);
}

TEST_F(AnimatorTest, StartDelayAndSwitchingTheObjectOffAndOn) {
  engine::GameObject* o = Element("Pulse");
  auto* pulse = o->AddComponent<UIRectScaleAnimator>();
  // Half a second is 30 frames, so the check at 29 is the last one before the move and the one at
  // 41 is 11 frames into the leg.
  pulse->SetStartDelay(0.5f);
  pulse->SetAnimateOnStart(true);
  auto scale = [o] { return o->transform().LocalScale().x; };
  EXPECT_EQ(After(29, scale), 1.f) << "still waiting";
  EXPECT_GT(After(12, scale), 1.02f);

  o->SetActive(false);
  EXPECT_EQ(scale(), 1.f) << "switched off: at rest";
  EXPECT_FALSE(pulse->Animating());
  o->SetActive(true);
  EXPECT_TRUE(pulse->Animating()) << "an animator that runs by itself runs again";
  // 42 frames are the 30 of the delay and 12 of the leg, about 1.028. Without a second delay the
  // scale would be nearly back at 1, so this also shows that the delay runs again.
  EXPECT_GT(After(42, scale), 1.02f);
}

struct PauseCase {
  bool animateOnPause;
  bool moves;
};

TEST_F(AnimatorTest, AtTimeScaleZeroOnlyAnimateOnPauseKeepsGoing) {
  for (PauseCase c : {PauseCase{true, true}, PauseCase{false, false}}) {
    SCOPED_TRACE(c.animateOnPause);
    // Set on every pass, since the previous one ended at normal speed.
    engine::Time::SetTimeScale(0.f);
    engine::GameObject* o = Element("Pulse");
    auto* pulse = o->AddComponent<UIRectScaleAnimator>();
    pulse->SetAnimateOnPause(c.animateOnPause);
    pulse->SetStartDelay(0.25f);
    pulse->SetAnimateOnStart(true);
    auto scale = [o] { return o->transform().LocalScale().x; };
    // Through the delay, a cycle and into the second cycle's first leg.
    EXPECT_EQ(After(15 + 24, scale) > 1.03f, c.moves);
    // Frame 135 in all: 15 of delay, a cycle of 108 and 12 of the next outward leg.
    EXPECT_EQ(After(24 + 60 + 12, scale) > 1.02f, c.moves) << "the waits run in real time too";
    engine::Time::SetTimeScale(1.f);
    if (!c.animateOnPause) {
      // Game time starts to pass here, so the 15 frames of delay come first and 12 of the leg
      // follow.
      EXPECT_GT(After(15 + 12, scale), 1.02f) << "a resumed game resumes it";
    }
    f.runtime.Destroy(o);
    f.runtime.Frame();
  }
}

TEST_F(AnimatorTest, StartAndStopEverythingUnderAPage) {
  engine::GameObject* page = Element("Page");
  engine::GameObject* row = f.Rect("Row", page, {0, 0}, {50, 50})->gameObject();
  // A grandchild of the page, so starting and stopping have to reach below its direct children.
  engine::GameObject* hint = f.Rect("Hint", row, {0, 0}, {20, 20})->gameObject();
  auto* pulse = row->AddComponent<UIRectScaleAnimator>();
  auto* swing = hint->AddComponent<UIRectRotationAnimator>();
  engine::GameObject* off = f.Rect("Off", page, {0, 0}, {20, 20})->gameObject();
  auto* idle = off->AddComponent<UIRectScaleAnimator>();
  off->SetActive(false);

  anim::StartAllUnder(page);
  EXPECT_TRUE(pulse->Animating());
  EXPECT_TRUE(swing->Animating());
  EXPECT_FALSE(idle->Animating()) << "an inactive object cannot run one";
  // 20 frames stop short of the 24-frame leg, leaving both values away from rest for the stop to
  // undo.
  f.runtime.RunFrames(20);
  anim::StopAllUnder(page);
  EXPECT_FALSE(pulse->Animating());
  EXPECT_FALSE(swing->Animating());
  EXPECT_EQ(row->transform().LocalScale(), Vec3(1, 1, 1));
  EXPECT_EQ(hint->transform().EulerAngles(), Vec3(0, 0, 0));
  // A null page is accepted by both calls and does nothing.
  anim::StartAllUnder(nullptr);
  anim::StopAllUnder(nullptr);
}

// --- members with a shape of their own -------------------------------------------------------

// The two beats: four legs on the tween default ease, the member's OutSine bending the
// time of the whole 0.8 s; 1.65 s from cycle to cycle.
float DoubleScaleAt(float t) {
  const float total = 0.8f;
  // The outer ease bends elapsed time before a leg is chosen: at t = 0.4 it gives s = 0.8 * 0.707
  // = 0.566, which is already in the third leg.
  const float s = total * engine::Evaluate(engine::Ease::OutSine, std::min(t, total) / total);
  const float ends[] = {1.f, 1.04f, 1.f, 1.08f, 1.f};
  // At the end s / 0.2 reaches 4, one past the last leg; the cap keeps `ends[leg + 1]` inside the
  // array, and u = 1 then gives the final 1.
  const int leg = std::min(static_cast<int>(s / 0.2f), 3);
  const float u = std::min((s - 0.2f * leg) / 0.2f, 1.f);
  return ends[leg] + (ends[leg + 1] - ends[leg]) * engine::Evaluate(engine::kDefaultEase, u);
}

TEST_F(AnimatorTest, DoubleScaleBeatsTwiceUnderOneEase) {
  engine::GameObject* o = Element("Beat");
  auto* beat = o->AddComponent<UIRectDoubleScaleAnimator>();
  beat->SetAnimateOnStart(true);
  EXPECT_FLOAT_EQ(beat->CycleWait(), 1.65f);
  auto scale = [o] { return o->transform().LocalScale().z; };
  int frame = 0;
  float highest = 0.f;
  for (int step : {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}) {
    frame += step;
    float v = After(step, scale);
    highest = std::max(highest, v);
    EXPECT_NEAR(v, DoubleScaleAt(frame * kFrame), 1e-4f) << "frame " << frame;
  }
  // The second beat peaks at s = 0.6, near frame 26, and the closest sample is frame 25, so the
  // tolerance is wider than for the curve itself.
  EXPECT_NEAR(highest, 1.08f, 0.005f);
  EXPECT_EQ(After(48, scale), 1.f) << "resting through frame 98";
  // The next cycle from frame 100 (float sums of the timings may round it a frame later).
  const float again = After(10, scale);
  // The first beat peaks shortly before frame 8 of its cycle, so by frame 9 the scale is falling.
  // The earlier frame is therefore the upper bound and the later one the lower.
  EXPECT_LE(again, DoubleScaleAt(7 * kFrame) + 1e-4f);
  EXPECT_GE(again, DoubleScaleAt(9 * kFrame) - 1e-4f);
}

TEST_F(AnimatorTest, FullRotationTurnsOnceEveryCycleAtAConstantSpeed) {
  struct Case {
    UIRectFullRotationAnimator::RotateDirectionType direction;
    UIRectFullRotationAnimator::RotateAxisType axis;
    Vec3 quarter;  // a quarter of the turn
  };
  using D = UIRectFullRotationAnimator::RotateDirectionType;
  using A = UIRectFullRotationAnimator::RotateAxisType;
  // Forwards means falling angles. A turn takes 4 s, which makes a quarter one second.
  const Case cases[] = {{D::Forwards, A::Z, {0, 0, -90}},
                        {D::Backwards, A::Z, {0, 0, 90}},
                        {D::Forwards, A::Y, {0, -90, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction) * 10 + static_cast<int>(c.axis));
    engine::GameObject* o = Element("Spinner");
    // A tilted start shows that the turn is added to the resting rotation and that a stop returns
    // to it, not to zero.
    o->transform().SetEulerAngles({0, 0, 30});
    auto* spin = o->AddComponent<UIRectFullRotationAnimator>();
    spin->SetRotateDirection(c.direction);
    spin->SetRotateAxis(c.axis);
    spin->SetAnimateOnStart(true);
    EXPECT_FLOAT_EQ(spin->CycleWait(), 4.f);
    const Vec3 rest{0, 0, 30};
    // Every second a quarter turn, through the end of one cycle and into the next.
    for (int quarter = 1; quarter <= 6; ++quarter) {
      // Six quarters are one and a half turns, so the last two checks belong to the second cycle.
      f.runtime.RunFrames(60);
      Vec3 e = o->transform().EulerAngles();
      Vec3 expect = rest + c.quarter * static_cast<float>(quarter);
      for (int axis = 0; axis < 3; ++axis) {
        float a = axis == 0 ? e.x : axis == 1 ? e.y : e.z;
        float b = axis == 0 ? expect.x : axis == 1 ? expect.y : expect.z;
        // Compares angles modulo a whole turn: 300 read against an expected 30 - 90 = -60 differs
        // by 360, which leaves a remainder of 0.
        EXPECT_NEAR(std::remainder(a - b, 360.f), 0.f, 0.05f) << "second " << quarter;
      }
    }
    spin->StopAnimation();
    EXPECT_EQ(o->transform().EulerAngles(), rest);
    f.runtime.Destroy(o);
  }
}

TEST_F(AnimatorTest, SpriteBlinkFlipsAfterEachLegAndStopsOnItsOwnSprite) {
  engine::GameObject* o = Element("Lamp");
  auto* image = o->AddComponent<engine::Image>();
  image->SetSprite("ui/lamp_off");
  // A colour other than white, so that the last colour check would notice a blink that also
  // touched the tint.
  image->SetColor({0.5f, 0.5f, 0.5f, 1.f});
  auto* blink = o->AddComponent<UIImageSpriteAnimator>();
  blink->SetAnimationSprite("ui/lamp_on");
  blink->SetAnimateOnStart(true);
  auto sprite = [image] { return image->SpriteName(); };
  // The flips are due at frames 24 and 48; the checks at 23, 25 and 49 sit next to them, clear of
  // rounding in the timing.
  f.runtime.RunFrames(23);
  EXPECT_EQ(sprite(), "ui/lamp_off");
  f.runtime.RunFrames(2);
  EXPECT_EQ(sprite(), "ui/lamp_on");
  f.runtime.RunFrames(24);
  EXPECT_EQ(sprite(), "ui/lamp_off");
  // Frame 134, two after the flip due at 108 + 24 = 132.
  f.runtime.RunFrames(59 + 26);
  EXPECT_EQ(sprite(), "ui/lamp_on") << "the next cycle";
  blink->StopAnimation();
  EXPECT_EQ(sprite(), "ui/lamp_off");
  EXPECT_EQ(image->GetColor(), (engine::Color{0.5f, 0.5f, 0.5f, 1.f}));
  // Runs beyond frame 156, where the second flip of the stopped cycle was due.
  f.runtime.RunFrames(30);
  EXPECT_EQ(sprite(), "ui/lamp_off") << "no flip left behind";
}

TEST_F(AnimatorTest, AnchoredWaypointsPauseMoveSwapTheImageAndRepeat) {
  engine::GameObject* o = Element("Hand");
  auto* rect = o->GetComponent<engine::RectTransform>();
  engine::RectTransform* first = f.Rect("Marker 0", nullptr, {100, 0}, {1, 1});
  engine::RectTransform* second = f.Rect("Marker 1", nullptr, {100, 200}, {1, 1});
  auto* icon =
      f.Rect("Icon", nullptr, {0, 0}, {10, 10})->gameObject()->AddComponent<engine::Image>();
  auto* path = o->AddComponent<UIRectAnchoredPositionAnimator>();
  // The first waypoint keeps the default timing, no delay and a move of 1 s. With 0.5 + 2 for the
  // second the cycle is 3.5 s, or 210 frames.
  path->SetWaypoints({{.Position = first},
                      {.Position = second,
                       .DelayUntilStart = 0.5f,
                       .Duration = 2.f,
                       .ChangeImageOnStart = true,
                       .Image = icon,
                       .SpriteOnStart = "ui/hand_down",
                       .ColorOnStart = {1, 0, 0, 1}}});
  path->SetStartDelay(5.f);  // the waypoint members have none
  path->SetAnimateOnStart(true);
  EXPECT_FLOAT_EQ(path->CycleWait(), 3.5f);
  auto pos = [rect] { return rect->AnchoredPosition(); };

  f.runtime.RunFrames(30);
  EXPECT_NEAR(pos().x, 50.f, 0.01f);
  // Frame 89: the first move ended at 60 and the second begins at 90, after its half second of
  // delay.
  f.runtime.RunFrames(30 + 29);
  EXPECT_NEAR(pos().x, 100.f, 0.01f);
  EXPECT_EQ(icon->SpriteName(), "") << "not before the second move begins";
  f.runtime.RunFrames(2);
  EXPECT_EQ(icon->SpriteName(), "ui/hand_down");
  EXPECT_EQ(icon->GetColor(), (engine::Color{1, 0, 0, 1}));
  f.runtime.RunFrames(59);  // 2.5 s: halfway up
  EXPECT_NEAR(pos().y, 100.f, 0.01f);
  // Frame 210, the end of the cycle, so the marker is moved below just as the next one is about to
  // begin.
  f.runtime.RunFrames(60);
  EXPECT_NEAR(pos().y, 200.f, 0.01f);

  // A marker moved now shapes the next cycle: it heads for the marker's new place.
  first->SetAnchoredPosition({300, 200});
  // Halfway from the second marker at (100, 200) to the first one's new place at (300, 200).
  f.runtime.RunFrames(30);
  EXPECT_NEAR(pos().x, 200.f, 0.01f);
  path->StopAnimation();
  EXPECT_EQ(pos(), Vec2(300, 200)) << "at rest on the first waypoint";
}

TEST_F(AnimatorTest, WorldWaypointsAimAtTheMarkersWorldPositions) {
  engine::GameObject* o = engine::CreateObject("Cart");
  engine::GameObject* track = engine::CreateObject("Track");
  track->transform().SetPosition({5, 0, 0});
  engine::GameObject* stop = track->CreateChild("Stop");
  // The parent's offset makes the world position (6, 2, 0); an animator that aimed at local
  // positions would end at x = 1.
  stop->transform().SetLocalPosition({1, 2, 0});
  engine::GameObject* home = engine::CreateObject("Home");
  auto* ride = o->AddComponent<TransformWorldPositionAnimator>();
  ride->SetWaypoints({{.Position = &stop->transform()},
                      {.Position = &home->transform(), .DelayUntilStart = 0.5f, .Duration = 2.f}});
  ride->SetAnimateOnStart(true);
  auto at = [o] { return o->transform().Position(); };
  f.runtime.RunFrames(60);
  EXPECT_NEAR(at().x, 6.f, 1e-4f);
  EXPECT_NEAR(at().y, 2.f, 1e-4f);
  // The second waypoint's half second of delay and 2 s of travel, ending at Home on the origin.
  f.runtime.RunFrames(30 + 120);
  EXPECT_NEAR(at().x, 0.f, 1e-4f);
  // Half a second into the next cycle the cart is between the markers, so the 6 read after the
  // stop comes from the stop.
  f.runtime.RunFrames(30);
  ride->StopAnimation();
  EXPECT_NEAR(at().x, 6.f, 1e-4f);
}

TEST_F(AnimatorTest, PunchRepeatsAfterItsLegAndABreath) {
  engine::GameObject* o = Element("Coin");
  auto* punch = o->AddComponent<UIRectPunchScaleAnimator>();
  punch->SetAnimateOnStart(true);
  EXPECT_FLOAT_EQ(punch->CycleWait(), 1.45f);  // 87 frames
  auto scale = [o] { return o->transform().LocalScale().x; };
  std::vector<float> first;
  for (int i = 0; i < 4; ++i) first.push_back(After(1, scale));
  // The sample compared with the next cycle must differ from rest, or an animator that never
  // repeated would pass.
  EXPECT_NE(first[2], 1.f);
  EXPECT_EQ(After(86 - 4, scale), 1.f) << "resting at frame 86";
  // Frame 90 is the next cycle's third or (a float sum rounding up) second.
  const float again = After(4, scale);
  EXPECT_TRUE(again == first[2] || again == first[1]) << again;
}

// The punch's shape, on a slow linear punch so every swing is sampled: `vibrato` swings
// that shrink to nothing, the back swings scaled by the elasticity.
TEST_F(AnimatorTest, PunchSwingsVibratoTimesWithElasticBackSwings) {
  struct Case {
    int vibrato;
    float elasticity;
  };
  for (Case c : {Case{8, 1.f}, Case{4, 0.f}, Case{6, 0.5f}}) {
    SCOPED_TRACE(c.vibrato);
    engine::GameObject* o = engine::CreateObject("Punched");
    auto* punch = o->AddComponent<TransformPunchScaleAnimator>();
    punch->SetAnimationPunchScale({1.f, 1.f, 1.f});
    punch->SetAnimationVibrato(c.vibrato);
    punch->SetAnimationElasticity(c.elasticity);
    punch->SetEase(engine::Ease::Linear);
    // 4 s are the 240 frames sampled below, so a vibrato of 8 gives each swing 30 frames.
    punch->SetDuration(4.f);
    punch->SetRepeat(false);
    punch->StartAnimation();
    std::vector<float> offsets;
    for (int i = 0; i < 240; ++i) {
      f.runtime.Frame();
      offsets.push_back(o->transform().LocalScale().x - 1.f);
    }
    int swings = 0;  // runs of one sign
    float out = 0.f, back = 0.f;
    int sign = 0;
    for (float v : offsets) {
      // Offsets within 1e-4 of zero have no sign, so rounding noise at a crossing is not counted
      // as a swing.
      int s = v > 1e-4f ? 1 : v < -1e-4f ? -1 : 0;
      // `sign` survives a stretch at zero. Without elasticity the outward swings therefore merge
      // into a single run, which is why 1 is expected then.
      if (s != 0 && s != sign) ++swings, sign = s;
      if (swings == 1) out = std::max(out, v);
      if (swings == 2) back = std::min(back, v);
    }
    EXPECT_EQ(swings, c.elasticity > 0.f ? c.vibrato : 1) << "back swings need elasticity";
    // The swing peaks at its middle, 0.5 / vibrato of the way through, when the punch has shrunk
    // by that share: 1 - 0.5 / 8 = 0.9375 for the first case.
    EXPECT_NEAR(out, 1.f - 0.5f / c.vibrato, 0.01f) << "the first swing reaches the punch";
    if (c.elasticity > 0.f) {
      // The second swing's middle is at 1.5 / vibrato, so vibrato 6 with elasticity 0.5 gives 0.5
      // * 0.75 = 0.375.
      EXPECT_NEAR(-back, c.elasticity * (1.f - 1.5f / c.vibrato), 0.01f);
    }
    EXPECT_EQ(o->transform().LocalScale().x, 1.f) << "ends where it began";
    f.runtime.Destroy(o);
  }
}

}  // namespace
}  // namespace game
