/*
 * Checks the order and timing of component callbacks, along with object lookups, parenting and
 * scene loading. Recorder components append "tag.Callback" to a list that the fixture exposes
 * through a global pointer, and tests compare that list after stepping the Runtime by whole
 * frames. Awake and OnEnable run at once when an active object gets a component, while Start and
 * the updates wait for a frame. The later tests switch components off and on, between frames and
 * in the middle of an update, and count the calls that arrive.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

// Points at the running fixture's list, or is null outside a test. Recorder checks for null, so
// callbacks that come while the runtime is being torn down are dropped.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Component {
 public:
  explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void Update() override { Add("Update"); }
  void FixedUpdate() override { Add("FixedUpdate"); }
  void LateUpdate() override { Add("LateUpdate"); }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }

 private:
  void Add(const char* what) {
    if (g_events) g_events->push_back(tag_ + "." + what);
  }
  std::string tag_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  // Runs before the fixture's members are destroyed, so whatever rt calls on its way out is no
  // longer recorded.
  void TearDown() override { g_events = nullptr; }
  int Count(const std::string& e) const {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
  }
  // Declared before rt so that it outlives it.
  std::vector<std::string> events;
  Runtime rt{{.headless = true}};
};

TEST_F(LifecycleTest, CreationRunsBeforeFirstFrameWhichRunsOnceBeforeEachFrame) {
  // The free CreateObject takes no runtime argument, yet the object lands in rt, whose frames then
  // drive it.
  GameObject* o = CreateObject("A");
  o->AddComponent<Recorder>("a");
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  rt.RunFrames(3);
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events[2], "a.Start");
  EXPECT_EQ(Count("a.Start"), 1);
  EXPECT_EQ(Count("a.Update"), 3);
  EXPECT_EQ(Count("a.LateUpdate"), 3);
  // 3 frames of 1/60 s make 0.05 s: two fixed steps of 0.02 s.
  EXPECT_EQ(Count("a.FixedUpdate"), 2);
}

TEST_F(LifecycleTest, InactiveObjectsGetNoCallbacksUntilActivated) {
  GameObject* parent = CreateObject("P");
  parent->SetActive(false);
  // The child is active itself, but its parent is not. That alone holds back even Awake, which
  // then runs inside SetActive(true) without waiting for a frame.
  GameObject* child = parent->CreateChild("C");
  child->AddComponent<Recorder>("c");
  rt.RunFrames(2);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(child->ActiveInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  rt.Frame();
  EXPECT_EQ(Count("c.Start"), 1);
  EXPECT_EQ(Count("c.Update"), 1);
  parent->SetActive(false);
  EXPECT_EQ(events.back(), "c.OnDisable");
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject* o = CreateObject("A");
  // A Ref tests false once its object is gone, so it can be checked after the sweep, when the raw
  // pointer o must not be used.
  Ref<GameObject> ref = o;
  o->AddComponent<Recorder>("a");
  rt.Frame();
  Destroy(o);
  EXPECT_TRUE(ref);  // still there until the frame ends
  EXPECT_EQ(Count("a.OnDestroy"), 0);
  rt.Frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(Count("a.OnDisable"), 1);
  EXPECT_EQ(Count("a.OnDestroy"), 1);
}

// Added directly, the component would wake inside AddComponent, before Kid exists. Building
// through Instantiate holds Awake back until the template has returned the whole tree.
TEST_F(LifecycleTest, ConstructionScopeDefersAwakeUntilTheTreeIsBuilt) {
  class SeesChild : public Component {
   public:
    void Awake() override { sawChild = gameObject()->Find("Kid") != nullptr; }
    bool sawChild = false;
  };
  SeesChild* seen = nullptr;
  Template t = [&](GameObject* parent) {
    GameObject* root = CreateObject("Root", parent);
    seen = root->AddComponent<SeesChild>();
    root->CreateChild("Kid");
    return root;
  };
  Instantiate(t);
  ASSERT_NE(seen, nullptr);
  EXPECT_TRUE(seen->sawChild);
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndOthersCarryOn) {
  class Thrower : public Component {
   public:
    void Update() override { throw std::runtime_error("boom"); }
  };
  // Message and stack trace are joined with "|" so that one comparison covers both.
  std::vector<std::string> logged;
  int id = AddLogListener([&](const LogEntry& e) {
    if (e.level == LogLevel::Exception)
      logged.push_back(std::string(e.message) + "|" + std::string(e.stackTrace));
  });
  SetLogEchoEnabled(false);
  CreateObject("T")->AddComponent<Thrower>();
  // Created after the Thrower and so updated after it; its one Update shows that the exception did
  // not end the pass.
  CreateObject("A")->AddComponent<Recorder>("a");
  rt.Frame();
  SetLogEchoEnabled(true);
  RemoveLogListener(id);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0], "boom|Thrower.Update ()");
  EXPECT_EQ(Count("a.Update"), 1);
}

TEST_F(LifecycleTest, SiblingOrderAndLookups) {
  GameObject* p = CreateObject("P");
  GameObject* a = p->CreateChild("a");
  GameObject* b = p->CreateChild("b");
  GameObject* c = p->CreateChild("c");
  // From a, b, c this gives c, a, b; moving a to the end then gives c, b, a, with b at index 1.
  c->SetAsFirstSibling();
  EXPECT_EQ(p->Children(), (std::vector<GameObject*>{c, a, b}));
  a->SetAsLastSibling();
  EXPECT_EQ(p->Children(), (std::vector<GameObject*>{c, b, a}));
  EXPECT_EQ(b->SiblingIndex(), 1);
  auto* r = b->CreateChild("deep")->AddComponent<Recorder>("d");
  EXPECT_EQ(p->GetComponentInChildren<Recorder>(), r);
  // The search starts at the component's own object, which is why r finds itself.
  EXPECT_EQ(r->GetComponentInParent<Recorder>(), r);
  EXPECT_EQ(rt.FindObjectOfType<Recorder>(), r);
  EXPECT_EQ(rt.FindObject("P/b/deep"), r->gameObject());
}

// The cache has to be dropped whenever the component list changes. A remembered null must give way
// when a component is added, and a remembered component when it is destroyed.
TEST_F(LifecycleTest, ACachedLookupFollowsTheComponentList) {
  struct Other : Component {};
  GameObject* o = CreateObject("o");
  EXPECT_EQ(o->GetComponentCached<Recorder>(), nullptr);
  auto* first = o->AddComponent<Recorder>("1");
  EXPECT_EQ(o->GetComponentCached<Recorder>(), first) << "a component added";
  EXPECT_EQ(o->GetComponentCached<Other>(), nullptr) << "another type asked in between";
  EXPECT_EQ(o->GetComponentCached<Recorder>(), first);
  auto* second = o->AddComponent<Recorder>("2");
  // Destruction is deferred, so first still exists here, but a lookup must already pass over it
  // and return second.
  rt.Destroy(first);
  EXPECT_EQ(o->GetComponentCached<Recorder>(), second) << "marked for destruction";
  rt.Frame();
  EXPECT_EQ(o->GetComponentCached<Recorder>(), second) << "swept";
  rt.Destroy(second);
  rt.Frame();
  EXPECT_EQ(o->GetComponentCached<Recorder>(), nullptr);
}

// With the parent at (10, 0), turned by 90 degrees and scaled by 2, a local (x, y) lands at world
// (10 - 2y, 2x).
TEST_F(LifecycleTest, SetParentKeepsWorldPositionWhenAsked) {
  GameObject* parent = CreateObject("P");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalScale({2, 2, 1});
  parent->transform().SetLocalRotation(90);
  GameObject* o = CreateObject("O");
  o->transform().SetLocalPosition({10, 4, 0});
  // Keeping world (10, 4) means solving for the local position: 10 - 2y = 10 and 2x = 4 give (2,
  // 0).
  o->SetParent(parent, true);
  Vec3 w = o->transform().Position();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.y, 4, 1e-4);
  EXPECT_NEAR(o->transform().LocalPosition().x, 2, 1e-4);  // rotated and halved
  GameObject* q = CreateObject("Q");
  q->transform().SetLocalPosition({1, 0, 0});
  // Without keeping the world position, local (1, 0) stays as it is and the object moves to world
  // (10, 2).
  q->SetParent(parent, false);
  EXPECT_NEAR(q->transform().Position().x, 10, 1e-4);
  EXPECT_NEAR(q->transform().Position().y, 2, 1e-4);
}

TEST_F(LifecycleTest, SceneLoadHoldsActivationAtNinetyPercent) {
  int built = 0;
  // The scene is built in two steps. Both run during the load, but the objects they make stay
  // asleep until activation.
  rt.RegisterScene("Game", {{[&](Scene&) {
                               ++built;
                               CreateObject("First");
                             },
                             [&](Scene&) {
                               ++built;
                               CreateObject("Second")->AddComponent<Recorder>("s");
                             }}});
  GameObject* keep = CreateObject("Keep");
  // Keep is carried over to the new scene, while Lose goes with the old one.
  rt.DontDestroyOnLoad(keep);
  GameObject* lose = CreateObject("Lose");
  Ref<GameObject> loseRef = lose;
  auto op = rt.LoadSceneAsync("Game");
  // Must be set before any frame runs, or the load could activate the scene by itself. While held,
  // progress stops at 0.9 however many frames pass.
  op->SetAllowSceneActivation(false);
  rt.RunFrames(5);
  EXPECT_EQ(built, 2);
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  EXPECT_FALSE(op->IsDone());
  EXPECT_TRUE(events.empty());  // nothing of the new scene has woken up
  op->SetAllowSceneActivation(true);
  rt.Frame();
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(rt.ActiveScene().Name(), "Game");
  EXPECT_FALSE(loseRef);
  EXPECT_NE(rt.FindObject("Keep"), nullptr);
  EXPECT_EQ(Count("s.Awake"), 1);
  // The clock restarts at activation, so right after that frame no time has passed in the new
  // scene.
  EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.0, 1e-9);
}

// Counts only the per-frame callbacks, for the switching tests below.
struct Ticks : Component {
  int fixed = 0, update = 0, late = 0;
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++update; }
  void LateUpdate() override { ++late; }
};

struct Switched {
  GameObject* parent;
  GameObject* self;
  Ticks* ticks;
  GameObject* shelf;  // an inactive object to park under
};

// One way of turning a component off and on again. The name also becomes part of the test's name.
struct SwitchCase {
  const char* name;
  std::function<void(const Switched&, bool on)> set;
};

// Four routes to the same result: the component's own flag, its object, its parent, and a move
// under an inactive object. All of them must stop and resume the callbacks alike.
const SwitchCase kSwitches[] = {
    {"component", [](const Switched& s, bool on) { s.ticks->SetEnabled(on); }},
    {"own_object", [](const Switched& s, bool on) { s.self->SetActive(on); }},
    {"parent_object", [](const Switched& s, bool on) { s.parent->SetActive(on); }},
    {"moved_under_an_inactive_parent",
     [](const Switched& s, bool on) { s.self->SetParent(on ? s.parent : s.shelf); }},
};

class Switching : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(Switching, AComponentSwitchedOffIsNotCalledAndSwitchedOnAgainIs) {
  // With frames as long as the fixed step, all three counters advance together. At the default
  // 1/60 s, 3 frames would give just 2 fixed steps.
  Runtime rt{{.headless = true, .fixedFrameSeconds = 0.02}};  // one fixed step a frame
  GameObject* parent = CreateObject("Parent");
  GameObject* self = parent->CreateChild("Self");
  auto* ticks = self->AddComponent<Ticks>();
  GameObject* shelf = CreateObject("Shelf");
  shelf->SetActive(false);
  const Switched s{parent, self, ticks, shelf};
  rt.RunFrames(2);
  EXPECT_EQ(ticks->update, 2);
  EXPECT_EQ(ticks->fixed, 2);
  EXPECT_EQ(ticks->late, 2);
  GetParam().set(s, false);
  rt.RunFrames(3);
  EXPECT_EQ(ticks->update, 2);
  EXPECT_EQ(ticks->fixed, 2);
  EXPECT_EQ(ticks->late, 2);
  // Two more frames bring each count from 2 to 4: the three frames missed while switched off are
  // not made up.
  GetParam().set(s, true);
  rt.RunFrames(2);
  EXPECT_EQ(ticks->update, 4);
  EXPECT_EQ(ticks->fixed, 4);
  EXPECT_EQ(ticks->late, 4);
}

// Test names may hold just letters, digits and underscores, hence the underscores in the case
// names.
INSTANTIATE_TEST_SUITE_P(Through, Switching, ::testing::ValuesIn(kSwitches),
                         [](const auto& info) { return std::string(info.param.name); });

// Each type overrides a different set of callbacks. Derived adds FixedUpdate and must still get
// the Update it inherits from Base.
TEST_F(LifecycleTest, EachCallbackReachesTheComponentsThatOverrideIt) {
  struct OnlyLate : Component {
    int late = 0;
    void LateUpdate() override { ++late; }
  };
  struct Base : Component {
    int update = 0;
    void Update() override { ++update; }
  };
  struct Derived : Base {  // overrides nothing itself: Base's Update still runs
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  struct Plain : Component {
    bool started = false;
    void Start() override { started = true; }
  };
  GameObject* o = CreateObject("O");
  auto* late = o->AddComponent<OnlyLate>();
  auto* derived = o->AddComponent<Derived>();
  auto* plain = o->AddComponent<Plain>();
  rt.RunFrames(3);
  EXPECT_EQ(late->late, 3);
  EXPECT_EQ(derived->update, 3);
  // 3 frames of 1/60 s make 0.05 s, enough for two fixed steps of 0.02 s.
  EXPECT_EQ(derived->fixed, 2);
  EXPECT_TRUE(plain->started);
}

TEST_F(LifecycleTest, SwitchesDuringUpdateCountFromTheNextCallInCreationOrder) {
  // First switches the others about during its Update; all but Early were made after it.
  struct Switcher : Component {
    std::function<void()> act;
    void Update() override {
      if (act) act();
      // Cleared after use, so the switching happens in a single frame and the next one shows the
      // settled order.
      act = nullptr;
    }
  };
  auto* early = CreateObject("Early")->AddComponent<Recorder>("early");
  auto* first = CreateObject("First")->AddComponent<Switcher>();
  auto* off = CreateObject("Off")->AddComponent<Recorder>("off");
  auto* on = CreateObject("On")->AddComponent<Recorder>("on");
  GameObject* gone = CreateObject("Gone");
  gone->AddComponent<Recorder>("gone");
  CreateObject("Last")->AddComponent<Recorder>("last");
  // Gets every Start out of the way, so the frames that follow hold just the effects of the
  // switching.
  rt.Frame();
  // These two start switched off, so that turning them on during the update shows the difference
  // between a turn still to come and one already passed.
  on->SetEnabled(false);
  early->SetEnabled(false);
  events.clear();
  GameObject* made = nullptr;
  first->act = [&] {
    off->SetEnabled(false);   // later in the order: skipped this frame
    on->SetEnabled(true);     // later: runs this frame
    early->SetEnabled(true);  // already passed: runs from the next frame
    // Takes effect at once, unlike Destroy, so gone loses its update in this very frame.
    rt.DestroyImmediate(gone);
    made = CreateObject("Made");
    made->AddComponent<Recorder>("made");  // first updates next frame, after its Start
  };
  rt.Frame();
  // Keeps just the Update entries, in the order they ran, leaving out enable, disable and start
  // events.
  auto updates = [&] {
    std::vector<std::string> u;
    for (const auto& e : events)
      if (e.ends_with(".Update")) u.push_back(e);
    return u;
  };
  EXPECT_EQ(updates(), (std::vector<std::string>{"on.Update", "last.Update"}));
  events.clear();
  rt.Frame();
  // Early was created first and so goes first again, although it was switched on last. Off stays
  // off, and made comes at the end as the newest.
  EXPECT_EQ(updates(),
            (std::vector<std::string>{"early.Update", "on.Update", "last.Update", "made.Update"}));
  EXPECT_EQ(Count("made.Start"), 1);
}

}  // namespace
