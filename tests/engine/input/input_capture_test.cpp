// A full-screen layer's capture of the input: what the game's readers see before, during and
// after it, for fingers, the mouse and keys, and what the layer itself still reads.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace engine {
namespace {

using P = TouchPhase;

class InputCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override { input = runtime.AddSystem(std::make_unique<InputSystem>()); }
  void Frame() { runtime.Frame(); }
  // Anything at all that the game could take for a press, a release or a held control.
  bool GameSeesAnything() const {
    return Input::TouchCount() > 0 || Input::GetMouseButton(0) || Input::GetMouseButtonDown(0) ||
           Input::GetMouseButtonUp(0) || Input::GetKey(KeyCode::Space) ||
           Input::GetKeyDown(KeyCode::Space) || Input::GetKeyUp(KeyCode::Space) ||
           Input::AnyKeyDown() || Input::MoveVector() != Vec2{};
  }

  Runtime runtime{RuntimeOptions{.headless = true}};
  InputSystem* input = nullptr;
  const int owner = 0;
};

TEST_F(InputCaptureTest, WhatGoesDownDuringACaptureNeverReachesTheGame) {
  struct Case {
    const char* name;
    std::function<void(InputSystem&, bool down)> press;
  };
  const Case cases[] = {
      {"finger",
       [](InputSystem& i, bool down) {
         i.InjectTouch(3, down ? P::Began : P::Ended, {50, 60});
       }},
      {"mouse",
       [](InputSystem& i, bool down) {
         i.InjectMouse({50, 60}, down);
       }},
      {"key", [](InputSystem& i, bool down) { i.InjectKey(KeyCode::Space, down); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input->Capture(&owner);
    c.press(*input, true);
    Frame();
    EXPECT_FALSE(GameSeesAnything());
    EXPECT_FALSE(input->MousePresent()) << "a mouse that is not there clicks nothing";
    // The layer closes on the press; the release comes after it has gone.
    input->ReleaseCapture(&owner);
    EXPECT_FALSE(GameSeesAnything()) << "still held";
    c.press(*input, false);
    Frame();
    EXPECT_FALSE(GameSeesAnything()) << "the release";
    Frame();
    EXPECT_FALSE(Input::TouchCount() > 0 || Input::GetMouseButtonUp(0) ||
                 Input::GetKeyUp(KeyCode::Space));

    // The next press is the game's again.
    c.press(*input, true);
    Frame();
    EXPECT_TRUE(GameSeesAnything());
    c.press(*input, false);
    Frame();
    Frame();
  }
}

TEST_F(InputCaptureTest, APressAndReleaseWithinTheClosingFrameStaysHidden) {
  // A tap on the close button: pressed and let go in one frame, the layer closes as it reads
  // it, and the game's readers come after in the same frame.
  input->Capture(&owner);
  input->InjectMouse({10, 10}, true);
  input->InjectMouse({10, 10}, false);
  input->InjectTouch(1, P::Began, {10, 10});
  input->InjectTouch(1, P::Ended, {10, 10});
  Frame();
  EXPECT_TRUE(input->RawMouseButtonDown(MouseButton::Left));
  EXPECT_EQ(input->RawTouches().size(), 1u);
  input->ReleaseCapture(&owner);
  EXPECT_FALSE(GameSeesAnything());
  Frame();
  EXPECT_FALSE(GameSeesAnything());
  Frame();
  EXPECT_FALSE(Input::TouchCount() > 0 || Input::GetMouseButtonUp(0));
}

TEST_F(InputCaptureTest, WhatWasHeldWhenTheCaptureBeganVanishesWithoutARelease) {
  input->InjectTouch(1, P::Began, {10, 10});
  input->InjectMouse({10, 10}, true);
  input->InjectKey(KeyCode::Space, true);
  Frame();
  ASSERT_EQ(Input::TouchCount(), 1);
  ASSERT_TRUE(Input::GetMouseButton(0));
  // Mid-frame: readers after this point see none of it, and no Ended or Up edge follows.
  input->Capture(&owner);
  EXPECT_FALSE(GameSeesAnything());
  input->InjectTouch(1, P::Ended, {10, 10});
  input->InjectMouse({10, 10}, false);
  input->InjectKey(KeyCode::Space, false);
  Frame();
  EXPECT_FALSE(GameSeesAnything());
  EXPECT_EQ(input->RawTouches().size(), 1u) << "the layer still reads it";
  input->ReleaseCapture(&owner);
  Frame();
  // Everything is up: the mouse is there again, nothing is pressed.
  EXPECT_TRUE(input->MousePresent());
  EXPECT_FALSE(Input::GetMouseButton(0) || Input::GetKey(KeyCode::Space));
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputCaptureTest, TheInputStaysCapturedUntilEveryOwnerLetsGo) {
  const int other = 0;
  input->Capture(&owner);
  input->Capture(&owner);
  input->Capture(&other);
  input->ReleaseCapture(&owner);
  EXPECT_TRUE(input->Captured());
  input->ReleaseCapture(&other);
  EXPECT_FALSE(input->Captured());
}

}  // namespace
}  // namespace engine
