/*
 * Runs tweens on a headless runtime and checks the values they write, the callbacks they fire and
 * what their handles report. A typical test starts a tween through the Tweens functions, advances
 * the clock with RunSeconds or Frame, and then reads the animated value back. Expected numbers
 * come from elapsed time divided by duration, passed through the ease, so many tests pick a linear
 * ease to keep them simple. Values at a tween's end are mostly compared exactly, because a
 * finished tween has to land on its end, while values on the way get a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

// The order of the members matters: system, obj and tr are all taken from rt, so rt has to be
// built first. GoogleTest makes a new fixture for each test, so value starts at 0 and no tween
// carries over.
class TweenTest : public ::testing::Test {
 protected:
  Runtime rt{{.headless = true}};
  TweenSystem* system = rt.AddSystem(std::make_unique<TweenSystem>());
  GameObject* obj = rt.CreateObject("Obj");
  Transform& tr = obj->transform();
  float value = 0.f;

  // Both accessors capture this, so all tweens made here animate the same float. Tests that need
  // two independent values make their own local variable and call Tweens::To directly.
  Tween FloatTo(float end, float duration) {
    return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
};

TEST_F(TweenTest, RunsForItsDurationWithItsEaseThenCompletesOnce) {
  int completed = 0;
  Tween linear = FloatTo(10.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  rt.RunSeconds(0.5);
  EXPECT_NEAR(value, 5.f, 1e-3f);
  EXPECT_NEAR(linear.Elapsed(), 0.5f, 1e-4f);
  EXPECT_TRUE(linear.IsActive());
  rt.RunSeconds(0.5);
  EXPECT_EQ(value, 10.f);
  EXPECT_FALSE(linear.IsActive());
  // A second run past the end would show up as a second call of the completion callback.
  rt.RunSeconds(1.0);
  EXPECT_EQ(completed, 1);

  // Without an ease of its own a tween eases out (quadratically).
  value = 0.f;
  // Half way through, a quadratic ease-out gives 1 - (1 - 0.5)^2 = 0.75, hence 7.5 of 10. A linear
  // tween would be at 5.
  FloatTo(10.f, 1.f);
  rt.RunSeconds(0.5);
  EXPECT_NEAR(value, 7.5f, 1e-3f);
}

TEST_F(TweenTest, ZeroDurationAppliesTheEndOnTheNextUpdate) {
  FloatTo(3.f, 0.f);
  // Starting a tween writes nothing by itself, even with no duration; the setter first runs in the
  // next frame.
  EXPECT_EQ(value, 0.f);
  rt.Frame();
  EXPECT_EQ(value, 3.f);
}

TEST_F(TweenTest, NewerTweenOfTheSameValueWritesLast) {
  // A hide that grows the content and drops it to nothing the moment the growth ends.
  Tweens::Scale(tr, {2, 2, 1}, 0.1f).SetUpdate(true);
  // At 0.1 s both tweens write in the same update: the first its end of 2, this one its end of 0.
  // It was created later, so its write comes last and the scale finishes at 0.
  Tweens::Scale(tr, 0.f, 0.f).SetDelay(0.1f).SetUpdate(true);
  rt.RunSeconds(0.05);
  EXPECT_GT(tr.LocalScale().x, 1.f);
  rt.RunSeconds(0.05);
  EXPECT_EQ(tr.LocalScale(), Vec3(0, 0, 0));
}

TEST_F(TweenTest, DelayedTweenReadsItsStartWhenTheDelayEnds) {
  Tween t = FloatTo(10.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
  rt.RunSeconds(0.25);
  EXPECT_EQ(value, 0.f);
  // A tween waiting out its delay counts as playing, although it has not written anything yet.
  EXPECT_TRUE(t.IsPlaying());
  value = 4.f;  // moved by someone else while the tween waits
  // This makes 1 s in all: 0.5 s of delay and 0.5 s of the tween. With 4 read as the start, the
  // value is 4 + (10 - 4) * 0.5 = 7; a start read at creation would give 5.
  rt.RunSeconds(0.75);
  EXPECT_NEAR(value, 7.f, 1e-3f);  // halfway from 4 to 10
  rt.RunSeconds(0.5);
  EXPECT_EQ(value, 10.f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, RealTimeTweensRunAtTimeScaleZeroScaledOnesWait) {
  for (bool independent : {true, false}) {
    SCOPED_TRACE(independent);
    value = 0.f;
    // The time scale is set through a static call and is not part of the tween, so it is put back
    // to 1 further down, before the next pass and the next test.
    Time::SetTimeScale(0.f);
    Tween t = FloatTo(1.f, 0.5f).SetUpdate(independent);
    rt.RunSeconds(1.0);
    EXPECT_EQ(value, independent ? 1.f : 0.f);
    EXPECT_EQ(t.IsActive(), !independent);
    Time::SetTimeScale(1.f);
    // The scaled tween made no progress during the first second, so it needs its full 0.5 s now.
    // The independent one is already finished and must leave the value at 1.
    rt.RunSeconds(0.6);
    EXPECT_EQ(value, 1.f);
  }
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletes) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    value = 0.f;
    int completed = 0;
    Tween t = FloatTo(10.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    rt.RunSeconds(0.5);
    // With false the value stays at the 5 it had reached; with true it jumps to 10 and the
    // completion callback runs inside this call.
    t.Kill(complete);
    EXPECT_FALSE(t.IsActive());
    const float after = value;
    if (complete)
      EXPECT_EQ(after, 10.f);
    else
      EXPECT_NEAR(after, 5.f, 1e-3f);
    rt.RunSeconds(1.0);
    EXPECT_EQ(value, after);
    EXPECT_EQ(completed, complete ? 1 : 0);
    t.Kill(true);  // inert now
    EXPECT_EQ(completed, complete ? 1 : 0);
  }
}

TEST_F(TweenTest, StaleHandleDoesNotReachTheTweenThatReusedItsSlot) {
  Tween first = FloatTo(1.f, 1.f);
  first.Kill();
  float other = 0.f;
  Tween second = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1.f, 1.f)
                     .SetEase(Ease::Linear);
  // If the indexes differed, the checks below would pass without proving anything, so the test
  // stops here.
  ASSERT_EQ(first.Id().index, second.Id().index);  // the slot was reused
  first.Kill();
  first.Pause();
  // Had this call or the Pause above reached the second tween, it would still be at 0 after the
  // half second below instead of at 0.5.
  first.SetDelay(5.f);
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(second.IsPlaying());
  rt.RunSeconds(0.5);
  EXPECT_NEAR(other, 0.5f, 1e-3f);
}

TEST_F(TweenTest, KillFromItsOwnCallbackDoesNotComplete) {
  // Declared ahead of the tween because the callback captures it by reference. The callback first
  // runs during RunSeconds, when t already holds the handle.
  Tween t;
  int updates = 0;
  t = FloatTo(1.f, 1.f).OnUpdate([&] {
    ++updates;
    t.Kill(true);  // from inside: just dies
  });
  rt.RunSeconds(0.5);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(t.IsActive());
  // Outside a callback Kill(true) would have moved the value to 1; from within, it stays where
  // this one update left it.
  EXPECT_LT(value, 1.f);
}

TEST_F(TweenTest, PauseHoldsTimeAndPlayResumes) {
  Tween t = FloatTo(1.f, 1.f).SetEase(Ease::Linear);
  rt.RunSeconds(0.25);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(t.IsActive());
  // The paused second must not count: 0.25 s before it and 0.5 s after it add up to 0.75 of the
  // way.
  rt.RunSeconds(1.0);
  EXPECT_NEAR(value, 0.25f, 1e-3f);
  t.Play();
  rt.RunSeconds(0.5);
  EXPECT_NEAR(value, 0.75f, 1e-3f);
}

TEST_F(TweenTest, RelativeAndFromTweens) {
  tr.SetLocalPosition({2, 1, 0});
  // SetRelative turns the end into an offset from the start: (2, 1, 0) + (1, 0, 0) = (3, 1, 0).
  Tweens::LocalMove(tr, {1, 0, 0}, 0.5f).SetRelative();
  rt.RunSeconds(0.5);
  EXPECT_EQ(tr.LocalPosition(), Vec3(3, 1, 0));

  // From: jumps to the given value at once (through the delay) and comes back.
  Tweens::LocalMove(tr, {0, 5, 0}, 0.5f).SetDelay(0.25f).From();
  EXPECT_EQ(tr.LocalPosition(), Vec3(0, 5, 0));
  rt.RunSeconds(0.2);
  EXPECT_EQ(tr.LocalPosition(), Vec3(0, 5, 0));
  // Brings the total to 0.8 s, just past the 0.25 s delay plus the 0.5 s duration.
  rt.RunSeconds(0.6);
  EXPECT_EQ(tr.LocalPosition(), Vec3(3, 1, 0));

  // Relative from: starts offset from where it is.
  Tweens::LocalMove(tr, {0, -1, 0}, 0.5f).From(true);
  EXPECT_EQ(tr.LocalPosition(), Vec3(3, 0, 0));
  rt.RunSeconds(0.5);
  EXPECT_EQ(tr.LocalPosition(), Vec3(3, 1, 0));
}

TEST_F(TweenTest, BlendableMovesAddUpWhilePlainOnesOverwrite) {
  tr.SetLocalPosition({0, 0, 0});
  Tweens::BlendableLocalMoveBy(tr, {1, 0, 0}, 1.f).SetEase(Ease::Linear);
  Tweens::BlendableLocalMoveBy(tr, {0, 2, 0}, 0.5f).SetEase(Ease::InQuad).SetDelay(0.25f);
  // At 0.5 s this one is 0.1 s into its second 0.4 s loop, a quarter of the way back, so 0.75 of
  // its -3 remains. The first move adds 0.5, which makes x -1.75. Once both loops are over it
  // contributes nothing, leaving x at 1.
  Tweens::BlendableLocalMoveBy(tr, {-3, 0, 0}, 0.4f)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo);
  rt.RunSeconds(0.5);
  EXPECT_NEAR(tr.LocalPosition().x, 0.5f + (-3.f * 0.75f), 0.02f);  // yoyo on its way back
  rt.RunSeconds(1.0);
  EXPECT_NEAR(tr.LocalPosition().x, 1.f, 1e-5f);
  EXPECT_NEAR(tr.LocalPosition().y, 2.f, 1e-5f);

  // The same moves as plain relative tweens fight: the newest one writes last, whole.
  tr.SetLocalPosition({0, 0, 0});
  Tweens::LocalMove(tr, {1, 0, 0}, 1.f).SetRelative();
  Tweens::LocalMove(tr, {0, 2, 0}, 0.5f).SetRelative();
  rt.Frame();
  const float xAtSecondStart = tr.LocalPosition().x;  // what the second one read as its start
  rt.RunSeconds(0.25);
  // The newer tween moves along y but writes the whole vector, so x stays frozen at the value it
  // started from although the older tween goes on pushing it.
  EXPECT_EQ(tr.LocalPosition().x, xAtSecondStart);
  EXPECT_GT(tr.LocalPosition().y, 0.f);
}

TEST_F(TweenTest, RotationGoesTheShortWayOrLiterallyBeyond360) {
  struct Case {
    float start, target;
    RotateMode mode;
    float mid, end;  // halfway (linear) and final angle
  };
  // Fast takes the shorter turn and may end whole turns away from the target: 350 to 10 is +20 and
  // ends at 370, 0 to 270 is -90 and ends at -90. In the last row 810 is read as 90, so half way
  // to 0 is 45.
  const Case cases[] = {
      {350.f, 10.f, RotateMode::Fast, 360.f, 370.f},
      {0.f, 270.f, RotateMode::Fast, -45.f, -90.f},
      {0.f, 270.f, RotateMode::FastBeyond360, 135.f, 270.f},
      {0.f, -360.f, RotateMode::FastBeyond360, -180.f, -360.f},
      // A start outside [0, 360) is read as its equivalent there: a second -360 turns again.
      {-360.f, -360.f, RotateMode::FastBeyond360, -180.f, -360.f},
      {720.f + 90.f, 0.f, RotateMode::Fast, 45.f, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target);
    tr.SetLocalRotation(c.start);
    Tweens::LocalRotate(tr, c.target, 1.f, c.mode).SetEase(Ease::Linear);
    rt.RunSeconds(0.5);
    EXPECT_NEAR(tr.LocalRotation(), c.mid, 1e-2f);
    rt.RunSeconds(0.5);
    EXPECT_NEAR(tr.LocalRotation(), c.end, 1e-4f);
    // The end may differ from the target by full turns, so only the remainder is compared. Adding
    // 720 keeps the argument of fmod positive, as in -90 - 270 + 720 = 360.
    EXPECT_NEAR(std::fmod(tr.LocalRotation() - c.target + 720.f, 360.f), 0.f, 1e-3f);
  }
}

TEST_F(TweenTest, EulerRotationTurnsEachAxisTheShortWay) {
  tr.SetLocalEulerAngles({10, 0, 300});
  // x goes from 10 to 350 by -20 and passes 0 half way; z goes from 300 to 30 by +90 and passes
  // 345.
  Tweens::LocalRotateEuler(tr, {350, 0, 30}, 1.f).SetEase(Ease::Linear);
  rt.RunSeconds(0.5);
  EXPECT_NEAR(tr.LocalEulerAngles().x, 0.f, 1e-2f);
  EXPECT_NEAR(tr.LocalEulerAngles().z, 345.f, 1e-2f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
  struct Case {
    LoopType type;
    float at1_5, atEnd;  // value 1.5 s in and at the end of two loops
  };
  // At 1.5 s the second loop is half done. Restart and Yoyo both show 0.5 there, so only the end
  // value tells them apart, while Incremental builds on the first loop: 1 + 0.5.
  const Case cases[] = {
      {LoopType::Restart, 0.5f, 1.f},
      {LoopType::Yoyo, 0.5f, 0.f},
      {LoopType::Incremental, 1.5f, 2.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    value = 0.f;
    int completed = 0;
    FloatTo(1.f, 1.f).SetEase(Ease::Linear).SetLoops(2, c.type).OnComplete([&] { ++completed; });
    rt.RunSeconds(0.25);
    EXPECT_NEAR(value, 0.25f, 1e-3f);
    rt.RunSeconds(1.25);
    EXPECT_NEAR(value, c.at1_5, 1e-3f);
    rt.RunSeconds(0.5);
    EXPECT_EQ(value, c.atEnd);
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(TweenTest, YoyoEasesTheWayBackAsAMirror) {
  FloatTo(1.f, 1.f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  rt.RunSeconds(1.25);
  // A quarter of the way back mirrors to 0.75 of the way forward, which InQuad squares to 0.5625.
  // Easing the return afresh would give 1 - 0.25^2 = 0.9375.
  EXPECT_NEAR(value, 0.75f * 0.75f, 1e-3f);
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilledAndCompleteAtTheEndOfTheirLoop) {
  int completed = 0;
  Tween t = FloatTo(1.f, 0.5f).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { ++completed; });
  // Twenty full loops of 0.5 s and 0.1 s of the next one: 0.1 / 0.5 = 0.2.
  rt.RunSeconds(10.1);
  EXPECT_TRUE(t.IsActive());
  EXPECT_NEAR(value, 0.2f, 1e-2f);
  t.Kill(true);
  EXPECT_EQ(value, 1.f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, PunchesSpringBackExactlyToTheStart) {
  struct Case {
    Vec3 direction;
    int vibrato;
    float elasticity;
  };
  const Case cases[] = {
      {{1.2f, 1.2f, 1.f}, 10, 0.f}, {{0.f, 2.f, 0.f}, 10, 1.f}, {{3, 0, 0}, 1, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vibrato << " " << c.elasticity);
    // The components differ so that a reset to a uniform scale could not pass for a return to the
    // start.
    const Vec3 start{1.f, 0.5f, 1.f};
    tr.SetLocalScale(start);
    Tweens::PunchScale(tr, c.direction, 0.5f, c.vibrato, c.elasticity);
    float furthest = 0.f, behind = 0.f;  // along the direction, past the start
    const Vec3 dir = c.direction * (1.f / c.direction.Length());
    for (int f = 0; f < 30; ++f) {
      rt.Frame();
      const Vec3 d = tr.LocalScale() - start;
      // The dot product with the unit direction is the signed distance along the punch: positive
      // on the way out, negative once it swings back through the start.
      const float along = d.x * dir.x + d.y * dir.y + d.z * dir.z;
      furthest = std::max(furthest, along);
      behind = std::min(behind, along);
    }
    EXPECT_EQ(tr.LocalScale(), start);
    EXPECT_GT(furthest, 0.5f * c.direction.Length());
    EXPECT_LE(furthest, c.direction.Length());
    // Elasticity decides how far the swing goes behind the start: not at all at 0, and by more
    // than 0.3 of the punch's length at 1.
    if (c.elasticity == 0.f) {
      EXPECT_EQ(behind, 0.f);
    }
    if (c.elasticity == 1.f) {
      EXPECT_LT(behind, -0.3f * c.direction.Length());
    }
  }
}

TEST_F(TweenTest, ShakesStayWithinStrengthFadeAndReturnToTheStart) {
  for (bool fadeOut : {true, false}) {
    SCOPED_TRACE(fadeOut);
    const Vec3 start{4.f, -2.f, 7.f};
    tr.SetLocalPosition(start);
    Tweens::ShakePosition(tr, 1.f, 0.5f, 10, 90.f, fadeOut);
    float early = 0.f, late = 0.f;  // largest offsets in the first and the last third
    for (int f = 0; f < 60; ++f) {
      rt.Frame();
      const Vec3 d = tr.LocalPosition() - start;
      EXPECT_EQ(d.z, 0.f);  // a single strength leaves depth alone
      const float off = Vec2(d.x, d.y).Length();
      EXPECT_LE(off, 0.5f + 1e-4f);
      if (f < 20) early = std::max(early, off);
      if (f >= 40) late = std::max(late, off);
    }
    EXPECT_EQ(tr.LocalPosition(), start);
    EXPECT_GT(early, 0.3f);
    // Without a fade the last third has to stay about as strong as the first; with one, it must
    // drop below 0.6 of it.
    if (fadeOut)
      EXPECT_LT(late, early * 0.6f);
    else
      EXPECT_GT(late, 0.3f);
  }
}

TEST_F(TweenTest, TweenDiesSilentlyWithItsTarget) {
  GameObject* doomed = rt.CreateObject("Doomed");
  int completed = 0, updates = 0;
  Tween move = Tweens::Move(doomed->transform(), {5, 0, 0}, 1.f).OnComplete([&] { ++completed; });
  // A generic tween whose accessors would touch the freed object once it is gone.
  auto* spy = &doomed->transform();
  // The lambdas hide the object from the tween, so SetTarget is what ties the two together and
  // lets the tween end with the object.
  Tween generic = Tweens::To([spy] { return spy->LocalScale(); },
                             [spy, &updates](Vec3 v) {
                               ++updates;
                               spy->SetLocalScale(v);
                             },
                             Vec3{2, 2, 2}, 1.f)
                      .SetTarget(doomed)
                      .OnComplete([&] { ++completed; });
  rt.RunSeconds(0.25);
  const int updatesBefore = updates;
  // Proves that the tween was really running; otherwise equal counts after the destruction would
  // mean nothing.
  EXPECT_GT(updatesBefore, 0);
  rt.DestroyImmediate(doomed);
  rt.RunSeconds(2.0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(generic.IsActive());
  EXPECT_EQ(updates, updatesBefore);
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, KillByTargetTakesOnlyThatTargetsTweens) {
  GameObject* other = rt.CreateObject("Other");
  Tweens::LocalMove(tr, {1, 0, 0}, 1.f);
  Tweens::Scale(tr, 2.f, 1.f);
  Tween kept = Tweens::LocalMove(other->transform(), {1, 0, 0}, 1.f);
  EXPECT_TRUE(Tweens::IsTweening(obj));
  // Returns how many tweens were killed, here the move and the scale. Passing true also completes
  // them, so the scale is 2 without another frame.
  EXPECT_EQ(Tweens::Kill(obj, true), 2);
  EXPECT_EQ(tr.LocalScale(), Vec3(2, 2, 2));  // completed
  EXPECT_FALSE(Tweens::IsTweening(obj));
  EXPECT_TRUE(kept.IsActive());
  EXPECT_EQ(system->ActiveCount(), 1);
}

TEST_F(TweenTest, FinishedTweensGiveTheirSlotsToNewOnes) {
  for (int round = 0; round < 20; ++round) {
    // Each round's 100 tweens are over before the next begins, so 2000 tweens never need more than
    // 100 slots at a time and the capacity must not grow past 256.
    for (int i = 0; i < 100; ++i) FloatTo(1.f, 0.05f);
    rt.RunSeconds(0.1);
  }
  EXPECT_EQ(system->ActiveCount(), 0);
  EXPECT_EQ(system->SlotCapacity(), 256u);
}

TEST_F(TweenTest, CallbacksMayStartNewTweens) {
  // A chain built from completions: each new tween waits for the next frame.
  int links = 0;
  // The function captures itself by reference and hands itself to each new tween. The links end at
  // 1, 2 and 3; the third completion raises the counter to 3 and starts nothing more.
  std::function<void()> next = [&] {
    if (++links < 3) FloatTo(value + 1.f, 0.1f).SetEase(Ease::Linear).OnComplete(next);
  };
  FloatTo(1.f, 0.1f).OnComplete(next);
  rt.RunSeconds(1.0);
  EXPECT_EQ(links, 3);
  EXPECT_EQ(value, 3.f);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheOthersCarryOn) {
  std::vector<std::string> traces;
  // The listener writes into a local vector, so it has to be removed before the test returns. The
  // echo is switched off meanwhile because the exception is expected.
  const int listener = AddLogListener([&](const LogEntry& e) {
    if (e.level == LogLevel::Exception) traces.emplace_back(e.stackTrace);
  });
  SetLogEchoEnabled(false);
  FloatTo(1.f, 0.1f).OnComplete([] { throw std::runtime_error("boom"); });
  float other = 0.f;
  // Ends at 0.2 s, after the other tween has thrown at 0.1 s, so reaching 2 shows that the updates
  // went on.
  Tweens::To([&] { return other; }, [&](float v) { other = v; }, 2.f, 0.2f);
  rt.RunSeconds(0.3);
  SetLogEchoEnabled(true);
  RemoveLogListener(listener);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0], "Tween.OnComplete ()");
  EXPECT_EQ(other, 2.f);
}

TEST(TweenWithoutSystemTest, HandlesAreInert) {
  Runtime rt{{.headless = true}};
  SetLogEchoEnabled(false);
  float v = 0.f;
  Tween t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 0.1f);
  SetLogEchoEnabled(true);
  // With no tween system added, the handle refers to nothing: the chained calls do nothing, and
  // even Kill(true) does not write the end value to v.
  t.SetEase(Ease::Linear).Kill(true);
  rt.RunSeconds(0.2);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(v, 0.f);
}

}  // namespace
