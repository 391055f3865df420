/*
 * Checks how routines started on a component advance with the runtime: which clock each wait
 * follows, when a routine first runs, and what ends it early. The fixture holds a headless runtime
 * and one Waiter, whose routines record their progress in public fields. Each test starts a
 * routine, steps the runtime by frames or seconds, and reads those fields.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"

using namespace engine;

namespace {

class Waiter : public Component {
 public:
  Routine Scaled(float s) {
    co_await WaitForSeconds{s};
    scaledDone = true;
  }
  Routine Real(float s) {
    co_await WaitForSecondsRealtime{s};
    realDone = true;
  }
  // Never finishes by itself, so it stays running until something stops it. The count rises before
  // each suspension, which makes ticks the number of times the body was entered or resumed.
  Routine Frames() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  Routine Outer() {
    co_await Scaled(0.1f);
    outerDone = true;
  }
  bool scaledDone = false, realDone = false, outerDone = false;
  int ticks = 0;
};

class RoutineTest : public ::testing::Test {
 protected:
  Runtime rt{{.headless = true}};
  // CreateObject is not handed a runtime, so rt has to be declared first: members are initialised
  // in declaration order.
  Waiter* w = CreateObject("W")->AddComponent<Waiter>();
};

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroRealWaitsDoNot) {
  Time::SetTimeScale(0.f);
  w->StartRoutine(w->Scaled(0.5f));
  w->StartRoutine(w->Real(0.5f));
  rt.RunSeconds(1.0);
  EXPECT_FALSE(w->scaledDone);
  EXPECT_TRUE(w->realDone);
  // The second spent at scale 0 added no game time, so the scaled wait still has its full 0.5 s to
  // go; 0.55 s covers that with a small margin.
  Time::SetTimeScale(1.f);
  rt.RunSeconds(0.55);
  EXPECT_TRUE(w->scaledDone);
}

TEST_F(RoutineTest, StartRunsToFirstWaitThenOncePerFrame) {
  RoutineHandle h = w->StartRoutine(w->Frames());
  EXPECT_EQ(w->ticks, 1);
  rt.RunFrames(3);
  EXPECT_EQ(w->ticks, 4);
  w->StopRoutine(h);
  EXPECT_FALSE(h.Valid());
  rt.RunFrames(3);
  EXPECT_EQ(w->ticks, 4);
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponentAndOnDeactivation) {
  RoutineHandle h = w->StartRoutine(w->Frames());
  w->gameObject()->SetActive(false);
  EXPECT_FALSE(w->IsRunning(h));
  w->gameObject()->SetActive(true);
  w->StartRoutine(w->Frames());
  // One and not two: reactivating the object does not revive the routine that its deactivation
  // ended.
  EXPECT_EQ(rt.Routines().RunningCount(), 1u);
  Destroy(w->gameObject());
  rt.Frame();
  EXPECT_EQ(rt.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, NestedRoutineAndConditionWait) {
  w->StartRoutine(w->Outer());
  rt.RunSeconds(0.05);
  EXPECT_FALSE(w->outerDone);
  rt.RunSeconds(0.1);
  EXPECT_TRUE(w->outerDone);

  bool flag = false, after = false;
  // The captures live in the lambda object, not in the coroutine frame, so wait must outlive the
  // routine. Starting a temporary lambda instead would leave flag and after reached through a
  // destroyed closure.
  auto wait = [&]() -> Routine {
    co_await WaitUntil{[&] { return flag; }};
    after = true;
  };
  w->StartRoutine(wait());
  rt.RunFrames(3);
  EXPECT_FALSE(after);
  flag = true;
  rt.Frame();
  EXPECT_TRUE(after);
}

TEST_F(RoutineTest, InvokeRunsAfterGameTime) {
  int calls = 0;
  w->Invoke([&] { ++calls; }, 0.1f);
  EXPECT_TRUE(w->IsInvoking());
  rt.RunSeconds(0.05);
  EXPECT_EQ(calls, 0);
  rt.RunSeconds(0.1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(w->IsInvoking());
}

}  // namespace
