#pragma once
// A node of the scene graph: name, active flag, layer, transform, sibling-ordered children
// and components. Objects are owned by their parent (or their scene when at the root) and
// created through Runtime::CreateObject or GameObject::CreateChild.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class Scene;
class Runtime;

// Per-frame callbacks a component type overrides (see FrameCallbacksOf in component.h).
enum FrameCallbackBits : std::uint8_t {
  kCallsFixedUpdate = 1,
  kCallsUpdate = 2,
  kCallsLateUpdate = 4,
  kAllFrameCallbacks = 7,
};
template <class T>
constexpr std::uint8_t FrameCallbacksOf();

// Hears of changes to one object: its transform's local values, its parent, and its
// components being switched on or off. The UI's rects watch their objects so that a canvas
// is laid out again only when something in it changed. It must not change the object back.
enum class ObjectChange { Transform, Parent, Components };
class ObjectWatcher {
 public:
  virtual void OnWatchedObjectChanged(ObjectChange change) = 0;

 protected:
  ~ObjectWatcher() = default;
};

class GameObject : public Object {
 public:
  GameObject(std::string name, Scene* scene);
  ~GameObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Scene* GetScene() const { return scene_; }
  GameObject* Parent() const { return parent_; }
  // Reparent. With worldPositionStays the world position, rotation and scale are kept.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  // Counts every SetParent anywhere, so that what was worked out from an object's ancestors can
  // tell it may be stale.
  static std::uint64_t ParentsVersion() { return parentsVersion_; }
  const std::vector<GameObject*>& Children() const { return childView_; }
  // Room for `count` children, so that taking that many (back) allocates nothing.
  void ReserveChildren(std::size_t count) {
    children_.reserve(count);
    childView_.reserve(count);
  }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  GameObject* Child(int index) const { return childView_.at(index); }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const GameObject* ancestor) const;
  // Child by name, or a path of names separated by '/' ("Panel/Play Button").
  GameObject* Find(std::string_view path) const;
  // "Root/Child/Leaf".
  std::string Path() const;

  GameObject* CreateChild(std::string name);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), FrameCallbacksOf<T>());
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(c.get())) return t;
    return nullptr;
  }
  // GetComponent for the walks that ask one object for the same type at every visit (the UI
  // asks every node for its rect): the answer is kept until the component list changes.
  // One type per object is kept; asking for another type replaces it.
  template <class T>
  T* GetComponentCached() const {
    if (cachedType_ == &TypeTag<T>::tag && cachedVersion_ == componentsVersion_)
      return static_cast<T*>(cached_);
    T* t = GetComponent<T>();
    cachedType_ = &TypeTag<T>::tag;
    cachedVersion_ = componentsVersion_;
    cached_ = t;
    return t;
  }
  // Changes whenever a component is added, marked for destruction or removed, so that caches
  // of lookups on this object can tell they are stale.
  std::uint32_t ComponentsVersion() const { return componentsVersion_; }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(c.get())) out.push_back(t);
  }
  // Depth first, this object first. Inactive children are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : childView_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (GameObject* child : childView_) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  bool IsDestroyPending() const { return destroyPending_; }

  // One watcher per object (null for none).
  void SetWatcher(ObjectWatcher* watcher) {
    watcher_ = watcher;
    transform_.watched_ = watcher != nullptr;
  }
  ObjectWatcher* Watcher() const { return watcher_; }
  void NotifyWatcher(ObjectChange change) const {
    if (watcher_) watcher_->OnWatchedObjectChanged(change);
  }

 private:
  friend class Runtime;
  friend class Scene;
  friend class Component;

  template <class T>
  struct TypeTag {
    static constexpr char tag = 0;
  };
  static bool IsGone(const Component* c);
  void ComponentsChanged() { ++componentsVersion_; }
  void Attach(std::unique_ptr<Component> c, std::uint8_t frameCallbacks);
  void RefreshActive(bool parentActive);
  void RebuildChildView();
  std::unique_ptr<GameObject> Detach();
  void AdoptChild(std::unique_ptr<GameObject> child, int index);
  void SetSceneRecursive(Scene* scene);

  std::string name_;
  Scene* scene_;
  GameObject* parent_ = nullptr;
  Transform transform_{this};
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<GameObject*> childView_;
  std::vector<std::unique_ptr<Component>> components_;
  ObjectWatcher* watcher_ = nullptr;
  static inline std::uint64_t parentsVersion_ = 0;
  std::uint32_t componentsVersion_ = 0;
  mutable std::uint32_t cachedVersion_ = 0;
  mutable const char* cachedType_ = nullptr;
  mutable Component* cached_ = nullptr;
};

}  // namespace engine
