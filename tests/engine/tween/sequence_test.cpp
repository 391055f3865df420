/*
 * Drives tween sequences through a headless runtime and checks where their items land in time. A
 * test builds a timeline first, since a sequence that has begun playing takes no more items, then
 * advances the clock with RunSeconds or Frame and compares probe values, callback order and
 * IsActive with hand-worked numbers. The tweens write straight into the fixture's floats and
 * transform, and callbacks append to its log or bump local counters, so what is checked is the
 * visible effect of playback, not the scheduler's internals.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

class SequenceTest : public ::testing::Test {
 protected:
  // Must stay the first member: the system, the object and the transform reference below are
  // initialised from it, in declaration order.
  Runtime rt{{.headless = true}};
  TweenSystem* system = rt.AddSystem(std::make_unique<TweenSystem>());
  GameObject* obj = rt.CreateObject("Obj");
  Transform& tr = obj->transform();
  float a = 0.f, b = 0.f, c = 0.f, d = 0.f;
  std::vector<std::string> log;

  // A linear tween of one of the probes.
  Tween To(float& probe, float end, float duration) {
    // Both lambdas keep this address for as long as the tween plays, so the probe has to outlive
    // it; fixture members do. Linear easing makes a mid-way value equal to elapsed / duration when
    // going from 0 to 1.
    float* p = &probe;
    return Tweens::To([p] { return *p; }, [p](float v) { *p = v; }, end, duration)
        .SetEase(Ease::Linear);
  }
  std::function<void()> Note(std::string what) {
    return [this, what] { log.push_back(what); };
  }
};

// The spans come out as a 0-1, b 0-0.5, c 1-2 and d 0.25-0.75. At 0.5 s, d is therefore (0.5 -
// 0.25) / 0.5 = 0.5 of the way.
TEST_F(SequenceTest, AppendJoinAndInsertPlaceItemsOnTheTimeline) {
  Sequence s = Tweens::Sequence();
  s.Append(To(a, 1.f, 1.f))
      .Join(To(b, 1.f, 0.5f))   // starts with a
      .Append(To(c, 1.f, 1.f))  // after everything so far
      .Insert(0.25f, To(d, 1.f, 0.5f));
  EXPECT_FLOAT_EQ(s.Duration(), 2.f);

  rt.RunSeconds(0.5);
  EXPECT_NEAR(a, 0.5f, 1e-3f);
  EXPECT_EQ(b, 1.f);
  EXPECT_EQ(c, 0.f);
  EXPECT_NEAR(d, 0.5f, 1e-3f);
  rt.RunSeconds(1.0);
  EXPECT_EQ(a, 1.f);
  EXPECT_NEAR(c, 0.5f, 1e-3f);
  EXPECT_EQ(d, 1.f);
  rt.RunSeconds(0.5);
  EXPECT_EQ(c, 1.f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ItemsKeepTheirOwnDelayAndLoops) {
  Sequence s = Tweens::Sequence();
  // Delay and loops count towards the item's length: 0.25 + 2 * 0.5 = 1.25, so b runs from 1.25 to
  // 1.75. At 1.0 s, a is 0.25 s into its return leg, hence 0.5 again.
  s.Append(To(a, 1.f, 0.5f).SetDelay(0.25f).SetLoops(2, LoopType::Yoyo)).Append(To(b, 1.f, 0.5f));
  EXPECT_FLOAT_EQ(s.Duration(), 1.75f);
  rt.RunSeconds(0.2);
  EXPECT_EQ(a, 0.f);
  rt.RunSeconds(0.3);
  EXPECT_NEAR(a, 0.5f, 1e-3f);
  rt.RunSeconds(0.5);
  EXPECT_NEAR(a, 0.5f, 1e-3f);  // on the way back
  EXPECT_EQ(b, 0.f);
  rt.RunSeconds(0.5);
  EXPECT_EQ(a, 0.f);
  EXPECT_NEAR(b, 0.5f, 1e-3f);
}

// After the prepended interval the callbacks sit at 0.25, 0.5 and 0.75, and the tween spans
// 0.75-1.25. "quarter" is added after "half" yet fires before it, because time decides the order,
// not the order of the calls.
TEST_F(SequenceTest, IntervalsAndCallbacksFireInTimeOrderOnce) {
  Sequence s = Tweens::Sequence();
  s.AppendCallback(Note("start"))
      .AppendInterval(0.5f)
      .AppendCallback(Note("half"))
      .Append(To(a, 1.f, 0.5f))
      .InsertCallback(0.25f, Note("quarter"))
      .PrependInterval(0.25f)  // everything moves a quarter second later
      .OnComplete(Note("done"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
  using V = std::vector<std::string>;
  rt.RunSeconds(0.2);
  EXPECT_EQ(log, V{});
  rt.RunSeconds(0.1);
  EXPECT_EQ(log, V{"start"});
  rt.RunSeconds(0.3);
  EXPECT_EQ(log, (V{"start", "quarter"}));
  rt.RunSeconds(0.2);
  EXPECT_EQ(log, (V{"start", "quarter", "half"}));
  rt.RunSeconds(1.0);
  EXPECT_EQ(log, (V{"start", "quarter", "half", "done"}));
  EXPECT_EQ(a, 1.f);
}

// The relative move has to read its start when its turn comes. Taken while building, the start
// would be x = 0 and the end (0, 1, 0) instead of (2, 1, 0).
TEST_F(SequenceTest, EachItemStartsFromWhereThePreviousOneLeftOff) {
  Sequence s = Tweens::Sequence();
  s.Append(Tweens::LocalMove(tr, {2, 0, 0}, 0.5f))
      .Append(Tweens::LocalMove(tr, {0, 1, 0}, 0.5f).SetRelative());
  rt.RunSeconds(0.75);
  EXPECT_EQ(tr.LocalPosition().x, 2.f);
  EXPECT_GT(tr.LocalPosition().y, 0.f);
  rt.RunSeconds(0.25);
  EXPECT_EQ(tr.LocalPosition(), Vec3(2, 1, 0));
}

TEST_F(SequenceTest, SequenceEaseBendsTimeForEverythingInIt) {
  Sequence s = Tweens::Sequence();
  s.Append(To(a, 1.f, 0.5f)).Append(To(b, 1.f, 0.5f)).SetEase(Ease::InQuad);
  // InQuad turns 0.5 into 0.25, which is half of a's 0.5 s span. At 0.75 it gives 0.5625, so b is
  // at 0.0625 / 0.5 = 0.125.
  rt.RunSeconds(0.5);  // a quarter of the way through the timeline
  EXPECT_NEAR(a, 0.5f, 1e-3f);
  EXPECT_EQ(b, 0.f);
  rt.RunSeconds(0.25);  // 0.5625 through
  EXPECT_EQ(a, 1.f);
  EXPECT_NEAR(b, 0.125f, 1e-3f);
}

// One loop lasts 1 s: a rises, then falls while the transform moves. Item callbacks fire again in
// each loop, and so does that of the zero-length step, which a time step could easily jump over.
TEST_F(SequenceTest, RestartLoopsReplayFromTheStartAndFireCallbacksEachLoop) {
  int cycleEnds = 0, legEnds = 0, steps = 0;
  tr.SetLocalPosition({0, 0, 0});
  Sequence s = Tweens::Sequence();
  s.Append(To(a, 1.f, 0.5f).OnComplete([&] { ++legEnds; }))
      .Join(To(c, 1.f, 0.f).OnComplete([&] { ++steps; }))  // a zero-length step
      .Append(To(a, 0.f, 0.5f))
      .Join(Tweens::LocalMove(tr, {1, 0, 0}, 0.5f).SetRelative().SetEase(Ease::Linear))
      .AppendCallback([&] { ++cycleEnds; })
      .SetLoops(3);
  rt.RunSeconds(1.25);
  EXPECT_NEAR(a, 0.5f, 1e-3f);           // rising again in the second loop
  EXPECT_EQ(tr.LocalPosition().x, 0.f);  // the relative move was put back
  rt.RunSeconds(0.5);
  EXPECT_NEAR(tr.LocalPosition().x, 0.5f, 1e-3f);
  rt.RunSeconds(1.25);
  EXPECT_EQ(a, 0.f);
  EXPECT_EQ(tr.LocalPosition().x, 1.f);  // moved once per loop, not three times
  EXPECT_EQ(cycleEnds, 3);
  EXPECT_EQ(legEnds, 3);
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ALoopOpeningWithAPauseHoldsTheFirstStartValueThroughIt) {
  Sequence s = Tweens::Sequence();
  s.AppendInterval(0.25f).Append(To(a, 1.f, 0.25f)).Append(To(a, 0.5f, 0.25f)).SetLoops(2);
  // A loop is 0.75 s long. At 0.7 s the last leg is 0.2 / 0.25 = 0.8 done, giving 1 - 0.8 * 0.5 =
  // 0.6. The next pause must show 0, not the 0.5 that leg ended on.
  rt.RunSeconds(0.7);
  EXPECT_NEAR(a, 0.6f, 1e-3f);
  rt.RunSeconds(0.15);  // in the second loop's pause
  EXPECT_EQ(a, 0.f);
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
  int forwardPasses = 0;
  Sequence s = Tweens::Sequence();
  s.Append(To(a, 1.f, 0.5f))
      .Append(To(b, 1.f, 0.5f))
      .Join(To(a, 3.f, 0.5f))  // a second leg of the same value
      .AppendCallback([&] { ++forwardPasses; });
  s.SetLoops(2, LoopType::Yoyo);
  // 1.25 s is position 0.75 on the way back, where a's second leg gives 1 + 2 * 0.5 = 2. By 1.75 s
  // the first leg must have taken over a again, at position 0.25. The callback doesn't fire on the
  // backward pass.
  rt.RunSeconds(1.25);
  EXPECT_NEAR(a, 2.f, 1e-3f);
  EXPECT_NEAR(b, 0.5f, 1e-3f);
  rt.RunSeconds(0.5);
  EXPECT_NEAR(a, 0.5f, 1e-3f);
  EXPECT_EQ(b, 0.f);
  rt.RunSeconds(0.25);
  EXPECT_EQ(a, 0.f);
  EXPECT_EQ(forwardPasses, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, KillStopsEverythingOrPlaysItToTheEnd) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    a = b = 0.f;
    log.clear();
    Tween first = To(a, 1.f, 1.f).OnComplete(Note("first"));
    Sequence s = Tweens::Sequence();
    s.Append(first)
        .Append(To(b, 1.f, 1.f))
        .AppendCallback(Note("callback"))
        .OnComplete(Note("done"));
    rt.RunSeconds(0.5);
    first.Kill();  // a tween in a sequence is the sequence's to control
    EXPECT_TRUE(first.IsActive());
    // Kill(true) jumps both tweens to their ends and runs the outstanding callbacks in timeline
    // order, then the sequence's own; Kill(false) leaves values where they are and calls nothing.
    s.Kill(complete);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(first.IsActive());
    rt.RunSeconds(2.0);
    if (complete) {
      EXPECT_EQ(a, 1.f);
      EXPECT_EQ(b, 1.f);
      EXPECT_EQ(log, (std::vector<std::string>{"first", "callback", "done"}));
    } else {
      EXPECT_NEAR(a, 0.5f, 1e-3f);
      EXPECT_EQ(b, 0.f);
      EXPECT_TRUE(log.empty());
    }
  }
}

TEST_F(SequenceTest, RealTimeSequencesRunWhilePaused) {
  for (bool independent : {true, false}) {
    SCOPED_TRACE(independent);
    a = 0.f;
    Time::SetTimeScale(0.f);
    int starts = 0;
    Sequence s = Tweens::Sequence();
    s.AppendCallback([&] { ++starts; })
        .AppendInterval(0.25f)
        .Append(To(a, 1.f, 0.25f))
        .SetUpdate(independent);
    rt.RunSeconds(0.6);
    EXPECT_EQ(a, independent ? 1.f : 0.f);
    // With scaled time stopped, the callback at time 0 is still due on the first frame, and later
    // frames that don't advance must not fire it again.
    EXPECT_EQ(starts, 1);  // once, also while time stands still
    Time::SetTimeScale(1.f);
    rt.RunSeconds(0.6);
    EXPECT_EQ(a, 1.f);
  }
}

TEST_F(SequenceTest, DelayedCallWaitsItsTime) {
  int calls = 0;
  Time::SetTimeScale(0.f);
  Tweens::DelayedCall(0.5f, [&] { ++calls; }).SetUpdate(true);
  Tweens::DelayedCall(0.5f, [&] { calls += 10; });
  rt.RunSeconds(0.45);
  EXPECT_EQ(calls, 0);
  rt.RunSeconds(0.1);
  // The scaled call would have added 10, so exactly 1 shows that it is still waiting.
  EXPECT_EQ(calls, 1);
}

TEST_F(SequenceTest, EmptySequenceCompletesOnItsFirstUpdate) {
  Sequence s = Tweens::Sequence();
  s.OnComplete(Note("done"));
  rt.Frame();
  EXPECT_EQ(log, std::vector<std::string>{"done"});
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, SequencesNest) {
  Sequence inner = Tweens::Sequence();
  inner.Append(To(a, 1.f, 0.5f)).Append(To(b, 1.f, 0.5f));
  Sequence outer = Tweens::Sequence();
  // The nested sequence acts as a single 1 s item: c spans 0-0.5, a 0.5-1 and b 1-1.5 in each
  // outer loop. Rewinding the outer one resets the inner probes too.
  outer.Append(To(c, 1.f, 0.5f)).Append(inner).SetLoops(2);
  EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
  rt.RunSeconds(0.75);
  EXPECT_EQ(c, 1.f);
  EXPECT_NEAR(a, 0.5f, 1e-3f);
  EXPECT_EQ(b, 0.f);
  rt.RunSeconds(1.0);  // 0.25 into the second loop: everything back at the start
  EXPECT_NEAR(c, 0.5f, 1e-3f);
  EXPECT_EQ(a, 0.f);
  EXPECT_EQ(b, 0.f);
  rt.RunSeconds(1.25);
  EXPECT_EQ(b, 1.f);
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, ItemWhoseTargetDiesIsSkippedAndTheRestPlaysOn) {
  GameObject* doomed = rt.CreateObject("Doomed");
  int writes = 0;
  // The tween's lambdas hold this raw pointer, which dangles once the object is gone. SetTarget is
  // what ties the tween to the object's life, so the write count must stop growing.
  Transform* t = &doomed->transform();
  Sequence s = Tweens::Sequence();
  s.Append(Tweens::To([t] { return t->LocalPosition(); },
                      [t, &writes](Vec3 v) {
                        ++writes;
                        t->SetLocalPosition(v);
                      },
                      Vec3{1, 0, 0}, 1.f)
               .SetTarget(doomed))
      .Join(To(a, 1.f, 1.f))
      .OnComplete(Note("done"));
  rt.RunSeconds(0.25);
  Destroy(doomed);
  rt.Frame();
  const int writesAtDeath = writes;
  rt.RunSeconds(1.0);
  EXPECT_EQ(writes, writesAtDeath);
  EXPECT_EQ(a, 1.f);
  EXPECT_EQ(log, std::vector<std::string>{"done"});
}

TEST_F(SequenceTest, KillByTargetReachesIntoSequences) {
  Sequence s = Tweens::Sequence();
  Tween move = Tweens::LocalMove(tr, {1, 0, 0}, 1.f);
  s.Append(move).Join(To(a, 1.f, 1.f));
  rt.RunSeconds(0.25);
  const Vec3 at = tr.LocalPosition();
  // The count is 1 because the move is tied to the transform's object without a SetTarget call,
  // while the tween of a has no target and plays on inside the same sequence.
  EXPECT_EQ(Tweens::Kill(obj), 1);
  EXPECT_FALSE(move.IsActive());
  rt.RunSeconds(1.0);
  EXPECT_EQ(tr.LocalPosition(), at);
  EXPECT_EQ(a, 1.f);
}

TEST_F(SequenceTest, StartedSequencesAndUsedTweensAreRefused) {
  SetLogEchoEnabled(false);
  Sequence s = Tweens::Sequence();
  s.Append(To(a, 1.f, 1.f));
  Sequence other = Tweens::Sequence();
  Tween shared = To(c, 1.f, 0.5f);
  other.Append(shared);
  s.Append(shared);  // already in another sequence
  rt.Frame();
  Tween late = To(b, 1.f, 0.25f);
  s.Append(late);  // too late: plays on its own
  SetLogEchoEnabled(true);
  // Had either tween been taken in, the length would have grown to 1.5 or 1.25.
  EXPECT_FLOAT_EQ(s.Duration(), 1.f);
  rt.RunSeconds(0.3);
  EXPECT_EQ(b, 1.f);
  // One Frame plus 0.3 s is 1 + 18 frames of 1/60 s, so c is at about 0.633 of its 0.5 s.
  EXPECT_NEAR(c, (1.f + 18.f) / 60.f / 0.5f, 1e-3f);  // still playing in the other one
}

TEST_F(SequenceTest, CallbackKillingItsOwnSequenceEndsIt) {
  Sequence s = Tweens::Sequence();
  // Here Kill(true) comes from inside the sequence's own callback, and it ends playback without
  // running the rest: a stays 0 and "done" isn't logged. The lambda refers to the local s, which
  // must live until the callback has run.
  s.AppendCallback([&] { s.Kill(true); }).Append(To(a, 1.f, 0.5f)).OnComplete(Note("done"));
  rt.RunSeconds(1.0);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(a, 0.f);
  EXPECT_TRUE(log.empty());
}

}  // namespace
