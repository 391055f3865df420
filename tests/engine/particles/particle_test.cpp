/*
 * Steps particle systems in a headless runtime and checks their counts, ages, positions and
 * velocities. Most tests start from settings in which particles neither move nor die during the
 * test, change the values of interest, attach systems to objects through one helper, play them and
 * advance whole frames. With those long lives the live count equals the number emitted, which is
 * what the emission tests compare. The last tests count heap allocations during play and parse
 * effect descriptions, whose object trees play through their root.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/core/runtime.h"
#include "engine/particles/particle_effects.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_system_system.h"
#include "engine/time/time.h"

// Counts allocations while asked to. Weak, so a stronger counter elsewhere in the binary
// wins; the test that uses it checks that it counts before trusting it.
namespace {
// Atomic because the operator below serves every thread in the process. Relaxed order is enough,
// as only the total matters.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// Sanitizer builds keep their own allocator (a partial replacement breaks its new/delete
// pairing); the allocation test then skips itself.
#if !defined(__SANITIZE_ADDRESS__)
__attribute__((weak)) void* operator new(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed))
    g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like running out of memory, so an empty request
  // asks for one byte. The default array form of operator new calls this one, so arrays are
  // counted too.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
#endif

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

class ParticleTest : public ::testing::Test {
 protected:
  ParticleTest() : runtime_({.headless = true}) { ParticleSystemSystem::Install(runtime_); }

  // A system whose particles outlive the test unless it says otherwise.
  static ParticleSettings LongLived() {
    // With a 100 s life, no speed and 200 slots, ParticleCount after a short run is the number
    // emitted. Tests call Play themselves, so playOnAwake is off.
    ParticleSettings s;
    s.playOnAwake = false;
    s.startLifetime = 100.f;
    s.startSpeed = 0.f;
    s.maxParticles = 200;
    return s;
  }

  // Makes a root object, or a child when parent is given, and adds the component to it. Settings
  // come in by value, so a test can go on changing its own copy for the next system without
  // touching this one.
  ParticleSystem* Make(ParticleSettings s, GameObject* parent = nullptr,
                       const char* name = "Effect") {
    GameObject* o = parent ? parent->CreateChild(name) : runtime_.CreateObject(name);
    return o->AddComponent<ParticleSystem>(std::move(s));
  }

  // Adding 0.5 rounds to the nearest frame: 0.1 / (1 / 60) may come out just under 6, and a plain
  // cast would then run 5 frames.
  void RunSeconds(float seconds) { runtime_.RunFrames(static_cast<int>(seconds / kFrame + 0.5f)); }

  Runtime runtime_;
};

struct BurstCase {
  const char* name;
  std::vector<ParticleBurst> bursts;
  float duration;
  bool looping;
  int maxParticles;
  float seconds;
  int expected;
};

TEST_F(ParticleTest, BurstsEmitExactlyTheirCount) {
  // In the looping row, 1.1 s covers cycle starts at 0, 0.5 and 1.0 s, so 3 x 2 = 6 particles. In
  // the storage row 8 are asked for and only 5 fit.
  const BurstCase cases[] = {
      {"one burst at the start", {{0.f, 7}}, 1.f, false, 200, 0.1f, 7},
      {"a later burst waits for its time", {{0.f, 3}, {0.5f, 4}}, 1.f, false, 200, 0.25f, 3},
      {"both bursts once their times pass", {{0.f, 3}, {0.5f, 4}}, 1.f, false, 200, 0.75f, 7},
      {"a finished cycle does not repeat", {{0.f, 3}, {0.5f, 4}}, 1.f, false, 200, 3.f, 7},
      {"a looping cycle fires again on each wrap", {{0.f, 2}}, 0.5f, true, 200, 1.1f, 6},
      {"a burst past the duration never fires", {{0.f, 2}, {1.5f, 5}}, 1.f, false, 200, 3.f, 2},
      {"storage caps a burst", {{0.f, 8}}, 1.f, false, 5, 0.1f, 5},
  };
  for (const BurstCase& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSettings s = LongLived();
    s.bursts = c.bursts;
    s.duration = c.duration;
    s.looping = c.looping;
    s.maxParticles = c.maxParticles;
    ParticleSystem* ps = Make(s);
    ps->Play();
    RunSeconds(c.seconds);
    EXPECT_EQ(ps->ParticleCount(), c.expected);
    runtime_.DestroyImmediate(ps->gameObject());
  }
}

TEST_F(ParticleTest, RateSpreadsParticlesOverTheCycle) {
  ParticleSettings s = LongLived();
  s.rateOverTime = 40.f;
  s.duration = 1.f;
  ParticleSystem* ps = Make(s);
  ps->Play();
  // 0.5 s at 40 a second gives 20. The second run ends at 1.5 s, but the cycle does not loop and
  // emits for 1 s only, so the total is 40, not 60. The margin of one covers births that fall on a
  // frame edge.
  RunSeconds(0.5f);
  EXPECT_NEAR(ps->ParticleCount(), 20, 1);
  RunSeconds(1.f);
  EXPECT_NEAR(ps->ParticleCount(), 40, 1);
  // Born across the frames, not in a clump: the ages differ.
  const ParticleSystem::Particle* p = ps->Particles();
  EXPECT_GT(p[0].age - p[ps->ParticleCount() - 1].age, 0.9f);
}

// The pools rely on this: after a stop that clears, nothing of the effect is left on screen,
// in any of its systems, and nothing new appears.
TEST_F(ParticleTest, StopWithClearLeavesNoParticlesInTheWholeTree) {
  ParticleSettings s = LongLived();
  s.looping = true;
  s.rateOverTime = 30.f;
  s.bursts = {{0.f, 5}};
  ParticleSystem* root = Make(s);
  ParticleSystem* child = Make(s, root->gameObject(), "Child");
  ParticleSystem* grandchild = Make(s, child->gameObject(), "Grandchild");
  root->Play();
  RunSeconds(0.3f);
  // More than 5 shows that the rate has added to the burst in each system: 5 + 30 x 0.3 is about
  // 14.
  for (ParticleSystem* ps : {root, child, grandchild}) ASSERT_GT(ps->ParticleCount(), 5);

  root->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  for (ParticleSystem* ps : {root, child, grandchild}) {
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying(false));
  }
  EXPECT_FALSE(root->IsAlive());
  // The settings loop, so a system that was cleared but not stopped would fill up again in this
  // half second.
  RunSeconds(0.5f);
  for (ParticleSystem* ps : {root, child, grandchild}) EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleTest, StopWithoutClearLetsTheLiveParticlesFinish) {
  ParticleSettings s = LongLived();
  s.looping = true;
  s.rateOverTime = 30.f;
  s.startLifetime = 0.5f;
  ParticleSystem* root = Make(s);
  ParticleSystem* child = Make(s, root->gameObject(), "Child");
  root->Play();
  // Past 0.5 s births and deaths balance at about 30 x 0.5 = 15 particles. After Stop, 0.2 s
  // leaves about 9, and 0.6 s in all is longer than a life, so none remain.
  RunSeconds(0.6f);

  root->Stop();
  const int left = root->ParticleCount();
  EXPECT_GT(left, 10);
  // An explicit Stop ends playing at once, while IsAlive holds until the last particle dies. A
  // one-shot that runs out by itself differs: it counts as playing while its particles live.
  EXPECT_FALSE(root->IsPlaying());
  EXPECT_TRUE(root->IsAlive());
  RunSeconds(0.2f);
  EXPECT_LT(root->ParticleCount(), left);  // dying off
  EXPECT_GT(root->ParticleCount(), 0);
  RunSeconds(0.4f);
  EXPECT_EQ(root->ParticleCount(), 0);
  EXPECT_EQ(child->ParticleCount(), 0);
  EXPECT_FALSE(root->IsAlive());
}

TEST_F(ParticleTest, StopAndClearCanLeaveTheChildrenAlone) {
  ParticleSettings s = LongLived();
  s.bursts = {{0.f, 4}};
  ParticleSystem* root = Make(s);
  ParticleSystem* child = Make(s, root->gameObject(), "Child");
  root->Play();
  RunSeconds(0.1f);

  // false limits the stop to the root itself. IsPlaying without an argument takes in the children,
  // which is why the two root checks below disagree.
  root->Stop(false, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(root->ParticleCount(), 0);
  EXPECT_EQ(child->ParticleCount(), 4);
  EXPECT_TRUE(child->IsPlaying());
  EXPECT_TRUE(root->IsPlaying());  // the effect still plays through its child
  EXPECT_FALSE(root->IsPlaying(false));

  root->Clear(true);
  EXPECT_EQ(child->ParticleCount(), 0);
  EXPECT_TRUE(child->IsPlaying());  // clearing is not stopping
}

TEST_F(ParticleTest, PlayReachesActiveChildrenOnly) {
  ParticleSettings s = LongLived();
  s.bursts = {{0.f, 2}};
  ParticleSystem* root = Make(s);
  ParticleSystem* on = Make(s, root->gameObject(), "On");
  ParticleSystem* off = Make(s, root->gameObject(), "Off");
  off->gameObject()->SetActive(false);
  root->Play();
  RunSeconds(0.1f);
  EXPECT_EQ(on->ParticleCount(), 2);
  EXPECT_FALSE(off->IsPlaying());

  ParticleSystem* alone = Make(s, nullptr, "Alone");
  ParticleSystem* quiet = Make(s, alone->gameObject(), "Quiet");
  alone->Play(false);
  RunSeconds(0.1f);
  EXPECT_EQ(alone->ParticleCount(), 2);
  EXPECT_EQ(quiet->ParticleCount(), 0);
}

// A pool takes the first system that is not playing, so a one-shot effect must stay busy
// until its last particle is gone, its children's included.
TEST_F(ParticleTest, AOneShotPlaysUntilItsLastParticleDies) {
  ParticleSettings s = LongLived();
  // The root's particles die at 0.5 s and the child's at 1 s. The checks fall at 0.35, 0.65 and
  // 1.15 s: both alive, only the child alive, and both gone.
  s.duration = 0.2f;
  s.bursts = {{0.f, 3}};
  s.startLifetime = 0.5f;
  ParticleSystem* root = Make(s);
  ParticleSettings longer = s;
  longer.startLifetime = 1.f;
  ParticleSystem* child = Make(longer, root->gameObject(), "Child");
  root->Play();

  RunSeconds(0.35f);  // emission over, particles alive
  EXPECT_FALSE(root->IsEmitting());
  EXPECT_TRUE(root->IsPlaying(false));
  RunSeconds(0.3f);  // the root's particles are gone, the child's are not
  EXPECT_FALSE(root->IsPlaying(false));
  EXPECT_TRUE(root->IsPlaying());
  RunSeconds(0.5f);
  EXPECT_FALSE(root->IsPlaying());
  EXPECT_FALSE(child->IsAlive());

  // Played again at once, it starts a fresh cycle.
  root->Play();
  RunSeconds(0.05f);
  EXPECT_EQ(root->ParticleCount(), 3);
  EXPECT_EQ(child->ParticleCount(), 3);
}

TEST_F(ParticleTest, WorldParticlesStayPutWhileLocalOnesFollowTheObject) {
  struct Case {
    ParticleSpace space;
    Vec2 expectedWorld;
  };
  const Vec3 start{2.f, 0.f, 0.f}, moved{5.f, 3.f, 0.f};
  for (const Case& c :
       {Case{ParticleSpace::World, {2.f, 0.f}}, Case{ParticleSpace::Local, {5.f, 3.f}}}) {
    SCOPED_TRACE(c.space == ParticleSpace::World ? "world" : "local");
    ParticleSettings s = LongLived();
    s.space = c.space;
    s.bursts = {{0.f, 1}};
    ParticleSystem* ps = Make(s);
    ps->transform().SetPosition(start);
    ps->Play();
    RunSeconds(0.1f);
    ps->transform().SetPosition(moved);
    RunSeconds(0.1f);
    ASSERT_EQ(ps->ParticleCount(), 1);
    // Positions are stored in the space the settings chose. A local particle stays at (0, 0) and
    // TransformPoint carries it to (5, 3) with the object; a world particle already holds its
    // answer, (2, 0).
    Vec2 p = ps->Particles()[0].position;
    Vec2 world = c.space == ParticleSpace::Local ? Vec2(ps->transform().TransformPoint(p)) : p;
    EXPECT_NEAR(world.x, c.expectedWorld.x, 1e-4f);
    EXPECT_NEAR(world.y, c.expectedWorld.y, 1e-4f);
    runtime_.DestroyImmediate(ps->gameObject());
  }
}

TEST_F(ParticleTest, ParticlesHeadAlongTheObjectsUpAxis) {
  struct Case {
    float objectRotation;
    float shapeRotation;
    Vec2 direction;
  };
  // With no spread, the direction is the up axis turned by both angles together, (-sin a, cos a):
  // 90 gives (-1, 0) and -90 gives (1, 0). The velocity checks multiply that by the start speed of
  // 2.
  const Case cases[] = {
      {0.f, 0.f, {0.f, 1.f}},
      {90.f, 0.f, {-1.f, 0.f}},  // turned a quarter anticlockwise, up points left
      {0.f, -90.f, {1.f, 0.f}},  // the shape itself turned to the right
      {180.f, 0.f, {0.f, -1.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objectRotation);
    ParticleSettings s = LongLived();
    s.startSpeed = 2.f;
    s.shapeAngle = 0.f;
    s.shapeRotation = c.shapeRotation;
    s.bursts = {{0.f, 1}};
    ParticleSystem* ps = Make(s);
    ps->transform().SetLocalRotation(c.objectRotation);
    ps->Play();
    RunSeconds(0.05f);
    ASSERT_EQ(ps->ParticleCount(), 1);
    Vec2 v = ps->Particles()[0].velocity;
    EXPECT_NEAR(v.x, c.direction.x * 2.f, 1e-4f);
    EXPECT_NEAR(v.y, c.direction.y * 2.f, 1e-4f);
    runtime_.DestroyImmediate(ps->gameObject());
  }
}

TEST_F(ParticleTest, GravityDragAndWindShapeTheFlight) {
  ParticleSettings s = LongLived();
  s.bursts = {{0.f, 1}};
  s.shapeAngle = 0.f;
  s.startSpeed = 0.f;
  s.gravityModifier = 1.f;
  ParticleSystem* falling = Make(s);
  s.gravityModifier = 0.f;
  s.startSpeed = 4.f;
  s.drag = 2.f;
  ParticleSystem* slowed = Make(s);
  s.drag = 0.f;
  s.startSpeed = 0.f;
  s.acceleration = {-1.f, 0.f};  // blown back, behind a right-facing object
  ParticleSystem* blown = Make(s);
  ParticleSystem* blownFlipped = Make(s);
  // The wind follows the sign of the scale but not its size: an acceleration of -1 ends as a
  // velocity of +1 after one second, not +2.
  blownFlipped->transform().SetLocalScale({-2.f, 2.f, 1.f});  // faces left, and bigger
  falling->Play();
  slowed->Play();
  blown->Play();
  blownFlipped->Play();
  RunSeconds(1.f);
  EXPECT_NEAR(falling->Particles()[0].velocity.y, -9.81f, 0.05f);
  // Drag is exponential decay: 4 x e^-2 is about 0.54 after one second. The 0.05 margin leaves
  // room for integrating frame by frame.
  EXPECT_NEAR(slowed->Particles()[0].velocity.y, 4.f * std::exp(-2.f), 0.05f);
  EXPECT_NEAR(blown->Particles()[0].velocity.x, -1.f, 0.01f);
  EXPECT_NEAR(blownFlipped->Particles()[0].velocity.x, 1.f, 0.01f);
  EXPECT_NEAR(blownFlipped->Particles()[0].velocity.y, 0.f, 0.01f);
}

TEST_F(ParticleTest, EffectsFreezeAtTimeScaleZero) {
  ParticleSettings s = LongLived();
  s.looping = true;
  s.rateOverTime = 30.f;
  s.startSpeed = 1.f;
  ParticleSystem* ps = Make(s);
  ps->Play();
  RunSeconds(0.2f);
  const int count = ps->ParticleCount();
  const float age = ps->Particles()[0].age;
  const Vec2 where = ps->Particles()[0].position;

  Time::SetTimeScale(0.f);
  RunSeconds(0.5f);
  EXPECT_EQ(ps->ParticleCount(), count);
  // Compared exactly, because at scale zero a frame must not change a particle even by rounding.
  EXPECT_EQ(ps->Particles()[0].age, age);
  EXPECT_EQ(ps->Particles()[0].position, where);
  Time::SetTimeScale(1.f);
  RunSeconds(0.2f);
  EXPECT_GT(ps->ParticleCount(), count);
}

// A pool clones a template and switches play-on-awake off straight away; the switch must
// win over the enable that happened during the clone.
TEST_F(ParticleTest, PlayOnAwakeWaitsForTheFirstStep) {
  ParticleSettings s = LongLived();
  s.playOnAwake = true;
  s.bursts = {{0.f, 3}};
  ParticleSystem* autoPlayed = Make(s, nullptr, "Auto");
  // Both systems are created with the flag on; what separates them is that this one is switched
  // off before any frame has run.
  ParticleSystem* switchedOff = Make(s, nullptr, "Off");
  switchedOff->SetPlayOnAwake(false);
  RunSeconds(0.1f);
  EXPECT_EQ(autoPlayed->ParticleCount(), 3);
  EXPECT_FALSE(switchedOff->IsPlaying());
  EXPECT_EQ(switchedOff->ParticleCount(), 0);
}

TEST_F(ParticleTest, DisablingAnEffectStopsAndClearsIt) {
  ParticleSettings s = LongLived();
  s.looping = true;
  s.rateOverTime = 30.f;
  ParticleSystem* ps = Make(s);
  ps->Play();
  RunSeconds(0.2f);
  ps->gameObject()->SetActive(false);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsPlaying());
  // A disabled effect is no longer counted by the system that steps them, though its component can
  // still be queried.
  EXPECT_EQ(runtime_.GetSystem<ParticleSystemSystem>()->SystemCount(), 0);
}

TEST_F(ParticleTest, PlayingAndSteppingAllocateNothingAfterTheFirstFrames) {
  // The counter must be ours for the check to mean anything.
  g_counting = true;
  // Checks that the operator above is the one in use: a single new has to raise the count. The
  // pointer is volatile so that the compiler cannot drop the unused pair.
  const long before = g_allocations.load();
  int* volatile probe = new int(1);
  delete probe;
  const bool counts = g_allocations.load() > before;
  g_counting = false;
  if (!counts) GTEST_SKIP() << "another allocation counter is linked in";

  ParticleSettings s = LongLived();
  s.looping = true;
  s.duration = 0.4f;
  s.rateOverTime = 60.f;
  s.bursts = {{0.f, 10}, {0.2f, 5}};
  s.startLifetime = ParticleRange(0.2f, 0.6f);
  s.startSpeed = ParticleRange(1.f, 3.f);
  s.sizeOverLifetime.AddKey(0.f, 1.f);
  s.sizeOverLifetime.AddKey(1.f, 0.f);
  ParticleSystem* root = Make(s);
  Make(s, root->gameObject(), "Child");
  ParticleSettings once = s;
  once.looping = false;
  ParticleSystem* oneShot = Make(once, nullptr, "OneShot");
  root->Play();
  oneShot->Play();
  // Thirty frames go past the 0.4 s loop point, so root has wrapped once, and storage that grows
  // on first use has grown, before counting starts.
  RunSeconds(0.5f);  // warm-up

  g_allocations = 0;
  g_counting = true;
  // 120 frames are 2 s, about five cycles of root, with the one-shot replayed six times, at frames
  // 0, 20, 40 and so on up to 100.
  for (int i = 0; i < 120; ++i) {
    if (i % 20 == 0) oneShot->Play();  // replaying walks the tree with reused storage
    runtime_.Frame();
  }
  // Counting stops before the checks, since gtest itself may allocate. The live particles checked
  // last show that there was work to do.
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_GT(root->ParticleCount(), 0);
}

// --- effect files -----------------------------------------------------------------------

TEST_F(ParticleTest, AnEffectBuildsItsTreeAndPlaysAsOne) {
  const char* json = R"({"effects": {"Pop": {
      "duration": 0.5, "bursts": [[0, 4]], "startLifetime": 2, "startSpeed": [1, 2],
      "playOnAwake": false, "maxParticles": 10,
      "children": [{"name": "Embers", "position": [0, 0.2], "bursts": [[0, 3]],
                    "startLifetime": 2, "playOnAwake": false}]}}})";
  std::vector<std::string> errors;
  auto lib = ParticleEffectLibrary::Parse(json, "test", &errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  GameObject* pop = lib->Build("Pop");
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->Name(), "Pop");
  GameObject* embers = pop->Find("Embers");
  ASSERT_NE(embers, nullptr);
  EXPECT_FLOAT_EQ(embers->transform().LocalPosition().y, 0.2f);

  auto* ps = pop->GetComponent<ParticleSystem>();
  EXPECT_EQ(ps->Capacity(), 10);
  ps->transform().SetPosition({3.f, 1.f, 0.f});
  // One Play on the root reaches the child built from the description: 4 particles from the root's
  // own burst, 3 from Embers.
  ps->Play();
  RunSeconds(0.05f);
  EXPECT_EQ(ps->ParticleCount(), 4);
  EXPECT_EQ(embers->GetComponent<ParticleSystem>()->ParticleCount(), 3);
  EXPECT_EQ(lib->Build("Nope"), nullptr);
}

TEST_F(ParticleTest, BadEffectDataNamesTheKeyAndSparesTheOthers) {
  struct Case {
    const char* body;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"bursts": [[0, 3]], "sped": 2})", "effects.Bad.sped: unknown key"},
      {R"({"startSize": "big"})", "effects.Bad.startSize: expected [x, y]"},
      {R"({"shape": {"type": "square"}})", "effects.Bad.shape.type"},
      {R"({"colorOverLifetime": [[0, "#fff"]]})", "effects.Bad.colorOverLifetime"},
      {R"({"sizeOverLifetime": [[0, 1], [1, 2], [2, 3], [3, 4], [4, 5]]})", "at most four keys"},
      {R"({"children": [{"maxParticles": 0}]})", "effects.Bad.children[0].maxParticles"},
      {R"({"blend": "screen"})", "effects.Bad.blend: expected \"alpha\" or \"additive\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The bad body sits beside a valid effect in the same document, so each row also shows that
    // one mistake does not cost the other effect.
    std::string json =
        std::string(R"({"effects": {"Good": {"bursts": [[0, 1]]}, "Bad": )") + c.body + "}}";
    std::vector<std::string> errors;
    auto lib = ParticleEffectLibrary::Parse(json, "fx.json", &errors);
    // An ASSERT, because errors[0] is read next. One mistake gives exactly one message, holding
    // both the source name and the expected text.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("fx.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    EXPECT_NE(lib->Find("Good"), nullptr);
    // A mistake in a child rejects the whole effect: the children[0] row must leave no Bad at all,
    // not a Bad without its child.
    EXPECT_EQ(lib->Find("Bad"), nullptr);
  }
}

// The game's own file: every effect it asks for is there, reads cleanly, and no burst is
// cut short by its storage.
TEST_F(ParticleTest, TheGamesEffectsReadCleanlyAndFitTheirStorage) {
  std::vector<std::string> errors;
  auto lib = ParticleEffectLibrary::LoadFile(AssetPath("data/effects.json"), &errors);
  // Reports each message as a failure of its own and goes on, so one run lists them all.
  for (const std::string& e : errors) ADD_FAILURE() << e;
  for (const char* name :
       {"CoalParticle", "HitParticle", "GearParticle", "DeathParticle", "TrainSmoke"}) {
    SCOPED_TRACE(name);
    const ParticleEffectNode* root = lib->Find(name);
    ASSERT_NE(root, nullptr);
    std::vector<const ParticleEffectNode*> nodes{root};
    // Walks the tree breadth first, with nodes as a growing queue. An index stays valid when
    // push_back reallocates, where an iterator would not.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const ParticleEffectNode* n = nodes[i];
      SCOPED_TRACE(n->name);
      // The pool and the train start them; the train's smoke is off until a run is live.
      EXPECT_FALSE(n->settings.playOnAwake);
      const ParticleSettings& st = n->settings;
      int burst = 0;
      for (const ParticleBurst& b : st.bursts) burst += b.count;
      // Looping bursts pile up while earlier ones still live.
      const float cycles = st.looping ? std::ceil(st.startLifetime.max / st.duration) : 1.f;
      // Estimates the most particles alive at once. A looping burst of 4 every 0.5 s with lives up
      // to 1.2 s overlaps ceil(2.4) = 3 cycles, so 12; a rate of 10 a second adds 10 x 1.2 = 12,
      // and maxParticles must then be at least 24. The longest life of the range is used, since
      // any particle may draw it.
      const float most = burst * cycles + st.rateOverTime * st.startLifetime.max;
      EXPECT_LE(most, st.maxParticles);
      for (const ParticleEffectNode& c : n->children) nodes.push_back(&c);
    }
  }
  EXPECT_TRUE(lib->Find("TrainSmoke")->settings.looping);
  // Sparks add light; smoke covers.
  EXPECT_EQ(lib->Find("CoalParticle")->settings.blend, BlendMode::Additive);
  EXPECT_EQ(lib->Find("TrainSmoke")->settings.blend, BlendMode::Alpha);
}

}  // namespace
