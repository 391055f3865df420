/*
 * Feeds made-up input events to a headless runtime and checks what the static Input calls report
 * afterwards. Most tests share one path: queue events on the fixture's InputSystem, run
 * runtime.Frame() so that they take effect, then read the state back through Input. Order matters,
 * because several events queued before one frame are seen together, while a further frame with
 * nothing queued shows which state lasts and which is gone. The two tests at the end do without
 * the fixture: one converts key names, the other reads Input with no input system added.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { input = runtime.AddSystem(std::make_unique<InputSystem>()); }

  // Lists the phases in touch index order, so comparing the result with an expected vector checks
  // the number of touches and their order as well.
  std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> out;
    for (int i = 0; i < Input::TouchCount(); ++i) out.push_back(Input::GetTouch(i).phase);
    return out;
  }

  Runtime runtime{RuntimeOptions{.headless = true}};
  // A borrowed pointer: AddSystem() was handed the unique_ptr, so the runtime above owns the
  // system.
  InputSystem* input = nullptr;
};

using P = TouchPhase;

TEST_F(InputTest, ATouchGoesThroughItsPhasesOneFrameAtATime) {
  struct Step {
    const char* what;
    std::function<void(InputSystem&)> inject;
    std::vector<TouchPhase> phases;
    Vec2 position;
  };
  // The rows run in order against the same runtime, one frame each, so each builds on the state
  // left by the row before. The rows that inject nothing check that a resting finger turns
  // Stationary and keeps its last position.
  const Step steps[] = {
      {"down",
       [](InputSystem& i) {
         i.InjectTouch(7, P::Began, {100, 200});
       },
       {P::Began},
       {100, 200}},
      {"held still", [](InputSystem&) {}, {P::Stationary}, {100, 200}},
      {"moved",
       [](InputSystem& i) {
         i.InjectTouch(7, P::Moved, {130, 180});
       },
       {P::Moved},
       {130, 180}},
      {"held still again", [](InputSystem&) {}, {P::Stationary}, {130, 180}},
      {"lifted",
       [](InputSystem& i) {
         // The lift has its own position, one unit off the last move, to show that the final
         // position is taken from the Ended event.
         i.InjectTouch(7, P::Ended, {131, 181});
       },
       {P::Ended},
       {131, 181}},
      {"gone", [](InputSystem&) {}, {}, {}},
  };
  for (const Step& s : steps) {
    s.inject(*input);
    runtime.Frame();
    EXPECT_EQ(Phases(), s.phases) << s.what;
    // The "gone" row expects no touches, so there is no touch 0 to compare.
    if (!s.phases.empty()) {
      EXPECT_EQ(Input::GetTouch(0).position, s.position) << s.what;
      // The finger was injected as 7 but is reported as 0: fingerId is a small number handed out
      // by the input system, not the injected id.
      EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << s.what;
    }
  }
}

TEST_F(InputTest, ATapWithinOneFrameStillShowsBeganThenEnded) {
  input->InjectTouch(1, P::Began, {10, 10});
  // Both events are queued before the first frame. Ended has to wait for the second frame, and its
  // position (12, 10) shows up there.
  input->InjectTouch(1, P::Ended, {12, 10});
  runtime.Frame();
  EXPECT_EQ(Phases(), std::vector<TouchPhase>{P::Began});
  runtime.Frame();
  EXPECT_EQ(Phases(), std::vector<TouchPhase>{P::Ended});
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(12, 10));
  runtime.Frame();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, FingersTakeTheLowestFreeIdAndMultiTouchOffKeepsOnlyTheFirst) {
  input->InjectTouch(100, P::Began, {1, 1});
  input->InjectTouch(200, P::Began, {2, 2});
  runtime.Frame();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  input->InjectTouch(100, P::Ended, {1, 1});
  // Two frames are needed: one reports the lifted finger as Ended, the next drops it.
  runtime.Frame();
  runtime.Frame();  // finger 0's id is free again
  input->InjectTouch(300, P::Began, {3, 3});
  runtime.Frame();
  ASSERT_EQ(Input::TouchCount(), 2);
  // The index is not the fingerId. Finger 200 moves up to index 0 but keeps id 1, while the new
  // finger 300 takes the freed id 0 and comes second.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).position, Vec2(3, 3));

  Input::SetMultiTouchEnabled(false);
  // Fingers 200 and 300 are still down and stay counted after the switch. Both events of finger
  // 400 are dropped, so the count remains 2.
  input->InjectTouch(400, P::Began, {4, 4});
  input->InjectTouch(400, P::Moved, {5, 5});
  runtime.Frame();
  EXPECT_EQ(Input::TouchCount(), 2) << "a new finger is ignored while one is down";
}

TEST_F(InputTest, KeysAndButtonsReportEdgesForExactlyOneFrame) {
  struct Case {
    const char* what;
    std::vector<bool> presses;  // injected this frame, in order (true = down)
    // Expected results of the Down, plain and Up queries after one frame.
    bool down, held, up;
  };
  // Each case starts from a released key.
  const Case cases[] = {
      {"press", {true}, true, true, false},
      {"press and release in one frame", {true, false}, true, false, true},
      {"repeat down is no new edge", {true, true}, true, true, false},
      {"release of a key not held", {false}, false, false, false},
  };
  // One row drives a key, a mouse button and a controller button alike. A press and release within
  // one frame must report both edges although the button no longer reads as held.
  for (const Case& c : cases) {
    for (bool p : c.presses) {
      input->InjectKey(KeyCode::Space, p);
      input->InjectMouseButton(MouseButton::Left, p, {5, 5});
      input->InjectControllerButton(ControllerButton::A, p);
    }
    runtime.Frame();
    EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), c.down) << c.what;
    EXPECT_EQ(Input::GetKey(KeyCode::Space), c.held) << c.what;
    EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), c.up) << c.what;
    EXPECT_EQ(Input::GetMouseButtonDown(0), c.down) << c.what;
    EXPECT_EQ(Input::GetMouseButton(0), c.held) << c.what;
    EXPECT_EQ(Input::GetMouseButtonUp(0), c.up) << c.what;
    EXPECT_EQ(Input::GetButtonDown(ControllerButton::A), c.down) << c.what;
    EXPECT_EQ(Input::GetButton(ControllerButton::A), c.held) << c.what;
    // With nothing injected, this frame must clear both edges and leave the held state as it was.
    runtime.Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space)) << c.what << ", next frame";
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space)) << c.what << ", next frame";
    EXPECT_EQ(Input::GetKey(KeyCode::Space), c.held) << c.what << ", next frame";
    // Back to released for the next case.
    input->InjectKey(KeyCode::Space, false);
    input->InjectMouseButton(MouseButton::Left, false, {5, 5});
    input->InjectControllerButton(ControllerButton::A, false);
    // Uses up the release edge. Without this frame the release after "repeat down" would land in
    // the last case, which expects no up edge.
    runtime.Frame();
  }
}

TEST_F(InputTest, InjectMouseMovesAndPressesOnlyOnAChange) {
  input->InjectMouse({10, 20}, true);
  // Repeats the pressed state at a new position: the position follows the latest call, and the
  // press is still reported for this frame.
  input->InjectMouse({15, 25}, true);
  runtime.Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), Vec2(15, 25));
  input->InjectMouse({30, 40}, true);
  runtime.Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  input->InjectMouse({30, 40}, false);
  runtime.Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::TouchCount(), 0) << "the mouse is not a touch";
}

TEST_F(InputTest, LosingFocusLetsEverythingGo) {
  input->InjectTouch(1, P::Began, {1, 1});
  input->InjectKey(KeyCode::W, true);
  input->InjectAxis(ControllerAxis::LeftX, 0.8f);
  runtime.Frame();
  InputEvent lost;
  lost.type = InputEvent::Type::FocusLost;
  // Focus loss goes in as a plain event. That one event has to cancel the touch, release W with an
  // up edge and return the axis to zero, all in the same frame.
  input->Enqueue(lost);
  runtime.Frame();
  EXPECT_EQ(Phases(), std::vector<TouchPhase>{P::Canceled});
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_EQ(Input::GetAxis(ControllerAxis::LeftX), 0.f);
}

TEST_F(InputTest, MoveVectorCombinesKeysAndTheStickWithinTheUnitCircle) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    Vec2 stick;
    Vec2 expected;
  };
  // W gives (0, 1) and A gives (-1, 0). Their sum (-1, 1) has length sqrt(2), so scaling it to
  // length 1 leaves (-d, d), about (-0.71, 0.71).
  const float d = 1.f / std::sqrt(2.f);
  const Case cases[] = {
      {"nothing", {}, {0, 0}, {0, 0}},
      {"arrow right", {KeyCode::Right}, {0, 0}, {1, 0}},
      {"W and A", {KeyCode::W, KeyCode::A}, {0, 0}, {-d, d}},
      {"opposite keys cancel", {KeyCode::Left, KeyCode::D}, {0, 0}, {0, 0}},
      {"stick", {}, {0.5f, -0.25f}, {0.5f, -0.25f}},
      {"stick dead zone", {}, {0.1f, -0.1f}, {0, 0}},
      {"key plus stick is clamped", {KeyCode::Up}, {0, 1}, {0, 1}},
  };
  for (const Case& c : cases) {
    for (KeyCode k : c.keys) input->InjectKey(k, true);
    // Each row sets both axes, so the stick needs no reset between rows; the keys do, and are
    // released below.
    input->InjectAxis(ControllerAxis::LeftX, c.stick.x);
    input->InjectAxis(ControllerAxis::LeftY, c.stick.y);
    runtime.Frame();
    Vec2 v = Input::MoveVector();
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.what;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.what;
    for (KeyCode k : c.keys) input->InjectKey(k, false);
    runtime.Frame();
  }
}

TEST_F(InputTest, TextAndScrollCollectOverAFrame) {
  input->InjectText("Sto");
  input->InjectText("ker");
  InputEvent wheel;
  wheel.type = InputEvent::Type::MouseWheel;
  // A wheel event carries its scroll amount in position. Queued twice, (0, 1) adds up to (0, 2)
  // within the frame.
  wheel.position = {0, 1};
  input->Enqueue(wheel);
  input->Enqueue(wheel);
  runtime.Frame();
  EXPECT_EQ(Input::InputString(), "Stoker");
  EXPECT_EQ(Input::MouseScrollDelta(), Vec2(0, 2));
  runtime.Frame();
  EXPECT_EQ(Input::InputString(), "");
  EXPECT_EQ(Input::MouseScrollDelta(), Vec2(0, 0));
}

TEST(InputKeysTest, NamesRoundTripAndScriptSpellingsWork) {
  // Each code from 1 up to Count must have a name that leads back to the same code, so no two of
  // them can share a name.
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
    EXPECT_EQ(KeyFromName(KeyName(static_cast<KeyCode>(k))), static_cast<KeyCode>(k));
  EXPECT_EQ(KeyFromName("escape"), KeyCode::Escape);
  EXPECT_EQ(KeyFromName("Back"), kBackKey);
  EXPECT_EQ(KeyFromName("enter"), KeyCode::Return);
  EXPECT_EQ(KeyFromName("7"), KeyCode::Alpha7);
  EXPECT_EQ(KeyFromName("Hyper"), KeyCode::None);
}

TEST(InputFacadeTest, WithoutAnInputSystemEverythingReadsIdle) {
  Runtime runtime({.headless = true});
  // No InputSystem was added here. Even GetTouch(0) with a touch count of zero must hand back a
  // touch that reads as idle.
  runtime.Frame();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::MoveVector(), Vec2(0, 0));
}

}  // namespace
}  // namespace engine
