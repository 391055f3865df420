#pragma once
// The runtime owns the scenes, the clock, the routine scheduler and every engine system
// (rendering, input, physics, audio, tweens, UI, network polling), and runs the frame:
//   systems' BeginFrame (input) → pending Starts → fixed steps (FixedUpdate, physics and
//   contacts) → Update → routines → systems' Update (tweens, animation, particles) →
//   LateUpdate → systems' LateUpdate (UI events and layout) → Render → end of frame
//   (deferred destroys, scene switch).
// Engine facades (Time, Input, …) read Runtime::Current(); a test makes a fresh runtime
// and nothing leaks between tests. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/routine/scheduler.h"
#include "engine/time/time.h"

namespace engine {

// An engine facility driven by the frame. Every hook is optional.
class System {
 public:
  virtual ~System() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*dt*/) {}  // after components' FixedUpdate
  virtual void Update() {}                 // after routines
  virtual void LateUpdate() {}             // after components' LateUpdate
  virtual void Render() {}
  virtual void EndFrame() {}
  // Before an object is freed (its components have had OnDestroy).
  virtual void OnObjectDestroyed(GameObject* /*object*/) {}
  virtual void OnSceneActivated(Scene& /*scene*/) {}
};

struct RuntimeOptions {
  bool headless = false;
  // Headless runs use a manual clock advanced by this much each frame.
  double fixedFrameSeconds = 1.0 / 60.0;
  int maxFixedStepsPerFrame = 8;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {}, std::unique_ptr<Clock> clock = nullptr);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime* Current() { return current_; }
  const RuntimeOptions& Options() const { return options_; }
  bool Headless() const { return options_.headless; }

  // --- systems ---
  template <class T>
  T* AddSystem(std::unique_ptr<T> system) {
    T* raw = system.get();
    systemIndex_[std::type_index(typeid(T))] = raw;
    systems_.push_back(std::move(system));
    return raw;
  }
  template <class T>
  T* GetSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // --- the frame ---
  void Frame();
  void RunFrames(int count);
  void RunSeconds(double seconds);  // headless: frames of the fixed length
  bool RenderThisFrame() const { return renderThisFrame_; }
  void SetRenderEveryFrame(bool on) { renderEveryFrame_ = on; }
  void RequestRender() { renderRequested_ = true; }

  // Where a frame's wall time went, for hunting a slow frame (the soak): off by default, and
  // then nothing is timed.
  enum class FramePhase {
    BeginFrame,
    Starts,
    FixedSteps,
    Update,
    Routines,
    SystemsUpdate,
    LateUpdate,
    SystemsLateUpdate,
    Render,
    EndFrame,
    Sweep,
    Loading,
    Count
  };
  struct FrameTimes {
    double ms[static_cast<int>(FramePhase::Count)] = {};
    double slowestSystemMs = 0.0;     // the longest single system Update or LateUpdate
    const char* slowestSystem = "";   // its type's name, as the compiler gives it
    double slowestComponentMs = 0.0;  // the longest single Update or LateUpdate call
    const char* slowestComponent = "";
    const char* slowestComponentHook = "";
  };
  static const char* FramePhaseName(FramePhase phase);
  void SetFrameTiming(bool on) { frameTiming_ = on; }
  const FrameTimes& LastFrameTimes() const { return frameTimes_; }

  TimeState& TimeData() { return time_; }
  Clock& GetClock() { return *clock_; }
  RoutineScheduler& Routines() { return routines_; }

  // --- per-runtime services ---
  // State that would otherwise be process-wide (the sprite atlas, the launch options, the
  // game's run figures): made on first use, destroyed with the runtime, so a fresh runtime
  // starts clean. T must be default-constructible.
  template <class T>
  T& Service() {
    std::shared_ptr<void>& slot = services_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }
  template <class T>
  T* FindService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // --- objects ---
  Scene& ActiveScene() { return *activeScene_; }
  Scene& PersistentScene() { return persistent_; }
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  void DestroyImmediate(GameObject* object);
  void DontDestroyOnLoad(GameObject* object);

  // Objects built inside a construction scope get Awake / OnEnable only when the scope
  // closes, so a component's Awake sees its whole tree (templates use this).
  void BeginConstruction() { ++constructionDepth_; }
  void EndConstruction();

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c))
        if (!c->destroyed_ && (includeInactive || c->IsActiveAndEnabled())) return t;
    return nullptr;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c))
        if (!c->destroyed_ && (includeInactive || c->IsActiveAndEnabled())) out.push_back(t);
  }
  // An object anywhere by path from a root ("Canvas/Main Menu/Play Button").
  GameObject* FindObject(std::string_view path) const;
  std::size_t ComponentCount() const { return components_.size(); }

  // --- scenes ---
  void RegisterScene(std::string name, SceneDefinition definition);
  bool HasScene(const std::string& name) const { return scenes_.count(name) > 0; }
  // Builds the scene at once and switches to it at the end of this frame.
  void LoadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

  // --- app ---
  void SetApplicationPaused(bool paused);
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Reports an exception that escaped a component callback on the log stream.
  void ReportException(const Component* component, const char* callback, std::exception_ptr e);

 private:
  friend class GameObject;
  friend class Component;

  void Register(Component* c);
  void AwakeComponent(Component* c);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void ActivateTree(GameObject* o);    // Awake + OnEnable for a subtree that became active
  void DeactivateTree(GameObject* o);  // OnDisable for a subtree that became inactive
  void DestroyTree(GameObject* o);
  void DestroyComponentNow(Component* c);
  // Keeps a started, switched-on component in the lists of the callbacks it overrides.
  void List(Component* c);
  void Unlist(Component* c);
  static bool BySequence(const Component* c, std::uint64_t sequence);
  template <void (Component::*Hook)()>
  void RunList(std::vector<Component*>& list, const char* what);
  void RunStarts();
  void FixedSteps();
  void Sweep();
  void StepLoading();
  void ActivateLoadedScene();

  template <class F>
  void Call(Component* c, const char* what, F&& f);

  static Runtime* current_;
  Runtime* previous_ = nullptr;
  RuntimeOptions options_;
  std::unique_ptr<Clock> clock_;
  ManualClock* manualClock_ = nullptr;
  TimeState time_;
  double lastClock_ = 0.0;
  double startClock_ = 0.0;
  double fixedAccumulator_ = 0.0;
  RoutineScheduler routines_{*this};

  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, System*> systemIndex_;

  Scene persistent_{"DontDestroyOnLoad"};
  std::unique_ptr<Scene> ownedActive_;
  Scene* activeScene_ = nullptr;
  Scene* targetScene_ = nullptr;  // where new root objects go (a loading scene while it builds)

  // Creation order; entries of freed components are null until the end-of-frame sweep.
  std::vector<Component*> components_;
  // Started, switched-on components by callback, in creation order (sorted by sequence_).
  std::vector<Component*> fixedList_, updateList_, lateList_;
  std::uint64_t nextSequence_ = 1;
  std::uint64_t listEdits_ = 0;  // lets a walk over a list notice it changed under it
  // Ids, not pointers: a component may be freed while it waits here.
  std::vector<ObjectId> pendingStart_;
  std::vector<ObjectId> startBatch_;
  std::vector<ObjectId> pendingAwake_;  // built inside a construction scope
  std::vector<ObjectId> pendingDestroy_;
  bool sweepNeeded_ = false;
  int constructionDepth_ = 0;
  bool inFrame_ = false;

  std::unordered_map<std::string, SceneDefinition> scenes_;
  struct Loading {
    std::string name;
    std::unique_ptr<Scene> scene;
    std::size_t stage = 0;
    std::shared_ptr<AsyncOperation> op;
    std::vector<ObjectId> pendingAwake;
  };
  std::unique_ptr<Loading> loading_;
  std::unique_ptr<Scene> readyScene_;  // switched in at the end of the frame

  void TimedFrame();
  bool frameTiming_ = false;
  FrameTimes frameTimes_;
  bool renderEveryFrame_ = false;
  bool renderRequested_ = false;
  bool renderThisFrame_ = false;
  bool quitRequested_ = false;

  // Freed after the destructor's body, so objects and systems may still reach them.
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

// Shorthands for the current runtime.
inline GameObject* CreateObject(std::string name, GameObject* parent = nullptr) {
  return Runtime::Current()->CreateObject(std::move(name), parent);
}
inline void Destroy(GameObject* o) {
  Runtime::Current()->Destroy(o);
}
inline void Destroy(Component* c) {
  Runtime::Current()->Destroy(c);
}
inline void DontDestroyOnLoad(GameObject* o) {
  Runtime::Current()->DontDestroyOnLoad(o);
}

// A template is a factory that builds an object tree under a parent; cloning is calling it.
using Template = std::function<GameObject*(GameObject* parent)>;
// Builds a template's tree inside a construction scope, so Awake sees the whole tree.
GameObject* Instantiate(const Template& t, GameObject* parent = nullptr);

}  // namespace engine
