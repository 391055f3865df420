#include "game/input/vantrel_joystick.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/input/joystick_controller.h"

using namespace engine;
using game::JoystickController;
using game::UIController;
using game::VantrelJoystick;
using Kind = VantrelJoystick::JoystickType;
using Dir = VantrelJoystick::JoystickDirection;

namespace {

// The base sits 200 × 100 canvas units left of and below the centre of a 1280 × 720 screen.
// With a canvas scale of 2 that is (240, 160) in pixels, and every default radius in pixels
// equals its setting (setting × 2 × 0.5).
constexpr Vec2 kBase{240.f, 160.f};

// A headless runtime with input, the screen registry on the game screen, an overlay canvas
// and a joystick with its knob. Settings may be changed until the first frame runs.
struct JoystickScene {
  explicit JoystickScene(float canvasScale = 2.f) {
    input = rt.AddSystem(std::make_unique<InputSystem>());
    registry = CreateObject("UI")->AddComponent<UIController>();
    registry->PushUI(UIController::UIType::Game);

    GameObject* canvasObject = CreateObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    canvas->SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
    canvas->SetConstantScaleFactor(canvasScale);
    canvas->ApplyScreenSize({1280.f, 720.f});

    GameObject* base = CreateObject("Joystick", canvasObject);
    baseRect = base->AddComponent<RectTransform>();
    baseRect->SetAnchoredPosition({-200.f, -100.f});
    GameObject* knob = CreateObject("Knob", base);
    knobRect = knob->AddComponent<RectTransform>();
    knobRect->SetAnchoredPosition({5.f, 5.f});  // off-centre on purpose: it must settle
    knob->AddComponent<game::JoystickKnob>();
    joystick = base->AddComponent<VantrelJoystick>();
  }

  void Touch(std::int64_t id, TouchPhase phase, Vec2 screen) {
    input->InjectTouch(id, phase, screen);
    fingers[id] = screen;
  }
  // One finger from down to held at a point, one frame each step.
  void Press(Vec2 screen) {
    Touch(0, TouchPhase::Began, screen);
    rt.Frame();
  }
  void MoveTo(Vec2 screen) {
    Touch(0, TouchPhase::Moved, screen);
    rt.Frame();
  }
  // The finger's Ended frame still steers; the frame after it has no touch.
  void Release(std::int64_t id = 0) {
    Touch(id, TouchPhase::Ended, fingers[id]);
    rt.RunFrames(2);
  }

  Vec2 BaseAt() const {
    Vec3 p = baseRect->transform().Position();
    return {p.x, p.y};
  }
  Vec2 KnobOffset() const {
    Vec3 k = knobRect->transform().Position();
    Vec3 b = baseRect->transform().Position();
    return {k.x - b.x, k.y - b.y};
  }
  Vec2 Axes() const { return {joystick->GetXAxis(), joystick->GetYAxis()}; }

  Runtime rt{{.headless = true}};
  InputSystem* input = nullptr;
  UIController* registry = nullptr;
  Canvas* canvas = nullptr;
  RectTransform* baseRect = nullptr;
  RectTransform* knobRect = nullptr;
  VantrelJoystick* joystick = nullptr;
  std::map<std::int64_t, Vec2> fingers;  // last place of each finger
};

Vec2 At(Vec2 offset) {
  return kBase + offset;
}

TEST(VantrelJoystickTest, SceneLaysTheBaseWhereTheTestsExpectIt) {
  JoystickScene s;
  s.rt.Frame();
  EXPECT_EQ(s.BaseAt(), kBase);
  EXPECT_EQ(s.KnobOffset(), Vec2{});  // the knob rests on the base from the first frame
  EXPECT_FALSE(s.joystick->HasInput());
}

TEST(VantrelJoystickTest, RadiiAreHalfTheSettingTimesTheCanvasScale) {
  struct Case {
    float canvasScale;
    Vec2 offset;
    Vec2 axes;
  };
  // Scale 2: R = 60 px; scale 1: R = 30 px (and the base lands elsewhere, so offsets are
  // taken from wherever it is).
  const Case cases[] = {
      {2.f, {30.f, 0.f}, {0.5f, 0.f}},    {2.f, {120.f, 0.f}, {1.f, 0.f}},
      {2.f, {0.f, -30.f}, {0.f, -0.5f}},  {2.f, {36.f, 48.f}, {0.6f, 0.8f}},
      {2.f, {90.f, 120.f}, {0.6f, 0.8f}}, {1.f, {30.f, 0.f}, {1.f, 0.f}},
      {1.f, {15.f, 0.f}, {0.5f, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.canvasScale << " offset (" << c.offset.x
                                    << ", " << c.offset.y << ")");
    JoystickScene s(c.canvasScale);
    s.rt.Frame();
    s.Press(s.BaseAt() + c.offset);
    ASSERT_TRUE(s.joystick->HasInput());
    EXPECT_NEAR(s.Axes().x, c.axes.x, 1e-6f);
    EXPECT_NEAR(s.Axes().y, c.axes.y, 1e-6f);
    // The knob follows the finger but never leaves the movement radius.
    const float r = 60.f * c.canvasScale * 0.5f;
    EXPECT_NEAR(s.KnobOffset().x, c.axes.x * r, 1e-3f);
    EXPECT_NEAR(s.KnobOffset().y, c.axes.y * r, 1e-3f);
  }
}

TEST(VantrelJoystickTest, DeadZoneHoldsTheTouchButReadsNothing) {
  struct Case {
    float distance;
    bool dead;
  };
  // Dead zone of 20 → 20 px; its rim counts as inside.
  const Case cases[] = {{5.f, true}, {20.f, true}, {25.f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance);
    JoystickScene s;
    s.joystick->_joystickType = Kind::DPad;
    s.joystick->_deadZoneRadius = 20.f;
    s.Press(At({0.f, c.distance}));
    EXPECT_TRUE(s.joystick->HasInput());
    if (c.dead) {
      EXPECT_EQ(s.Axes(), Vec2{});
      EXPECT_EQ(s.joystick->GetJoystickDirection(), Dir::None);
      EXPECT_EQ(s.KnobOffset(), Vec2{});
    } else {
      EXPECT_EQ(s.Axes(), (Vec2{0.f, 1.f}));
      EXPECT_EQ(s.joystick->GetJoystickDirection(), Dir::Up);
    }
  }
}

TEST(VantrelJoystickTest, KindsShapeTheAxesAndOnlyPadsReportDirections) {
  struct Case {
    Kind kind;
    Vec2 offset;  // pixels; R = 60, so (30, 9) reads (0.5, 0.15)
    Vec2 axes;
    Dir direction;
  };
  const Case cases[] = {
      {Kind::DPad, {30.f, 30.f}, {0.f, 1.f}, Dir::Up},  // 45°: the vertical wins
      {Kind::DPad, {30.f, -30.f}, {0.f, -1.f}, Dir::Down},
      {Kind::DPad, {-30.f, -30.f}, {0.f, -1.f}, Dir::Down},
      {Kind::DPad, {-31.f, 30.f}, {-1.f, 0.f}, Dir::Left},
      {Kind::DPadBoundless, {40.f, 10.f}, {1.f, 0.f}, Dir::Right},
      {Kind::DPadAndXPad, {30.f, 9.f}, {1.f, 0.f}, Dir::Right},
      {Kind::DPadAndXPad, {30.f, 18.f}, {0.7f, 0.7f}, Dir::DiagonalUpRight},
      {Kind::DPadAndXpadBoundless, {-30.f, -18.f}, {-0.7f, -0.7f}, Dir::DiagonalDownLeft},
      {Kind::DPadAndXPad, {18.f, -30.f}, {0.7f, -0.7f}, Dir::DiagonalDownRight},
      {Kind::XPad, {0.f, 48.f}, {-0.7f, 0.7f}, Dir::DiagonalUpLeft},  // a zero axis goes negative
      {Kind::XPadBoundless, {6.f, 6.f}, {0.7f, 0.7f}, Dir::DiagonalUpRight},
      {Kind::Basic, {60.f, 0.f}, {1.f, 0.f}, Dir::None},
      {Kind::Basic, {-42.f, 42.f}, {-0.7f, 0.7f}, Dir::None},
      {Kind::BasicBoundless, {0.f, -60.f}, {0.f, -1.f}, Dir::None},
      {Kind::Horizontal, {30.f, 30.f}, {0.5f, 0.f}, Dir::None},  // not renormalised
      {Kind::VerticalBoundless, {30.f, -30.f}, {0.f, -0.5f}, Dir::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " offset ("
                                    << c.offset.x << ", " << c.offset.y << ")");
    JoystickScene s;
    s.joystick->_joystickType = c.kind;
    s.Press(At(c.offset));
    EXPECT_NEAR(s.Axes().x, c.axes.x, 1e-6f);
    EXPECT_NEAR(s.Axes().y, c.axes.y, 1e-6f);
    EXPECT_EQ(s.joystick->GetJoystickDirection(), c.direction)
        << game::JoystickDirectionName(s.joystick->GetJoystickDirection());
    EXPECT_NEAR(s.KnobOffset().x, c.axes.x * 60.f, 1e-3f);
    EXPECT_NEAR(s.KnobOffset().y, c.axes.y * 60.f, 1e-3f);
  }
}

TEST(VantrelJoystickTest, ReleaseEndsTheInputAndClearsTheDirection) {
  JoystickScene s;
  s.joystick->_joystickType = Kind::DPad;
  s.Press(At({50.f, 0.f}));
  ASSERT_EQ(s.joystick->GetJoystickDirection(), Dir::Right);
  s.Release();
  EXPECT_FALSE(s.joystick->HasInput());
  EXPECT_EQ(s.Axes(), Vec2{});
  EXPECT_EQ(s.joystick->GetJoystickDirection(), Dir::None);
  EXPECT_EQ(s.KnobOffset(), Vec2{});
}

TEST(VantrelJoystickTest, BoundedKindsLetGoBeyondTheInputRadius) {
  struct Case {
    Kind kind;
    bool held;
  };
  const Case cases[] = {{Kind::Basic, false}, {Kind::DPad, false}, {Kind::BasicBoundless, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    JoystickScene s;
    s.joystick->_joystickType = c.kind;
    s.Press(At({180.f, 0.f}));  // on the rim: still in
    EXPECT_TRUE(s.joystick->HasInput());
    s.MoveTo(At({181.f, 0.f}));
    EXPECT_EQ(s.joystick->HasInput(), c.held);
  }
}

TEST(VantrelJoystickTest, TapRestrictionNeedsAFreshTouchNearTheBase) {
  // Tap radius 100 px, input radius 180 px.
  struct Case {
    Kind kind;
    Vec2 began;
    Vec2 movedTo;
    bool touchedAtStart;
    bool touchedAfterMove;
  };
  const Case cases[] = {
      // Began outside the tap radius: moving in later does not start anything.
      {Kind::Basic, {150.f, 0.f}, {10.f, 0.f}, false, false},
      {Kind::BasicBoundless, {0.f, 101.f}, {0.f, 10.f}, false, false},
      // Began inside: between tap and input radius it keeps steering.
      {Kind::Basic, {50.f, 0.f}, {170.f, 0.f}, true, true},
      // ... beyond the input radius a bounded kind lets go and a boundless one holds on.
      {Kind::Basic, {50.f, 0.f}, {200.f, 0.f}, true, false},
      {Kind::BasicBoundless, {50.f, 0.f}, {400.f, 0.f}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " began at "
                                    << c.began.x << ", " << c.began.y);
    JoystickScene s;
    s.joystick->_joystickType = c.kind;
    s.joystick->_restrictInputStartToTap = true;
    s.joystick->_tapRadius = 100.f;
    s.Press(At(c.began));
    EXPECT_EQ(s.joystick->HasInput(), c.touchedAtStart);
    s.MoveTo(At(c.movedTo));
    EXPECT_EQ(s.joystick->HasInput(), c.touchedAfterMove);
  }
}

TEST(VantrelJoystickTest, AHeldMouseCannotStartARestrictedJoystick) {
  JoystickScene s;
  s.joystick->_restrictInputStartToTap = true;
  s.rt.Frame();
  // Pressed far away, then dragged onto the base: never a fresh press near it.
  s.input->InjectMouse(At({300.f, 0.f}), true);
  s.rt.Frame();
  s.input->InjectMouse(At({20.f, 0.f}), true);
  s.rt.Frame();
  EXPECT_FALSE(s.joystick->HasInput());
  // Released and pressed again near the base: steers, and keeps steering while held.
  s.input->InjectMouse(At({20.f, 0.f}), false);
  s.rt.Frame();
  s.input->InjectMouse(At({30.f, 0.f}), true);
  s.rt.Frame();
  EXPECT_TRUE(s.joystick->HasInput());
  s.input->InjectMouse(At({-60.f, 0.f}), true);
  s.rt.Frame();
  EXPECT_EQ(s.Axes(), (Vec2{-1.f, 0.f}));
  s.input->InjectMouse(At({-60.f, 0.f}), false);
  s.rt.Frame();
  EXPECT_FALSE(s.joystick->HasInput());
}

TEST(VantrelJoystickTest, SettingsRuleOffersSnappingOnlyToBoundlessOrTapRestricted) {
  struct Case {
    Kind kind;
    bool restrict;
    bool snapAfter;
    float tapAfter;  // tap 300, input 180 going in
    bool boundless;
  };
  const Case cases[] = {
      {Kind::Basic, false, false, 180.f, false},
      {Kind::Basic, true, true, 180.f, false},
      {Kind::DPadAndXPad, false, false, 180.f, false},
      {Kind::BasicBoundless, false, true, 300.f, true},
      {Kind::DPadAndXpadBoundless, true, true, 300.f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "kind " << static_cast<int>(c.kind) << " restrict " << c.restrict);
    JoystickScene s;
    VantrelJoystick* j = s.joystick;
    j->_joystickType = c.kind;
    j->_restrictInputStartToTap = c.restrict;
    j->_snapJoystickBaseToFirstTouch = true;
    j->_tapRadius = 300.f;
    j->_inputRadius = 180.f;
    s.rt.Frame();
    EXPECT_EQ(j->BoundlessJoystick(), c.boundless);
    EXPECT_EQ(j->_snapJoystickBaseToFirstTouch, c.snapAfter);
    EXPECT_EQ(j->_tapRadius, c.tapAfter);
    EXPECT_EQ(j->TapRadiusInPixels(), c.tapAfter);
  }
}

TEST(VantrelJoystickTest, SnappingMovesTheBaseUnderTheFirstTouchAndHomeOnRelease) {
  JoystickScene s;
  s.joystick->_joystickType = Kind::BasicBoundless;
  s.joystick->_snapJoystickBaseToFirstTouch = true;
  const Vec2 first = At({300.f, 120.f});
  s.Press(first);
  EXPECT_EQ(s.BaseAt(), first);
  EXPECT_TRUE(s.joystick->HasInput());
  EXPECT_EQ(s.Axes(), Vec2{});
  EXPECT_EQ(s.KnobOffset(), Vec2{});
  EXPECT_EQ(s.joystick->OriginalPosition(), (Vec3{kBase.x, kBase.y, 0.f}));

  // Deflection is measured from where the base landed.
  s.MoveTo(first + Vec2{30.f, 0.f});
  EXPECT_EQ(s.Axes(), (Vec2{0.5f, 0.f}));
  EXPECT_EQ(s.BaseAt(), first);

  s.Release();
  EXPECT_FALSE(s.joystick->HasInput());
  EXPECT_EQ(s.BaseAt(), kBase);
  EXPECT_EQ(s.KnobOffset(), Vec2{});

  // A second touch snaps again, from home.
  const Vec2 second = At({-100.f, 50.f});
  s.Press(second);
  EXPECT_EQ(s.BaseAt(), second);
  EXPECT_EQ(s.Axes(), Vec2{});
}

TEST(VantrelJoystickTest, ResizedScreenKeepsRadiiAndHomeInStep) {
  JoystickScene s;
  s.joystick->_joystickType = Kind::BasicBoundless;
  s.joystick->_snapJoystickBaseToFirstTouch = true;
  s.Press(At({100.f, 0.f}));
  // The window grows and the canvas scale drops to 1: R is now 30 px.
  s.canvas->SetConstantScaleFactor(1.f);
  s.canvas->ApplyScreenSize({1920.f, 1080.f});
  s.MoveTo(s.BaseAt() + Vec2{15.f, 0.f});
  EXPECT_EQ(s.joystick->KnobMovementRadiusInPixels(), 30.f);
  EXPECT_EQ(s.Axes(), (Vec2{0.5f, 0.f}));
  // Home is where the layout now puts the base: 200 × 100 units off the new centre.
  s.Release();
  EXPECT_EQ(s.BaseAt(), (Vec2{760.f, 440.f}));
}

TEST(VantrelJoystickTest, DisablingBeforeTheFirstFrameLeavesTheBaseAtHome) {
  JoystickScene s;
  s.joystick->_joystickType = Kind::BasicBoundless;
  s.joystick->_snapJoystickBaseToFirstTouch = true;
  s.joystick->DisableJoystick();
  s.rt.Frame();
  EXPECT_EQ(s.BaseAt(), kBase);
}

TEST(VantrelJoystickTest, NearestTouchSteersAndTiesKeepTheEarlierOne) {
  {
    JoystickScene s;
    s.rt.Frame();
    s.Touch(1, TouchPhase::Began, At({150.f, 0.f}));
    s.Touch(2, TouchPhase::Began, At({0.f, -40.f}));
    s.Touch(3, TouchPhase::Began, At({-90.f, 0.f}));
    s.rt.Frame();
    EXPECT_EQ(s.Axes(), (Vec2{0.f, -40.f / 60.f}));
    EXPECT_EQ(s.joystick->DistanceBetweenTouchAndJoystick(), 40.f);

    // The nearest one lifts: the next nearest takes over.
    s.Release(2);
    EXPECT_EQ(s.Axes(), (Vec2{-1.f, 0.f}));
  }
  {
    JoystickScene tie;
    tie.rt.Frame();
    tie.Touch(7, TouchPhase::Began, At({30.f, 0.f}));
    tie.Touch(4, TouchPhase::Began, At({-30.f, 0.f}));
    tie.rt.Frame();
    EXPECT_EQ(tie.Axes(), (Vec2{0.5f, 0.f}));
  }
}

// A button of 40 × 20 canvas units (80 × 40 px) centred at (400, 200) px.
struct ButtonScene : JoystickScene {
  ButtonScene() {
    GameObject* button = CreateObject("Button", canvas->gameObject());
    auto* rect = button->AddComponent<RectTransform>();
    rect->SetSizeDelta({40.f, 20.f});
    rect->SetAnchoredPosition({-120.f, -80.f});
    joystick->_ignoreInputWhenTouchingTheseRects.push_back(rect);
  }
  static constexpr Vec2 kCentre{400.f, 200.f};
};

TEST(VantrelJoystickTest, IgnoredRectIncludesEveryEdgeButTheBottom) {
  ButtonScene s;
  s.rt.Frame();
  struct Case {
    Vec2 point;
    bool over;
  };
  const Vec2 c = ButtonScene::kCentre;
  const Case cases[] = {
      {c, true},
      {c + Vec2{-40.f, 0.f}, true},   // left edge
      {c + Vec2{40.f, 0.f}, true},    // right edge
      {c + Vec2{0.f, 20.f}, true},    // top edge
      {c + Vec2{0.f, -20.f}, false},  // bottom edge
      {c + Vec2{0.f, -19.5f}, true},  // just above it
      {c + Vec2{40.5f, 0.f}, false},  // just right of the right edge
      {c + Vec2{-40.f, 20.f}, true},  // top-left corner
      {c + Vec2{0.f, 20.5f}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.point.x << ", " << k.point.y);
    EXPECT_EQ(s.joystick->IsPlayerTouchingAnyRectsTheyShouldnt({k.point.x, k.point.y, 0.f}),
              k.over);
  }
}

TEST(VantrelJoystickTest, TouchOnAnIgnoredButtonDoesNotSteer) {
  ButtonScene s;
  s.Press(ButtonScene::kCentre);
  EXPECT_FALSE(s.joystick->HasInput());
  EXPECT_EQ(s.KnobOffset(), Vec2{});
  // The bottom edge is not part of the button.
  s.MoveTo(ButtonScene::kCentre + Vec2{0.f, -20.f});
  EXPECT_TRUE(s.joystick->HasInput());
}

TEST(VantrelJoystickTest, SlidingOntoAButtonLetsGoUnlessTheBaseWasSnapped) {
  {
    ButtonScene s;
    s.Press(At({30.f, 0.f}));
    ASSERT_TRUE(s.joystick->HasInput());
    s.MoveTo(ButtonScene::kCentre);
    EXPECT_FALSE(s.joystick->HasInput());
    EXPECT_EQ(s.KnobOffset(), Vec2{});
  }
  {
    ButtonScene s;
    s.joystick->_joystickType = Kind::BasicBoundless;
    s.joystick->_snapJoystickBaseToFirstTouch = true;
    const Vec2 first = At({60.f, 10.f});
    s.Press(first);
    s.MoveTo(first + Vec2{30.f, 0.f});
    ASSERT_EQ(s.Axes(), (Vec2{0.5f, 0.f}));
    s.MoveTo(ButtonScene::kCentre);
    // Still held where the finger put it, but centred.
    EXPECT_TRUE(s.joystick->HasInput());
    EXPECT_EQ(s.Axes(), Vec2{});
    EXPECT_EQ(s.KnobOffset(), Vec2{});
    EXPECT_EQ(s.BaseAt(), first);
  }
}

TEST(VantrelJoystickTest, OffListScreensFreezeTheLastState) {
  JoystickScene s;
  s.Press(At({30.f, 0.f}));
  s.registry->PushUI(UIController::UIType::Pause);
  s.MoveTo(At({-60.f, 0.f}));
  EXPECT_TRUE(s.joystick->HasInput());
  EXPECT_EQ(s.Axes(), (Vec2{0.5f, 0.f}));
  s.Release();
  EXPECT_TRUE(s.joystick->HasInput());
  EXPECT_EQ(s.KnobOffset(), (Vec2{30.f, 0.f}));

  // Back on the game screen with no finger down, it lets go.
  s.registry->PopUI();
  s.rt.Frame();
  EXPECT_FALSE(s.joystick->HasInput());
}

TEST(VantrelJoystickTest, ListedScreensDecideWhereItReacts) {
  struct Case {
    UIController::UIType screen;
    bool reacts;
  };
  // Listed: the game and the tutorial.
  const Case cases[] = {{UIController::UIType::Game, true},
                        {UIController::UIType::Tutorial, true},
                        {UIController::UIType::MainMenu, false},
                        {UIController::UIType::Pause, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(game::UITypeName(c.screen));
    JoystickScene s;
    s.joystick->_enableJoystickOnTheseMenus = {UIController::UIType::Game,
                                               UIController::UIType::Tutorial};
    s.registry->PushUI(c.screen);
    s.Press(At({30.f, 0.f}));
    EXPECT_EQ(s.joystick->HasInput(), c.reacts);
    // Even a joystick that never ran shows its knob on the base.
    EXPECT_EQ(s.KnobOffset(), (c.reacts ? Vec2{30.f, 0.f} : Vec2{}));
  }
}

TEST(VantrelJoystickTest, DisableResetsAndEnableResumesWithoutReset) {
  JoystickScene s;
  s.Press(At({30.f, 0.f}));
  s.joystick->DisableJoystick();
  EXPECT_FALSE(s.joystick->HasInput());
  EXPECT_EQ(s.Axes(), Vec2{});
  EXPECT_EQ(s.KnobOffset(), Vec2{});
  s.MoveTo(At({-30.f, 0.f}));
  EXPECT_EQ(s.KnobOffset(), Vec2{});  // no step runs while disabled

  s.joystick->EnableJoystick();
  EXPECT_FALSE(s.joystick->HasInput());  // enabling alone starts nothing
  s.MoveTo(At({-30.f, 0.f}));
  EXPECT_EQ(s.Axes(), (Vec2{-0.5f, 0.f}));
}

TEST(VantrelJoystickTest, DebugMarkerFollowsTheTouch) {
  JoystickScene s;
  GameObject* marker = CreateObject("Marker", s.canvas->gameObject());
  auto* rect = marker->AddComponent<RectTransform>();
  auto* image = marker->AddComponent<Image>();
  image->SetColor(Color::White());
  s.joystick->_debugTouchLocationRect = rect;
  s.joystick->_debugTouchLocationImage = image;
  s.Press(At({20.f, 10.f}));
  Vec3 p = rect->transform().Position();
  EXPECT_EQ((Vec2{p.x, p.y}), At({20.f, 10.f}));
  EXPECT_EQ(image->GetColor(), (Color{0.f, 1.f, 0.f, 1.f}));
}

TEST(VantrelJoystickTest, ControllerFindsTheJoystickInTheScene) {
  JoystickScene s;
  auto* controller = CreateObject("Joystick Controller")->AddComponent<JoystickController>();
  controller->_keyboardAndControllerSteer = false;
  s.Press(At({0.f, 30.f}));
  ASSERT_EQ(controller->ActiveJoystickCount(), 1u);
  EXPECT_TRUE(controller->HasInput(0));
  EXPECT_EQ(controller->GetYAxis(0), 0.5f);
}

TEST(VantrelJoystickTest, ControllerForwardsThePadDirectionOfTheJoystickAtAnIndex) {
  JoystickScene s;
  s.joystick->_joystickType = Kind::DPad;
  auto* controller = CreateObject("Joystick Controller")->AddComponent<JoystickController>();
  s.Press(At({-50.f, 20.f}));
  EXPECT_EQ(controller->GetJoystickDirection(0), Dir::Left);
  EXPECT_EQ(controller->GetJoystickDirection(), Dir::Left);
  EXPECT_EQ(controller->GetJoystickDirection(1), Dir::None);  // no second joystick
  s.Release();
  EXPECT_EQ(controller->GetJoystickDirection(0), Dir::None);
}

}  // namespace
