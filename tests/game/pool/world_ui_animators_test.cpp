/*
 * Runs the floating world UI animators against real pools and checks, frame by frame, how
 * position, scale, rotation and colour move and what is restored at the end. Each test fills the
 * choreography first, then calls MakePools, whose templates hand it to the animators, and then
 * takes a label and starts it. A label that finishes or is returned in bulk must be back under its
 * pool's container, inactive and at its starting look, because the same object is shown again
 * later. Two further tests check the data records alone: the random spread of a move and the
 * clamping of time pairs.
 */
#include "game/pool/world_ui_animators.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/pool/pool_controller.h"
#include "tests/game/ui/widget_fixture.h"
#include "tests/game/util/scripted_random.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using Data = PoolWorldUIImageAndTextPositionAnimatorData;

// The icon and text colours differ from each other and from white, so a reset that gave both one
// shared or default colour would show up.
const Color kIconColor{0.9f, 0.8f, 0.7f, 1.f};
const Color kTextColor{0.2f, 0.4f, 0.6f, 1.f};

// A floating label under a canvas of scale 1 (canvas units are world units here), drawn
// from a pool of one that may grow.
struct WorldUITest : ::testing::Test {
  test::WidgetFixture f;
  WorldUIChoreographyDef def;
  PoolController* pools = nullptr;
  engine::RectTransform* container = nullptr;

  template <class Animator>
  engine::Template LabelTemplate() {
    // The lambda captures the fixture and reads def when it runs, so def must be filled before
    // MakePools builds the first label.
    return [this](GameObject* parent) {
      GameObject* o = engine::CreateObject("Label", parent);
      o->AddComponent<engine::RectTransform>();
      o->CreateChild("Icon")->AddComponent<engine::Image>()->SetColor(kIconColor);
      o->CreateChild("Text")->AddComponent<engine::Text>()->SetColor(kTextColor);
      o->AddComponent<Animator>(def);
      return o;
    };
  }

  void MakePools() {
    std::map<PoolType, PoolData> tables;
    tables[PoolType::WorldUIImageAndText] = {LabelTemplate<PoolWorldUIImageAndTextAnimator>(), 1};
    tables[PoolType::WorldUIObject] = {LabelTemplate<PoolWorldUIObjectAnimator>(), 1};
    tables[PoolType::Gear] = {LabelTemplate<PoolWorldUIObjectAnimator>(), 1};
    pools = engine::CreateObject("Pool Controller")
                ->AddComponent<PoolController>(std::move(tables),
                                               std::map<PoolParticleType, PoolParticleData>{});
    container = f.Rect("Pool World UI Container", nullptr, {0, 0}, {1, 1});
  }

  // As the game services show one: taken, switched on, into the container, placed.
  GameObject* Take(PoolType type, Vec3 at = {}) {
    GameObject* o = pools->GetPooledObject(type);
    o->SetActive(true);
    o->SetParent(container->gameObject(), false);
    // The position is set last, in world space, so the label ends up at the given point whatever
    // the reparenting did to it.
    o->transform().SetPosition(at);
    return o;
  }
  PoolWorldUIImageAndTextAnimator* Show(std::string_view text, Vec3 at = {}) {
    auto* a =
        Take(PoolType::WorldUIImageAndText, at)->GetComponent<PoolWorldUIImageAndTextAnimator>();
    a->StartAnimation(text);
    return a;
  }
  // Both conditions matter: a label under the container but still active, or inactive but
  // elsewhere, has not been properly returned.
  bool InPool(GameObject* o, PoolType type) const {
    return o->Parent() == pools->Pool(type)->Container && !o->ActiveSelf();
  }
  static Color IconColor(GameObject* o) {
    return o->Find("Icon")->GetComponent<engine::Image>()->GetColor();
  }
  static engine::Text* Label(GameObject* o) {
    return o->Find("Text")->GetComponent<engine::Text>();
  }
};

TEST_F(WorldUITest, EveryPartFollowsItsOwnTimesThenTheElementRestsBackInItsPool) {
  def.totalDuration = 1.f;
  def.positionEnabled = true;
  def.multipleTargetPositionList = {
      {.TargetPosition = {0, 100, 0}, .TargetPositionDuration = {0.f, 0.5f}},
      {.TargetPosition = {40, 0, 0}, .TargetPositionDuration = {0.5f, 1.f}}};
  def.scaleEnabled = true;
  def.scale = {2, 2, 1};
  def.scaleDuration = {0.5f, 1.f};
  def.rotationEnabled = true;
  def.rotation = {0, 0, 90};
  def.rotationDuration = {0.f, 0.5f};
  def.colorEnabled = true;
  def.color = {1, 0, 0, 0};
  def.colorDuration = {0.25f, 0.75f};
  MakePools();
  auto* a = Show("+3", {10, 20, 0});
  GameObject* o = a->gameObject();
  EXPECT_EQ(Label(o)->GetText(), "+3");
  auto at = [o] { return o->transform().Position(); };

  // Frames are 1/60 s, so 15 make 0.25 s. The first move is half done (y = 20 + 50 = 70) and so is
  // the turn (45 of 90 degrees).
  f.runtime.RunFrames(15);  // 0.25 s
  EXPECT_NEAR(at().y, 70.f, 1e-3f);
  EXPECT_NEAR(o->transform().EulerAngles().z, 45.f, 1e-3f);
  EXPECT_EQ(o->transform().LocalScale(), Vec3(1, 1, 1)) << "the scale waits for its begin";
  EXPECT_EQ(IconColor(o), kIconColor) << "so does the colour";
  f.runtime.RunFrames(15);  // 0.5 s
  EXPECT_NEAR(at().y, 120.f, 1e-3f);
  EXPECT_NEAR(at().x, 10.f, 1e-3f);
  // The colour runs from 0.25 s to 0.75 s and is half way at 0.5 s: alpha goes from 1 to 0.5, and
  // the text's red from 0.2 towards 1 reaches 0.6.
  EXPECT_NEAR(IconColor(o).a, 0.5f, 1e-3f);
  EXPECT_NEAR(Label(o)->GetColor().r, 0.6f, 1e-3f) << "the text takes the same colour";
  f.runtime.RunFrames(15);  // 0.75 s: the moves of two records add up
  // The second record is half way through its own span, giving x = 10 + 20 = 30, while the first
  // keeps its full 100 in y.
  EXPECT_NEAR(at().x, 30.f, 1e-3f);
  EXPECT_NEAR(o->transform().LocalScale().x, 1.5f, 1e-3f);
  // This makes 59 frames, just short of the 1 s total, so the label must still be out; two more
  // take it past the end.
  f.runtime.RunFrames(14);
  EXPECT_TRUE(a->Animating());
  EXPECT_EQ(o->Parent(), container->gameObject());

  f.runtime.RunFrames(2);  // past 1 s
  EXPECT_FALSE(a->Animating());
  EXPECT_TRUE(InPool(o, PoolType::WorldUIImageAndText));
  EXPECT_EQ(o->transform().LocalScale(), Vec3(1, 1, 1));
  EXPECT_EQ(o->transform().EulerAngles(), Vec3(0, 0, 0));
  EXPECT_EQ(IconColor(o), kIconColor);
  EXPECT_EQ(Label(o)->GetColor(), kTextColor);
}

TEST_F(WorldUITest, APairOfNoLengthLandsAtItsBegin) {
  def.totalDuration = 1.f;
  def.scaleEnabled = true;
  def.scale = {3, 3, 3};
  def.scaleDuration = {0.3f, 0.3f};
  MakePools();
  GameObject* o = Show("+1")->gameObject();
  // The begin at 0.3 s falls on frame 18. After 17 frames the scale is untouched, and after 19 it
  // has jumped straight to 3, as there is no span to blend over.
  f.runtime.RunFrames(17);
  EXPECT_EQ(o->transform().LocalScale().x, 1.f);
  f.runtime.RunFrames(2);
  EXPECT_EQ(o->transform().LocalScale().x, 3.f);
}

TEST_F(WorldUITest, ASecondStartIsIgnoredTextAndTimingAlike) {
  def.totalDuration = 0.5f;
  MakePools();
  auto* a = Show("+1");
  f.runtime.RunFrames(15);
  a->StartAnimation("+2");
  EXPECT_EQ(Label(a->gameObject())->GetText(), "+1");
  // This makes 32 frames since the first start, past its 0.5 s. Had the second start restarted the
  // clock at frame 15, the label would stay out until about frame 45.
  f.runtime.RunFrames(17);
  EXPECT_TRUE(InPool(a->gameObject(), PoolType::WorldUIImageAndText)) << "on the first one's time";
}

TEST_F(WorldUITest, ABulkReturnStopsItAndNothingLeftOverMovesItsNextDisplay) {
  def.startDelay = 0.5f;
  def.totalDuration = 1.f;
  def.positionEnabled = true;
  def.multipleTargetPositionList = {
      {.TargetPosition = {0, 100, 0}, .TargetPositionDuration = {0.f, 0.5f}}};
  def.scaleEnabled = true;
  def.scale = {2, 2, 2};
  def.scaleDuration = {0.f, 0.5f};
  MakePools();

  // During the start delay.
  auto* a = Show("+1");
  // The delay lasts 30 frames, so the return after 10 comes before any part has begun to move.
  f.runtime.RunFrames(10);
  pools->ReturnAllPooledObjects(PoolType::WorldUIImageAndText);
  EXPECT_TRUE(InPool(a->gameObject(), PoolType::WorldUIImageAndText));
  EXPECT_FALSE(a->Animating());
  f.runtime.RunFrames(60);
  EXPECT_EQ(a->transform().LocalScale().x, 1.f) << "the choreography never began";

  // Halfway through a move, then shown again elsewhere: only the new move counts.
  a = Show("+1");
  // Thirty frames of delay plus 15 of the 30-frame move leave the label half way when it is
  // returned.
  f.runtime.RunFrames(30 + 15);
  pools->ReturnEverything();
  EXPECT_EQ(a->transform().LocalScale().x, 1.f);
  ASSERT_EQ(Show("+2", {500, 0, 0}), a) << "the same element comes out again";
  // Forty frames after the delay the move is complete but the 1 s total is not, so the label is
  // still out. A remainder of the interrupted move would push y beyond 100.
  f.runtime.RunFrames(30 + 40);
  EXPECT_NEAR(a->transform().Position().y, 100.f, 1e-3f);
  EXPECT_NEAR(a->transform().Position().x, 500.f, 1e-3f);
}

TEST_F(WorldUITest, AtTimeScaleZeroOnlyAnimateOnPauseRunsAndReturnsOnTime) {
  for (bool onPause : {true, false}) {
    SCOPED_TRACE(onPause);
    def = {};
    def.animateOnPause = onPause;
    def.startDelay = 0.25f;
    def.totalDuration = 0.5f;
    def.scaleEnabled = true;
    def.scale = {2, 2, 2};
    def.scaleDuration = {0.f, 0.5f};
    MakePools();
    // Time is stopped after the pools are built and set back to 1 further down, so the next pass
    // starts with a running clock.
    engine::Time::SetTimeScale(0.f);
    auto* a = Show("+1");
    // The delay takes 15 frames and the next 15 cover half of the scaling, so an animator that
    // runs on pause is at about 1.5 and the other still at 1.
    f.runtime.RunFrames(15 + 15);
    EXPECT_EQ(a->transform().LocalScale().x > 1.4f, onPause);
    // With 47 frames run, the 0.75 s of delay and total (45 frames) are over.
    f.runtime.RunFrames(17);
    EXPECT_EQ(InPool(a->gameObject(), PoolType::WorldUIImageAndText), onPause);
    engine::Time::SetTimeScale(1.f);
    f.runtime.RunFrames(47);
    EXPECT_TRUE(InPool(a->gameObject(), PoolType::WorldUIImageAndText)) << "once the game runs";
    // Each pass builds its own controller and container. The old ones must be gone first, since a
    // second controller beside a living one destroys its own object.
    f.runtime.Destroy(pools->gameObject());
    f.runtime.Destroy(container->gameObject());
    f.runtime.Frame();
  }
}

TEST_F(WorldUITest, TheObjectAnimatorGoesBackToThePoolItWasToldAndNeverRunsUnstarted) {
  def.totalDuration = 0.2f;
  MakePools();
  // The same animator class serves both pools, so getting back to each one shows that the type it
  // was told decides, not a fixed one.
  for (PoolType type : {PoolType::WorldUIObject, PoolType::Gear}) {
    SCOPED_TRACE(EnumName(type));
    GameObject* o = Take(type);
    auto* a = o->GetComponent<PoolWorldUIObjectAnimator>();
    a->StopAnimationAndPool();
    EXPECT_EQ(o->Parent(), container->gameObject()) << "never started: not sent back";
    a->SetReturnPoolType(type);
    a->StartAnimation();
    f.runtime.RunFrames(14);
    EXPECT_TRUE(InPool(o, type));
  }
}

TEST(WorldUIRecords, TheSpreadIsDrawnPerAxisInOrderFromBothValuesOrEither) {
  struct Case {
    Data::BufferType type;
    float roll;
    float x;
  };
  // Between both values blends linearly: a roll of 0.25 over -1 to 1 gives -0.5. Either value
  // picks the first up to and including 0.5 and the second above it.
  const Case cases[] = {
      {Data::BufferType::BetweenBothValues, 0.f, -1.f},
      {Data::BufferType::BetweenBothValues, 0.25f, -0.5f},
      {Data::BufferType::BetweenBothValues, 1.f, 1.f},
      {Data::BufferType::EitherValue, 0.f, -1.f},
      {Data::BufferType::EitherValue, 0.5f, -1.f},
      {Data::BufferType::EitherValue, 0.51f, 1.f},
      {Data::BufferType::EitherValue, 1.f, 1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    // One roll is drawn for each axis. Y and Z have no spread here, so their rolls add nothing and
    // x alone is checked.
    testing_util::ScriptedRandom rolls({c.roll, 0.f, 0.f});
    Data move{
        .TargetPosition = {5, 0, 0}, .RandomBufferType = c.type, .RandomXBufferPosition = {-1, 1}};
    EXPECT_EQ(move.DrawOffset(), Vec3(5.f + c.x, 0, 0));
  }
  // The ranges differ by powers of ten, so rolls used in the wrong axis order would give clearly
  // different numbers: 0.1 of 10, 0.6 of 100 and 0.9 of 1000.
  testing_util::ScriptedRandom rolls({0.1f, 0.6f, 0.9f});
  Data move{.RandomXBufferPosition = {0, 10},
            .RandomYBufferPosition = {0, 100},
            .RandomZBufferPosition = {0, 1000}};
  Vec3 d = move.DrawOffset();
  EXPECT_NEAR(d.x, 1.f, 1e-4f);
  EXPECT_NEAR(d.y, 60.f, 1e-3f);
  EXPECT_NEAR(d.z, 900.f, 1e-2f);
}

TEST(WorldUIRecords, PairsAreClampedIntoTheTotal) {
  struct Case {
    Vec2 pair, clamped;
  };
  // Both ends are held to the total of 1, and a begin later than its end is pulled down to it:
  // {0.8, 0.4} becomes {0.4, 0.4}, not a swapped pair.
  const Case cases[] = {
      {{0.3f, 0.3f}, {0.3f, 0.3f}}, {{0.2f, 0.6f}, {0.2f, 0.6f}}, {{1.5f, 2.f}, {1.f, 1.f}},
      {{0.2f, 3.f}, {0.2f, 1.f}},   {{0.8f, 0.4f}, {0.4f, 0.4f}},
  };
  for (const Case& c : cases) {
    WorldUIChoreographyDef def;
    def.totalDuration = 1.f;
    def.scaleDuration = def.rotationDuration = def.colorDuration = c.pair;
    def.multipleTargetPositionList = {{.TargetPositionDuration = c.pair}};
    def.Clamp();
    EXPECT_EQ(def.scaleDuration, c.clamped);
    EXPECT_EQ(def.rotationDuration, c.clamped);
    EXPECT_EQ(def.colorDuration, c.clamped);
    EXPECT_EQ(def.multipleTargetPositionList[0].TargetPositionDuration, c.clamped);
    // Clamp also writes the choreography's total into each position record.
    EXPECT_EQ(def.multipleTargetPositionList[0].TotalDuration, 1.f);
  }
}

}  // namespace
}  // namespace game
