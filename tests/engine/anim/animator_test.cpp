/*
 * Drives animators frame by frame on a small headless rig and checks the pose, the normalised time
 * and the current state after each step. Most tests build states from hand-made keys, attach them
 * with Make, change state through Play or CrossFade, and advance the clock with RunSeconds.
 * Entering a state poses the rig at once, so many checks need no frame in between. The later tests
 * parse controllers from JSON, first from inline text and then from the game's own data file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_system.h"
#include "engine/core/asset_path.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/time.h"

using namespace engine;

namespace {

// RunSeconds divides by this, so the expected values hold only while a headless frame advances
// time by a sixtieth of a second.
constexpr float kFrame = 1.f / 60.f;

// How many of the four values count depends on the track's property: rotation uses the first,
// position and scale the first two, colour all four as red, green, blue and alpha.
AnimationKey Key(float time, float a, float b = 0.f, float c = 0.f, float d = 0.f) {
  AnimationKey k;
  k.time = time;
  k.value = {a, b, c, d};
  return k;
}

AnimationTrack Track(std::string path, AnimatedProperty property, std::vector<AnimationKey> keys,
                     KeyInterpolation interpolation = KeyInterpolation::Linear) {
  AnimationTrack t;
  t.path = std::move(path);
  t.property = property;
  t.keys = std::move(keys);
  t.interpolation = interpolation;
  return t;
}

// The name is copied into the state before it is moved into the clip; the other way round would
// leave the state's name unspecified. Speed keeps its default.
AnimatorState State(std::string name, float length, bool loop, std::vector<AnimationTrack> tracks) {
  AnimatorState s;
  s.name = name;
  s.clip.name = std::move(name);
  s.clip.length = length;
  s.clip.loop = loop;
  s.clip.tracks = std::move(tracks);
  return s;
}

// An enemy-like rig: a body with an arm, each drawn by a sprite renderer.
class AnimatorTest : public ::testing::Test {
 protected:
  // The system is installed before any test can add an Animator to the rig.
  AnimatorTest() : runtime_({.headless = true}) {
    AnimatorSystem::Install(runtime_);
    BuildRig();
  }

  // The arm rests at a turn of -20 and a depth of 0.5 rather than at zero, so a test can tell a
  // return to rest from a reset to zero. Calling this again points the three members at new
  // objects, so the old root should be destroyed first.
  void BuildRig() {
    root_ = runtime_.CreateObject("Enemy");
    body_ = root_->CreateChild("Body");
    arm_ = body_->CreateChild("Arm");
    body_->AddComponent<SpriteRenderer>();
    arm_->AddComponent<SpriteRenderer>();
    arm_->transform().SetLocalPosition({0.3f, -0.1f, 0.5f});
    arm_->transform().SetLocalRotation(-20.f);
  }

  // Adding the component enters the default state straight away, which is the first one here since
  // no default is set. A second call on the same root would add another Animator, so a test that
  // needs a new controller rebuilds the rig first.
  Animator* Make(std::vector<AnimatorState> states) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Test";
    c->states = std::move(states);
    controller_ = c;
    return root_->AddComponent<Animator>(c);
  }

  // Adding a half before the cast rounds to the nearest frame: 0.35 s is 21 frames, even if the
  // float division lands just below 21.
  void RunSeconds(float seconds) { runtime_.RunFrames(static_cast<int>(seconds / kFrame + 0.5f)); }
  float ArmRotation() const { return arm_->transform().LocalRotation(); }

  Runtime runtime_;
  // These are plain pointers into objects the runtime created, and they dangle once the root is
  // destroyed, until BuildRig sets them again.
  GameObject* root_;
  GameObject* body_;
  GameObject* arm_;
  std::shared_ptr<const AnimatorController> controller_;
};

// The game ends a swing or an attack when the normalised time reaches 1.
TEST_F(AnimatorTest, NormalizedTimePassesOneAtTheEndOfAOneShotAndKeepsGrowing) {
  Animator* a = Make({State("Idle", 1.f, true, {}),
                      State("Attack", 0.5f, false,
                            {Track("Body/Arm", AnimatedProperty::Rotation,
                                   {Key(0.f, 100.f), Key(0.2f, -60.f), Key(0.5f, -20.f)})})});
  a->Play("Attack");
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.f);
  EXPECT_FLOAT_EQ(ArmRotation(), 100.f);  // the first pose shows at once

  RunSeconds(0.1f);
  EXPECT_NEAR(ArmRotation(), 20.f, 0.5f);  // half-way from 100 to -60
  RunSeconds(0.35f);
  // 0.45 s of a 0.5 s clip is 0.9; the next 0.1 s takes it to 1.1.
  EXPECT_LT(a->NormalizedTime(), 1.f);
  RunSeconds(0.1f);
  EXPECT_GE(a->NormalizedTime(), 1.f);
  EXPECT_TRUE(a->IsInState("Attack"));  // nothing moves on by itself
  RunSeconds(0.45f);
  // The run totals 1.0 s, twice the clip's length, so the time is not clamped at 1 even though the
  // pose is.
  EXPECT_NEAR(a->NormalizedTime(), 2.f, 0.05f);
  EXPECT_FLOAT_EQ(ArmRotation(), -20.f);  // holding the last frame
}

TEST_F(AnimatorTest, ALoopWrapsItsPoseWhileItsTimeRunsOn) {
  Animator* a = Make({State(
      "Idle", 1.f, true,
      {Track("Body", AnimatedProperty::Position, {Key(0.f, 0.f, 0.f), Key(1.f, 0.f, 0.4f)})})});
  EXPECT_TRUE(a->IsInState("Idle"));  // the default state, entered on enable
  RunSeconds(1.25f);
  EXPECT_NEAR(a->NormalizedTime(), 1.25f, 0.01f);
  // The pose uses only the fraction of the loop: 1.25 wraps to 0.25, and a quarter of 0.4 is 0.1.
  // A full second later the pose is the same, though the time has grown to 2.25.
  EXPECT_NEAR(body_->transform().LocalPosition().y, 0.1f, 0.005f);
  RunSeconds(1.f);
  EXPECT_NEAR(a->NormalizedTime(), 2.25f, 0.01f);
  EXPECT_NEAR(body_->transform().LocalPosition().y, 0.1f, 0.005f);
}

TEST_F(AnimatorTest, CrossFadeOfZeroSwitchesAtOnce) {
  Animator* a = Make(
      {State("Idle", 1.f, true, {Track("Body/Arm", AnimatedProperty::Rotation, {Key(0, -20.f)})}),
       State("WindUp", 0.4f, false,
             {Track("Body/Arm", AnimatedProperty::Rotation, {Key(0, 30.f), Key(0.4f, 130.f)})})});
  RunSeconds(0.3f);
  a->CrossFade("WindUp", 0.f);
  EXPECT_TRUE(a->IsInState("WindUp"));
  EXPECT_EQ(a->CurrentStateName(), "WindUp");
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.f);
  EXPECT_FLOAT_EQ(ArmRotation(), 30.f);

  // Into the same state again: it starts over.
  RunSeconds(0.2f);
  // The state is half-way through by now, 0.2 s of 0.4 s, so a zero time shows a real restart.
  a->CrossFade("WindUp", 0.f);
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.f);
}

TEST_F(AnimatorTest, CrossFadeBlendsOverItsDurationThenSettles) {
  Animator* a =
      Make({State("A", 1.f, true,
                  {Track("Body", AnimatedProperty::Position, {Key(0, 0.f, 0.f)}),
                   Track("Body", AnimatedProperty::Color, {Key(0, 1.f, 1.f, 1.f, 1.f)})}),
            State("B", 1.f, true,
                  {Track("Body", AnimatedProperty::Position, {Key(0, 1.f, 2.f)}),
                   Track("Body", AnimatedProperty::Color, {Key(0, 1.f, 0.f, 0.f, 1.f)})})});
  a->CrossFade("B", 0.5f);
  EXPECT_TRUE(a->IsInState("B"));  // the target counts as current from the call on
  EXPECT_TRUE(a->IsInTransition());
  // The blend starts with no weight on the target, so the body is still at A's position.
  EXPECT_FLOAT_EQ(body_->transform().LocalPosition().x, 0.f);

  // Half of the 0.5 s fade gives both states equal weight: x is midway between 0 and 1, y between
  // 0 and 2, and green between 1 and 0.
  RunSeconds(0.25f);
  EXPECT_NEAR(body_->transform().LocalPosition().x, 0.5f, 0.02f);
  EXPECT_NEAR(body_->transform().LocalPosition().y, 1.f, 0.04f);
  EXPECT_NEAR(body_->GetComponent<SpriteRenderer>()->GetColor().g, 0.5f, 0.02f);
  EXPECT_TRUE(a->IsInTransition());

  RunSeconds(0.3f);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_FLOAT_EQ(body_->transform().LocalPosition().x, 1.f);
  EXPECT_FLOAT_EQ(body_->transform().LocalPosition().y, 2.f);
  EXPECT_FLOAT_EQ(body_->GetComponent<SpriteRenderer>()->GetColor().g, 0.f);
  // The target's own time runs from the CrossFade call, not from the end of the fade: 0.25 s plus
  // 0.3 s of a 1 s clip.
  EXPECT_NEAR(a->NormalizedTime(), 0.55f, 0.02f);
}

TEST_F(AnimatorTest, KeysDriveEachPropertyOfANamedChild) {
  struct Case {
    AnimatedProperty property;
    AnimationKey from, to;
    // Holds the values half-way between the two keys; entries the property has no use for stay
    // zero and are not checked.
    float expected[4];
  };
  const Case cases[] = {
      {AnimatedProperty::Position, Key(0, 0.f, 0.f), Key(1, 0.4f, -0.2f), {0.2f, -0.1f}},
      {AnimatedProperty::Rotation, Key(0, 0.f), Key(1, 90.f), {45.f}},
      {AnimatedProperty::Scale, Key(0, 1.f, 1.f), Key(1, 2.f, 0.5f), {1.5f, 0.75f}},
      {AnimatedProperty::Color,
       Key(0, 1.f, 1.f, 1.f, 1.f),
       Key(1, 1.f, 0.f, 0.5f, 0.f),
       {1.f, 0.5f, 0.75f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.property));
    Make({State("Move", 1.f, false, {Track("Body/Arm", c.property, {c.from, c.to})})});
    RunSeconds(0.5f);
    const Transform& t = arm_->transform();
    const Color col = arm_->GetComponent<SpriteRenderer>()->GetColor();
    switch (c.property) {
      case AnimatedProperty::Position:
        EXPECT_NEAR(t.LocalPosition().x, c.expected[0], 0.01f);
        EXPECT_NEAR(t.LocalPosition().y, c.expected[1], 0.01f);
        EXPECT_FLOAT_EQ(t.LocalPosition().z, 0.5f);  // depth is not the clip's
        break;
      case AnimatedProperty::Rotation:
        EXPECT_NEAR(t.LocalRotation(), c.expected[0], 0.5f);
        break;
      case AnimatedProperty::Scale:
        EXPECT_NEAR(t.LocalScale().x, c.expected[0], 0.01f);
        EXPECT_NEAR(t.LocalScale().y, c.expected[1], 0.01f);
        break;
      // Only colour reaches this branch. Red is 1 in both keys, so checking it would prove
      // nothing.
      default:
        EXPECT_NEAR(col.g, c.expected[1], 0.01f);
        EXPECT_NEAR(col.b, c.expected[2], 0.01f);
        EXPECT_NEAR(col.a, c.expected[3], 0.01f);
        break;
    }
    // The body, which no track names, is left alone.
    EXPECT_EQ(body_->transform().LocalPosition(), Vec3{});
    // Each property starts from a fresh rig, so neither the previous Animator nor the pose it left
    // can affect the next case.
    runtime_.DestroyImmediate(root_);
    BuildRig();
  }
}

// A wind-up tints and pulls back the arm; the attack keys only the arm's turn, so the tint
// must go back to the rest colour rather than stick.
TEST_F(AnimatorTest, PropertiesTheCurrentStateDoesNotKeyReturnToRest) {
  // WindUp comes first and is therefore the default, so its tint and arm turn already show without
  // a Play.
  Animator* a = Make({State("WindUp", 0.4f, false,
                            {Track("Body", AnimatedProperty::Color, {Key(0, 1.f, 0.6f, 0.6f, 1.f)}),
                             Track("Body/Arm", AnimatedProperty::Rotation, {Key(0, 120.f)})}),
                      State("Attack", 0.3f, false,
                            {Track("Body", AnimatedProperty::Position, {Key(0, 0.1f, 0.f)})})});
  EXPECT_FLOAT_EQ(body_->GetComponent<SpriteRenderer>()->GetColor().g, 0.6f);
  EXPECT_FLOAT_EQ(ArmRotation(), 120.f);
  a->CrossFade("Attack", 0.f);
  // White is the renderer's untouched colour and -20 is the turn BuildRig gave the arm; both come
  // back within the CrossFade call, with no frame run.
  EXPECT_EQ(body_->GetComponent<SpriteRenderer>()->GetColor(), Color::White());
  EXPECT_FLOAT_EQ(ArmRotation(), -20.f);
  EXPECT_FLOAT_EQ(body_->transform().LocalPosition().x, 0.1f);
  // The same holds in the other direction: WindUp keys no position, so the body's 0.1 offset from
  // Attack is undone.
  a->Play("WindUp");
  EXPECT_FLOAT_EQ(body_->transform().LocalPosition().x, 0.f);
}

TEST_F(AnimatorTest, SteppedKeysHoldUntilTheNextKey) {
  // The track is sampled directly, with no Animator and no rig object involved, so the empty path
  // plays no part.
  AnimationTrack t =
      Track("", AnimatedProperty::Rotation, {Key(0.f, 10.f), Key(0.5f, 20.f), Key(1.f, 30.f)},
            KeyInterpolation::Step);
  struct Case {
    float time;
    float expected;
  };
  // A key takes over exactly at its own time, so 0.49 still gives 10 and 0.5 gives 20. Times
  // beyond either end hold the nearest key: 5 gives the last value and -1 the first.
  for (Case c : {Case{0.f, 10.f}, Case{0.49f, 10.f}, Case{0.5f, 20.f}, Case{0.99f, 20.f},
                 Case{1.f, 30.f}, Case{5.f, 30.f}, Case{-1.f, 10.f}}) {
    float v = 0.f;
    t.Sample(c.time, &v);
    EXPECT_FLOAT_EQ(v, c.expected) << c.time;
  }
  t.keys[1].sprite = "a";
  // The index is that of the last key at or before the time: 0.7 lies between the keys at 0.5 and
  // 1, so it is key 1.
  EXPECT_EQ(t.StepIndex(0.7f), 1);
}

TEST_F(AnimatorTest, SpeedAndTimeScaleSetThePace) {
  Animator* a = Make({State("Swing", 0.3f, false, {})});
  a->SetSpeed(2.f);
  a->Play("Swing");
  RunSeconds(0.15f);
  // 0.15 s at double speed covers 0.3 s of clip, which is its whole length.
  EXPECT_NEAR(a->NormalizedTime(), 1.f, 0.01f);

  a->Play("Swing");
  Time::SetTimeScale(0.f);
  RunSeconds(1.f);
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.f);  // paused with the game
  // The time scale is shared by the whole process, so it is put back to keep later tests from
  // running with time stopped.
  Time::SetTimeScale(1.f);
}

TEST_F(AnimatorTest, AnUnknownStateChangesNothing) {
  Animator* a = Make({State("Idle", 1.f, true, {}), State("Swing", 0.3f, false, {})});
  a->Play("Swing");
  RunSeconds(0.1f);
  // No frame runs between this reading and the last check, so the time must match exactly; a
  // restart of Swing would show as 0.
  const float t = a->NormalizedTime();
  a->CrossFade("Dance", 0.f);
  a->Play("Dance");
  EXPECT_TRUE(a->IsInState("Swing"));
  EXPECT_FLOAT_EQ(a->NormalizedTime(), t);
}

TEST_F(AnimatorTest, ReEnablingStartsFromTheDefaultState) {
  Animator* a = Make({State("Idle", 1.f, true, {}), State("Attack", 0.3f, false, {})});
  a->Play("Attack");
  RunSeconds(0.1f);
  // Switching the object off and on again drops the running Attack, so the default state is
  // entered anew at time 0.
  root_->SetActive(false);
  root_->SetActive(true);
  EXPECT_TRUE(a->IsInState("Idle"));
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.f);
}

// --- controller files ---------------------------------------------------------------------

TEST_F(AnimatorTest, AControllerReadFromTextDrivesItsRig) {
  // Attack is listed before Idle, so starting in Idle shows that the "default" entry decides and
  // not the order. Each key is a time followed by its value, and the last two hex digits of the
  // colour are alpha: 80 is 128.
  const char* json = R"({"controllers": {"Imp": {
      "default": "Idle",
      "states": {
        "Attack": {"length": 0.5, "tracks": [
          {"path": "Body/Arm", "property": "rotation", "keys": [[0, 90], [0.5, -90]]}]},
        "Idle": {"length": 1, "loop": true, "speed": 2, "tracks": [
          {"path": "Body", "property": "color", "keys": [[0, "#ff000080"]]}]}}}}})";
  std::vector<std::string> errors;
  auto lib = AnimationLibrary::Parse(json, "test", &errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  auto controller = lib->Controller("Imp");
  ASSERT_NE(controller, nullptr);
  Animator* a = root_->AddComponent<Animator>(controller);
  EXPECT_TRUE(a->IsInState("Idle"));
  EXPECT_EQ(body_->GetComponent<SpriteRenderer>()->GetColor(), Color::FromBytes(255, 0, 0, 128));
  RunSeconds(0.25f);
  // 0.25 s at speed 2 is half of the 1 s clip.
  EXPECT_NEAR(a->NormalizedTime(), 0.5f, 0.01f);  // the state's own speed
  a->Play("Attack");
  RunSeconds(0.25f);
  // Half-way through the 0.5 s clip the turn is midway between 90 and -90.
  EXPECT_NEAR(ArmRotation(), 0.f, 1.f);
}

// Each broken controller must give exactly one error that names the place of the fault, and must
// be left out without taking its valid neighbour along.
TEST_F(AnimatorTest, BadControllerDataNamesTheKey) {
  struct Case {
    const char* body;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"states": {"Idle": {"lenght": 1}}})", "controllers.Bad.states.Idle.lenght: unknown key"},
      {R"({"states": {"Idle": {"tracks": [{"property": "wobble", "keys": [[0, 1]]}]}}})",
       "controllers.Bad.states.Idle.tracks[0].property"},
      {R"({"states": {"Idle": {"tracks": [{"property": "position", "keys": [[0, 1]]}]}}})",
       "tracks[0].keys[0]: expected [x, y]"},
      {R"({"states": {"Idle": {"tracks": [{"property": "rotation", "keys": [[1, 0], [0, 1]]}]}}})",
       "key times must not decrease"},
      {R"({"default": "Run", "states": {"Idle": {}}})", "controllers.Bad.default"},
      {R"({"states": {}})", "controllers.Bad.states"},
      {R"({"rig": [{"sprite": "x"}], "states": {"Idle": {}}})", "controllers.Bad.rig[0].path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The case's text becomes the "Bad" entry next to a minimal valid "Good" one, and the two
    // closing braces end the controller list and the document.
    std::string json =
        std::string(R"({"controllers": {"Good": {"states": {"Idle": {}}}, "Bad": )") + c.body +
        "}}";
    std::vector<std::string> errors;
    auto lib = AnimationLibrary::Parse(json, "anim.json", &errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    EXPECT_NE(lib->Controller("Good"), nullptr);
    EXPECT_EQ(lib->Controller("Bad"), nullptr);
  }
}

// The game's own file: the states the game asks for exist, one-shots do not loop and have
// sensible lengths, and every track names a part of its rig.
TEST_F(AnimatorTest, TheGamesControllersHaveTheirStatesAndTheirTracksFindTheirParts) {
  std::vector<std::string> errors;
  auto lib = AnimationLibrary::LoadFile(AssetPath("data/animations.json"), &errors);
  // Every parse error is reported as its own failure, and the test carries on to check what did
  // load.
  for (const std::string& e : errors) ADD_FAILURE() << e;

  struct Expect {
    const char* controller;
    std::vector<const char*> states;
    const char* oneShot;
    // Bounds in seconds of play, after the state's speed is taken into account.
    float minLength, maxLength;
  };
  const Expect expects[] = {
      {"Player", {"Idle", "Swing"}, "Swing", 0.2f, 0.4f},
      {"RegularEnemy", {"Idle", "WindUp", "Attack"}, "Attack", 0.25f, 0.5f},
      {"SpeedyEnemy", {"Idle", "WindUp", "Attack"}, "Attack", 0.25f, 0.5f},
      {"TankyEnemy", {"Idle", "WindUp", "Attack"}, "Attack", 0.25f, 0.5f},
  };
  std::set<float> attackLengths;
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.controller);
    const AnimationRig* rig = lib->Rig(e.controller);
    ASSERT_NE(rig, nullptr);
    const AnimatorController& c = *rig->controller;
    EXPECT_EQ(c.states[c.defaultState].name, "Idle");
    for (const char* s : e.states) EXPECT_GE(c.FindState(s), 0) << s;
    const AnimatorState& shot = c.states[c.FindState(e.oneShot)];
    EXPECT_FALSE(shot.clip.loop);
    // Dividing by speed turns clip time into play time: a 0.6 s clip at speed 2 lasts 0.3 s.
    EXPECT_GE(shot.clip.length / shot.speed, e.minLength);
    EXPECT_LE(shot.clip.length / shot.speed, e.maxLength);
    // Making a string compares the text; comparing the two char pointers would compare addresses.
    if (std::string(e.oneShot) == "Attack") attackLengths.insert(shot.clip.length / shot.speed);

    // The empty path stands for the rig's root, which is not in the parts list but may still be
    // animated.
    std::set<std::string> parts{""};
    for (const RigPart& p : rig->parts) parts.insert(p.path);
    for (const AnimatorState& s : c.states)
      for (const AnimationTrack& t : s.clip.tracks) {
        EXPECT_TRUE(parts.count(t.path)) << s.name << " animates '" << t.path << "'";
        // No key may lie past the end of its clip; the small margin allows for float rounding.
        for (const AnimationKey& k : t.keys) EXPECT_LE(k.time, s.clip.length + 1e-4f) << s.name;
      }
  }
  // A set drops equal values, so three entries mean that all three enemies' attacks differ in
  // length. The player's one-shot is a Swing and is not counted.
  EXPECT_EQ(attackLengths.size(), 3u) << "each kind strikes at its own pace";
}

}  // namespace
