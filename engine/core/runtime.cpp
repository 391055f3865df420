/*
 * Runs the game loop and carries components through their lives, from Awake to OnDestroy. Register
 * and ActivateTree wake and enable a component, RunStarts starts it, and only then does List put
 * it in the sorted lists that RunList walks. Destroy merely queues an id; Sweep later runs the
 * callbacks and frees the memory. Scene loading advances one step after the body of each frame,
 * where the switch to a finished scene can also happen. Callbacks may create, disable or free
 * objects at nearly any point, so waiting work is held as ids and resolved again when its turn
 * comes.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <typeinfo>

#include "engine/core/log.h"

namespace engine {

Runtime* Runtime::current_ = nullptr;

Runtime::Runtime(RuntimeOptions options, std::unique_ptr<Clock> clock)
    : options_(options), clock_(std::move(clock)) {
  // Runtimes nest like a stack: the newest is current, and its destructor hands the place back to
  // this one.
  previous_ = current_;
  current_ = this;
  if (!clock_) {
    if (options_.headless) {
      auto manual = std::make_unique<ManualClock>();
      manualClock_ = manual.get();
      clock_ = std::move(manual);
    } else {
      clock_ = std::make_unique<SteadyClock>();
    }
  } else {
    // A clock passed in is advanced by Frame only if it is a manual one; any other clock is just
    // read.
    manualClock_ = dynamic_cast<ManualClock*>(clock_.get());
  }
  startClock_ = lastClock_ = clock_->Now();
  // An empty scene stands in until the first load, so CreateObject has somewhere to put root
  // objects from the start.
  ownedActive_ = std::make_unique<Scene>("Untitled");
  activeScene_ = targetScene_ = ownedActive_.get();
}

Runtime::~Runtime() {
  // Objects first (their OnDestroy may still talk to systems), then the systems.
  loading_.reset();
  readyScene_.reset();
  auto destroyAll = [this](Scene& s) {
    // Walks a copy, because DestroyTree detaches each root from the scene's own list.
    std::vector<GameObject*> roots = s.Roots();
    for (GameObject* r : roots) DestroyTree(r);
  };
  destroyAll(*activeScene_);
  destroyAll(persistent_);
  ownedActive_.reset();
  persistent_.roots_.clear();
  persistent_.rootView_.clear();
  // With the index emptied first, GetSystem gives null while the systems go, the last one added
  // first.
  systemIndex_.clear();
  while (!systems_.empty()) systems_.pop_back();
  current_ = previous_;
}

// Component callbacks go through here, so one that throws is logged and the walk or frame goes on
// with the next component. Calls to system hooks do not pass through it.
template <class F>
void Runtime::Call(Component* c, const char* what, F&& f) {
  try {
    f();
  } catch (...) {
    ReportException(c, what, std::current_exception());
  }
}

void Runtime::ReportException(const Component* c, const char* callback, std::exception_ptr e) {
  std::string message = "Unknown exception";
  try {
    // Rethrowing is the way to learn the type behind an exception_ptr; anything not derived from
    // std::exception keeps the default text.
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    message = ex.what();
  } catch (...) {
  }
  std::string trace = (c ? c->TypeName() : std::string("Runtime")) + "." + callback + " ()";
  Log(LogLevel::Exception, message, trace);
}

// --- registration and lifecycle -------------------------------------------------------

bool Runtime::BySequence(const Component* c, std::uint64_t sequence) {
  return c->sequence_ < sequence;
}

// Both EnableComponent and RunStarts call this, and whichever completes the conditions does the
// insertion. On a first enable started_ is still false, so nothing happens until RunStarts; on a
// later enable the component is listed at once.
void Runtime::List(Component* c) {
  if (c->listed_ || !c->started_ || !c->enabledCalled_ || c->destroyed_) return;
  c->listed_ = true;
  ++listEdits_;
  auto insert = [c](std::vector<Component*>& list) {
    // Usually the newest component, so usually at the end.
    auto at = list.empty() || list.back()->sequence_ < c->sequence_
                  ? list.end()
                  : std::lower_bound(list.begin(), list.end(), c->sequence_, BySequence);
    list.insert(at, c);
  };
  if (c->frameCallbacks_ & kCallsFixedUpdate) insert(fixedList_);
  if (c->frameCallbacks_ & kCallsUpdate) insert(updateList_);
  if (c->frameCallbacks_ & kCallsLateUpdate) insert(lateList_);
}

// Harmless to repeat, since listed_ is cleared on the first call. The binary search works because
// the lists stay sorted by sequence_, which never changes after Register.
void Runtime::Unlist(Component* c) {
  if (!c->listed_) return;
  c->listed_ = false;
  ++listEdits_;
  auto erase = [c](std::vector<Component*>& list) {
    auto at = std::lower_bound(list.begin(), list.end(), c->sequence_, BySequence);
    if (at != list.end() && *at == c) list.erase(at);
  };
  if (c->frameCallbacks_ & kCallsFixedUpdate) erase(fixedList_);
  if (c->frameCallbacks_ & kCallsUpdate) erase(updateList_);
  if (c->frameCallbacks_ & kCallsLateUpdate) erase(lateList_);
}

// Walks a list that its own callbacks may edit. The position is kept as a sequence number rather
// than an index, so nothing is skipped or run twice. With components 4, 7 and 9 listed, if 7
// disables itself the list becomes 4, 9; the search for the first sequence of at least 8 gives
// index 1, which is 9.
template <void (Component::*Hook)()>
void Runtime::RunList(std::vector<Component*>& list, const char* what) {
  // Components made during the walk wait for the next one, as they would at the end of it.
  const std::uint64_t end = nextSequence_;
  for (std::size_t i = 0; i < list.size();) {
    Component* c = list[i];
    // Copied before the call, since the callback may free the component through DestroyImmediate.
    const std::uint64_t sequence = c->sequence_;
    if (sequence >= end) break;
    const std::uint64_t edits = listEdits_;
    if (frameTiming_) {
      const auto t = std::chrono::steady_clock::now();
      Call(c, what, [c] { (c->*Hook)(); });
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
      // One maximum covers the whole frame, over FixedUpdate as well as Update and LateUpdate.
      if (ms > frameTimes_.slowestComponentMs) {
        frameTimes_.slowestComponentMs = ms;
        frameTimes_.slowestComponent = typeid(*c).name();
        frameTimes_.slowestComponentHook = what;
      }
    } else {
      Call(c, what, [c] { (c->*Hook)(); });
    }
    // A callback switched components on or off: carry on after this one's place.
    if (edits == listEdits_)
      ++i;
    else
      i = static_cast<std::size_t>(
          std::lower_bound(list.begin(), list.end(), sequence + 1, BySequence) - list.begin());
  }
}

// The sequence number given here fixes the component's place in the callback lists for good. On an
// inactive object nothing more happens, and ActivateTree does the waking when the object is
// switched on; inside a construction scope that falls to EndConstruction.
void Runtime::Register(Component* c) {
  c->sequence_ = nextSequence_++;
  c->registryIndex_ = components_.size();
  components_.push_back(c);
  // Start is queued by OnEnable's bookkeeping (EnableComponent), once the component is on.
  if (!c->owner_->ActiveInHierarchy()) return;
  if (constructionDepth_ > 0) {
    pendingAwake_.push_back(c->Id());
    return;
  }
  AwakeComponent(c);
  if (c->enabled_) EnableComponent(c);
}

void Runtime::AwakeComponent(Component* c) {
  if (c->awoken_ || c->destroyed_) return;
  // Set before the call, so an Awake that activates its own object again, or throws, is not run a
  // second time.
  c->awoken_ = true;
  Call(c, "Awake", [c] { c->Awake(); });
}

void Runtime::EnableComponent(Component* c) {
  if (c->enabledCalled_ || c->destroyed_) return;
  c->enabledCalled_ = true;
  // Queued on each enable until Start has run, so an id can be in the queue twice; RunStarts skips
  // the repeat because started_ is set by then.
  if (!c->started_) pendingStart_.push_back(c->Id());
  List(c);
  Call(c, "OnEnable", [c] { c->OnEnable(); });
  c->owner_->NotifyWatcher(ObjectChange::Components);
}

void Runtime::DisableComponent(Component* c) {
  // Pairs the callbacks: OnDisable runs only if OnEnable was called since the last OnDisable.
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  Unlist(c);
  Call(c, "OnDisable", [c] { c->OnDisable(); });
  c->owner_->NotifyWatcher(ObjectChange::Components);
}

// Wakes an object's own components before its children's. The active flag is tested again as the
// walk goes, because an Awake or OnEnable may switch this very object off, which must stop the
// rest.
void Runtime::ActivateTree(GameObject* o) {
  if (!o->activeInHierarchy_ || o->destroyPending_) return;
  // By index, not by copy: pooled objects are switched on and off all run long, and Awake
  // may add components or children (which then sit at the end of the lists).
  for (std::size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (c->destroyed_) continue;
    // Only components not yet awake wait for the scope to close; one woken earlier is enabled
    // right here.
    if (constructionDepth_ > 0 && !c->awoken_) {
      pendingAwake_.push_back(c->Id());
      continue;
    }
    AwakeComponent(c);
    if (c->enabled_ && o->activeInHierarchy_) EnableComponent(c);
  }
  for (std::size_t i = 0; i < o->childView_.size() && o->activeInHierarchy_; ++i)
    ActivateTree(o->childView_[i]);
}

void Runtime::DeactivateTree(GameObject* o) {
  for (std::size_t i = 0; i < o->components_.size(); ++i) {
    Component* comp = o->components_[i].get();
    DisableComponent(comp);
    // Like the engines we know: deactivating an object ends its routines.
    routines_.StopAll(comp);
  }
  // Children switched off by their own flag are passed over with their subtrees, as they were
  // already inactive.
  for (std::size_t i = 0; i < o->childView_.size(); ++i)
    if (o->childView_[i]->activeSelf_) DeactivateTree(o->childView_[i]);
}

// Only the close that brings the depth to zero wakes anything; inner scopes just count down. A
// call without an open scope does nothing.
void Runtime::EndConstruction() {
  if (constructionDepth_ == 0) return;
  if (--constructionDepth_ > 0) return;
  std::vector<ObjectId> pending;
  // Taking the list away first lets an Awake open a scope of its own: the nested ids gather in the
  // emptied member and not in the batch being walked.
  pending.swap(pendingAwake_);
  for (ObjectId id : pending) {
    auto* c = static_cast<Component*>(Object::Resolve(id));
    // A component on an inactive object is dropped from the batch, not lost: ActivateTree wakes it
    // when the object is switched on.
    if (!c || c->destroyed_ || !c->owner_->activeInHierarchy_) continue;
    AwakeComponent(c);
    if (c->enabled_ && c->owner_->activeInHierarchy_) EnableComponent(c);
  }
}

// Needs a current runtime. An empty template gives null, and the scope is closed all the same.
// Unless an outer scope is open, Awake and OnEnable have run on the active part of the tree by the
// time this returns.
GameObject* Instantiate(const Template& t, GameObject* parent) {
  Runtime* rt = Runtime::Current();
  rt->BeginConstruction();
  GameObject* o = t ? t(parent) : nullptr;
  rt->EndConstruction();
  return o;
}

GameObject* Runtime::CreateObject(std::string name, GameObject* parent) {
  // A child joins its parent's scene. A root goes to the target scene, which is the scene under
  // construction while a loading stage runs.
  Scene* scene = parent ? parent->scene_ : targetScene_;
  auto obj = std::make_unique<GameObject>(std::move(name), scene);
  GameObject* raw = obj.get();
  if (parent) {
    parent->AdoptChild(std::move(obj), -1);
    raw->RefreshActive(parent->activeInHierarchy_);
  } else {
    scene->roots_.push_back(std::move(obj));
    scene->RebuildRootView();
  }
  return raw;
}

// The object stays valid until Sweep, though FindObject already ignores it as a root. The flag
// makes repeated calls queue it once. A call made between frames waits for the next frame's sweep.
void Runtime::Destroy(GameObject* object) {
  if (!object || object->destroyPending_) return;
  object->destroyPending_ = true;
  pendingDestroy_.push_back(object->Id());
  sweepNeeded_ = true;
}

void Runtime::Destroy(Component* component) {
  if (!component || component->destroyPending_) return;
  component->destroyPending_ = true;
  if (component->owner_) component->owner_->ComponentsChanged();
  pendingDestroy_.push_back(component->Id());
  sweepNeeded_ = true;
}

// Runs the callbacks and frees the whole tree before returning, so pointers into it are dangling
// afterwards, while a Ref to it reads null.
void Runtime::DestroyImmediate(GameObject* object) {
  if (object) DestroyTree(object);
}

// Runs the closing callbacks but frees nothing: the caller still has to drop the owning pointer.
// OnDisable comes before OnDestroy, and destroyed_ is set between them so that nothing done in
// OnDestroy can enable the component again.
void Runtime::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  DisableComponent(c);
  c->destroyed_ = true;
  if (c->owner_) c->owner_->ComponentsChanged();
  Unlist(c);
  // A component that was never awake gets no OnDestroy.
  if (c->awoken_) Call(c, "OnDestroy", [c] { c->OnDestroy(); });
  routines_.StopAll(c);
  routines_.CancelInvoke(c);
}

void Runtime::DestroyTree(GameObject* o) {
  // Callbacks first, for the whole subtree, then free it in one piece.
  struct Walk {
    Runtime* rt;
    // Components hear of the destruction from the parent down, systems from the leaves up, since
    // each object is reported only after its children are done.
    void operator()(GameObject* g) const {
      g->destroyPending_ = true;
      for (auto& c : g->components_) rt->DestroyComponentNow(c.get());
      std::vector<GameObject*> kids = g->childView_;
      for (GameObject* k : kids) (*this)(k);
      for (auto& s : rt->systems_) s->OnObjectDestroyed(g);
    }
  };
  Walk{this}(o);
  // Detach hands over ownership of the object, so the reset below frees the entire subtree at
  // once.
  auto owned = o->Detach();
  owned.reset();
}

void Runtime::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->parent_) {
    LogWarning("DontDestroyOnLoad only works for root objects.");
    return;
  }
  if (object->scene_ == &persistent_) return;
  // Holding the owning pointer keeps the object alive between the two scenes' lists.
  auto self = object->Detach();
  object->SetSceneRecursive(&persistent_);
  persistent_.roots_.push_back(std::move(self));
  persistent_.RebuildRootView();
}

GameObject* Runtime::FindObject(std::string_view path) const {
  // For "Canvas/Main Menu/Play Button" the root is "Canvas" and the rest is "Main Menu/Play
  // Button". Roots may share a name, so one without the rest of the path does not end the search.
  // The active scene is searched before the persistent one.
  auto slash = path.find('/');
  std::string root(path.substr(0, slash));
  std::string_view rest =
      slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (Scene* s : {activeScene_, const_cast<Scene*>(&persistent_)}) {
    for (GameObject* r : s->Roots()) {
      if (r->Name() != root || r->destroyPending_) continue;
      if (rest.empty()) return r;
      if (GameObject* found = r->Find(rest)) return found;
    }
  }
  return nullptr;
}

// --- the frame ----------------------------------------------------------------------------

void Runtime::RunStarts() {
  if (pendingStart_.empty()) return;
  // Swap in the reused batch: no allocation once both vectors have grown.
  startBatch_.swap(pendingStart_);
  pendingStart_.clear();
  // Components enabled by a Start go into the other vector and wait for the next frame's call.
  for (ObjectId id : startBatch_) {
    auto* c = static_cast<Component*>(Object::Resolve(id));
    if (!c || c->destroyed_ || c->started_) continue;
    // Not ready: it is queued again when it is enabled or its object activated.
    if (!c->awoken_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
    // Started and listed before the call, so a Start that disables its own component takes it off
    // the lists again, and one that leaves it on gets its first Update in this same frame.
    c->started_ = true;
    List(c);
    Call(c, "Start", [c] { c->Start(); });
  }
  startBatch_.clear();
}

// Turns variable frame time into steps of equal length and carries the remainder over. With a step
// of 0.02 s, a frame of 0.05 s runs two steps and leaves 0.01 s for the next frame.
void Runtime::FixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  const float dt = time_.fixedDeltaTime;
  // The small tolerance stops float rounding from putting off a step that is due, and the test on
  // dt prevents an endless loop when the step length is zero.
  while (fixedAccumulator_ >= dt - 1e-7 && dt > 0.f) {
    if (steps == options_.maxFixedStepsPerFrame) {
      fixedAccumulator_ = 0.0;  // too far behind: drop the debt rather than spiral
      break;
    }
    time_.inFixedStep = true;
    RunList<&Component::FixedUpdate>(fixedList_, "FixedUpdate");
    for (auto& s : systems_) s->FixedStep(dt);
    time_.inFixedStep = false;
    fixedAccumulator_ -= dt;
    ++steps;
  }
}

void Runtime::Frame() {
  Runtime* saved = current_;
  current_ = this;
  inFrame_ = true;

  if (manualClock_) manualClock_->Advance(options_.fixedFrameSeconds);
  double now = clock_->Now();
  // A clock that goes backwards counts as no time passed.
  double real = std::max(0.0, now - lastClock_);
  lastClock_ = now;
  time_.unscaledDeltaTime = static_cast<float>(real);
  // The cap comes before the scale: with a maximum of 0.1 s and a time scale of 0.5, a 2 s stall
  // advances game time by 0.05 s, while unscaledDeltaTime keeps the full 2 s.
  time_.deltaTime =
      static_cast<float>(std::min<double>(real, time_.maximumDeltaTime)) * time_.timeScale;
  time_.unscaledTime = now - startClock_;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  if (frameTiming_) {
    TimedFrame();
  } else {
    // This order is written out again in TimedFrame, so a change to one must be made in the other.
    for (auto& s : systems_) s->BeginFrame();
    RunStarts();
    FixedSteps();
    RunList<&Component::Update>(updateList_, "Update");
    routines_.Tick();
    for (auto& s : systems_) s->Update();
    RunList<&Component::LateUpdate>(lateList_, "LateUpdate");
    for (auto& s : systems_) s->LateUpdate();
    renderThisFrame_ = !options_.headless || renderEveryFrame_ || renderRequested_;
    // Cleared before the systems render, so a request made during Render counts for the next
    // frame.
    renderRequested_ = false;
    if (renderThisFrame_)
      for (auto& s : systems_) s->Render();
    for (auto& s : systems_) s->EndFrame();
    Sweep();
  }
  // Must be cleared before StepLoading, which only switches scenes while no frame is running; by
  // now the callbacks are done and no list is being walked.
  inFrame_ = false;
  if (frameTiming_) {
    const auto t = std::chrono::steady_clock::now();
    StepLoading();
    frameTimes_.ms[static_cast<int>(FramePhase::Loading)] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
  } else {
    StepLoading();
  }
  // If no runtime was current before, this one stays current.
  current_ = saved ? saved : this;
}

// The same frame as above, with the clock read between the parts.
void Runtime::TimedFrame() {
  using Clock = std::chrono::steady_clock;
  frameTimes_ = {};
  auto mark = Clock::now();
  // Each lap starts where the last one ended, so the phases cover the frame without gaps.
  auto lap = [&](FramePhase phase) {
    const auto now = Clock::now();
    frameTimes_.ms[static_cast<int>(phase)] =
        std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
  };
  for (auto& s : systems_) s->BeginFrame();
  lap(FramePhase::BeginFrame);
  RunStarts();
  lap(FramePhase::Starts);
  FixedSteps();
  lap(FramePhase::FixedSteps);
  RunList<&Component::Update>(updateList_, "Update");
  lap(FramePhase::Update);
  routines_.Tick();
  lap(FramePhase::Routines);
  auto timed = [&](System& s, void (System::*hook)()) {
    const auto t = Clock::now();
    (s.*hook)();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    if (ms > frameTimes_.slowestSystemMs) {
      frameTimes_.slowestSystemMs = ms;
      frameTimes_.slowestSystem = typeid(s).name();
    }
  };
  for (auto& s : systems_) timed(*s, &System::Update);
  lap(FramePhase::SystemsUpdate);
  RunList<&Component::LateUpdate>(lateList_, "LateUpdate");
  lap(FramePhase::LateUpdate);
  for (auto& s : systems_) timed(*s, &System::LateUpdate);
  lap(FramePhase::SystemsLateUpdate);
  renderThisFrame_ = !options_.headless || renderEveryFrame_ || renderRequested_;
  renderRequested_ = false;
  if (renderThisFrame_)
    for (auto& s : systems_) s->Render();
  lap(FramePhase::Render);
  for (auto& s : systems_) s->EndFrame();
  lap(FramePhase::EndFrame);
  Sweep();
  lap(FramePhase::Sweep);
}

// Count, or any value past it, gives an empty string. The assertion fails the build when a phase
// is added without a name.
const char* Runtime::FramePhaseName(FramePhase phase) {
  static const char* const kNames[] = {
      "begin frame", "starts",          "fixed steps", "update",
      "routines",    "systems' update", "late update", "systems' late update",
      "render",      "end frame",       "sweep",       "scene loading"};
  static_assert(std::size(kNames) == static_cast<std::size_t>(FramePhase::Count));
  const auto i = static_cast<std::size_t>(phase);
  return i < std::size(kNames) ? kNames[i] : "";
}

// A quit request lets the running frame finish and is seen before the next.
void Runtime::RunFrames(int count) {
  for (int i = 0; i < count && !quitRequested_; ++i) Frame();
}

void Runtime::RunSeconds(double seconds) {
  // Rounds up to whole frames: at 1/60 s per frame, 0.51 s is 30.6 frames and so runs 31. The
  // small subtraction keeps rounding noise from adding a frame to an exact multiple.
  int frames = static_cast<int>(std::ceil(seconds / options_.fixedFrameSeconds - 1e-9));
  RunFrames(frames);
}

void Runtime::Sweep() {
  // Repeats until the queue stays empty, because an OnDestroy may call Destroy on something else,
  // which then goes in this same sweep.
  while (!pendingDestroy_.empty()) {
    std::vector<ObjectId> batch;
    batch.swap(pendingDestroy_);
    for (ObjectId id : batch) {
      Object* o = Object::Resolve(id);
      // Already freed, for example along with a parent earlier in the batch.
      if (!o) continue;
      if (auto* g = dynamic_cast<GameObject*>(o)) {
        DestroyTree(g);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        GameObject* owner = c->owner_;
        DestroyComponentNow(c);
        auto& list = owner->components_;
        // Looked up only after the callbacks, which may have changed the owner's component list.
        auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
        if (it != list.end()) list.erase(it);
        owner->ComponentsChanged();
      }
    }
  }
  if (sweepNeeded_) {
    std::erase(components_, nullptr);
    // Removing the null entries shifts the others down, so each component's stored index is
    // brought back in line with its position.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = i;
    sweepNeeded_ = false;
  }
}

// --- scenes ------------------------------------------------------------------------------

void Runtime::RegisterScene(std::string name, SceneDefinition definition) {
  scenes_[std::move(name)] = std::move(definition);
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!scenes_.count(name)) {
    LogError("Scene '" + name + "' couldn't be loaded because it is not registered.");
    return op;
  }
  loading_ = std::make_unique<Loading>();
  loading_->name = name;
  loading_->scene = std::make_unique<Scene>(name);
  loading_->op = op;
  return op;
}

void Runtime::LoadScene(const std::string& name) {
  auto op = LoadSceneAsync(name);
  if (!loading_) return;
  const auto& stages = scenes_[name].stages;
  while (loading_->stage < stages.size()) StepLoading();
  StepLoading();
  if (!inFrame_ && readyScene_) ActivateLoadedScene();
}

// Does one step per call, so an asynchronous load is spread over frames. A scene of three stages
// reports progress of 0.3, 0.6 and 0.9, and a fourth call makes it ready.
void Runtime::StepLoading() {
  if (readyScene_ && !inFrame_) {
    ActivateLoadedScene();
    return;
  }
  if (readyScene_) return;
  if (!loading_) return;
  const auto& stages = scenes_[loading_->name].stages;
  if (loading_->stage < stages.size()) {
    Scene* savedTarget = targetScene_;
    targetScene_ = loading_->scene.get();
    // Swaps in the load's own waiting list, so ids gathered over several stages stay apart from
    // those of the running scene. The raised depth keeps any scope opened by the stage from
    // reaching zero and waking them early.
    pendingAwake_.swap(loading_->pendingAwake);
    ++constructionDepth_;
    try {
      stages[loading_->stage](*loading_->scene);
    } catch (...) {
      ReportException(nullptr, "LoadScene", std::current_exception());
    }
    // Lowered by hand and not through EndConstruction, which would wake the half-built scene.
    --constructionDepth_;
    pendingAwake_.swap(loading_->pendingAwake);
    targetScene_ = savedTarget;
    ++loading_->stage;
    loading_->op->progress_ = 0.9f * static_cast<float>(loading_->stage) / stages.size();
    return;
  }
  loading_->op->progress_ = 0.9f;
  // Without permission to activate, the finished scene is held at 0.9 and asked about again on the
  // next call.
  if (!loading_->op->allowActivation_) return;
  readyScene_ = std::move(loading_->scene);
  if (!inFrame_) ActivateLoadedScene();
}

void Runtime::ActivateLoadedScene() {
  // Both members are emptied first, so a callback that runs during the switch finds no load in
  // progress.
  auto loading = std::move(loading_);
  std::unique_ptr<Scene> incoming = std::move(readyScene_);
  // The old scene goes (objects marked to survive live in the persistent scene).
  std::vector<GameObject*> roots = activeScene_->Roots();
  for (GameObject* r : roots) DestroyTree(r);
  ownedActive_ = std::move(incoming);
  activeScene_ = targetScene_ = ownedActive_.get();
  time_.sceneLoadTime = time_.time;
  if (loading) {
    pendingAwake_.insert(pendingAwake_.end(), loading->pendingAwake.begin(),
                         loading->pendingAwake.end());
    // Opens a scope only to close it at once, which wakes the components collected over all the
    // stages. The old scene is gone by then, and active and target scene already point to the new
    // one.
    ++constructionDepth_;
    EndConstruction();
    loading->op->progress_ = 1.f;
    loading->op->done_ = true;
  }
  for (auto& s : systems_) s->OnSceneActivated(*activeScene_);
}

void Runtime::SetApplicationPaused(bool paused) {
  // By index, since a callback may add components and reallocate the vector; freed ones leave null
  // entries until the sweep.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (!c || c->destroyed_ || !c->IsActiveAndEnabled()) continue;
    Call(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
  }
}

}  // namespace engine
