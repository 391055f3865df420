/*
 * Maintains the scene tree: who owns each object, the order of siblings, and which objects are
 * active. Ownership sits in the unique_ptr lists (children_ or the scene's roots_), while
 * childView_ and rootView_ mirror them as raw pointers and are rebuilt after each change of order
 * or membership. Reparenting takes the object out with Detach and puts it under its new owner,
 * then restores the world pose if asked. Changes of activity first refresh the cached flags down
 * the subtree and only then tell the runtime.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

GameObject::~GameObject() {
  // Children go first so that a component never outlives an ancestor it points to.
  children_.clear();
  childView_.clear();
  components_.clear();
}

bool GameObject::IsGone(const Component* c) {
  return c->destroyed_ || c->destroyPending_;
}

// The owner and callback mask are set, and the component stored, before Register, so the runtime
// receives a component that already knows its object.
void GameObject::Attach(std::unique_ptr<Component> c, std::uint8_t frameCallbacks) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->frameCallbacks_ = frameCallbacks;
  components_.push_back(std::move(c));
  ComponentsChanged();
  Runtime::Current()->Register(raw);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  bool now = active && parentActive;
  // Under an inactive parent only activeSelf_ changes, and the runtime has nothing to hear. The
  // stored flag takes effect when the parent becomes active.
  if (now == activeInHierarchy_) return;
  Runtime* rt = Runtime::Current();
  if (now) {
    RefreshActive(parentActive);
    rt->ActivateTree(this);
  } else {
    RefreshActive(parentActive);
    rt->DeactivateTree(this);
  }
}

// Recomputes the flag top down, since each child's result depends on its parent's. A child with
// activeSelf_ false stays inactive, and so does everything below it.
void GameObject::RefreshActive(bool parentActive) {
  activeInHierarchy_ = activeSelf_ && parentActive;
  for (auto& c : children_) c->RefreshActive(activeInHierarchy_);
}

void GameObject::RebuildChildView() {
  childView_.clear();
  for (auto& c : children_) childView_.push_back(c.get());
}

int GameObject::SiblingIndex() const {
  const auto& list = parent_ ? parent_->childView_ : scene_->rootView_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

// The index is the object's final position, counted after it has been taken out. In A, B, C, D,
// moving A to 2 leaves B, C, D and then gives B, C, A, D. An index out of range is clamped to the
// nearest end.
void GameObject::SetSiblingIndex(int index) {
  auto& owners = parent_ ? parent_->children_ : scene_->roots_;
  int from = SiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(owners.size()) - 1);
  if (from == index) return;
  auto moving = std::move(owners[from]);
  owners.erase(owners.begin() + from);
  owners.insert(owners.begin() + index, std::move(moving));
  if (parent_)
    parent_->RebuildChildView();
  else
    scene_->RebuildRootView();
}

void GameObject::SetAsLastSibling() {
  const auto& list = parent_ ? parent_->childView_ : scene_->rootView_;
  SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* p = this; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

// Hands ownership to the caller, who must store the result or the whole subtree is destroyed with
// it. The result is empty if the owner's list does not hold this object. scene_ is left as it was.
std::unique_ptr<GameObject> GameObject::Detach() {
  std::unique_ptr<GameObject> self;
  auto& owners = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(owners.begin(), owners.end(), [this](auto& p) { return p.get() == this; });
  if (it == owners.end()) return self;
  self = std::move(*it);
  owners.erase(it);
  if (parent_)
    parent_->RebuildChildView();
  else
    scene_->RebuildRootView();
  parent_ = nullptr;
  transform_.MarkWorldStale();
  return self;
}

void GameObject::AdoptChild(std::unique_ptr<GameObject> child, int index) {
  GameObject* raw = child.get();
  raw->parent_ = this;
  raw->SetSceneRecursive(scene_);
  // A negative index or one past the end appends; SetParent passes -1 for this.
  if (index < 0 || index > static_cast<int>(children_.size()))
    children_.push_back(std::move(child));
  else
    children_.insert(children_.begin() + index, std::move(child));
  RebuildChildView();
  raw->transform_.MarkWorldStale();
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf counts the object itself, so this also refuses making an object its own parent. A
  // cycle would leave the subtree owning itself and the walks up parent_ endless.
  if (parent && parent->IsChildOf(this)) {
    LogError("SetParent: an object cannot become a child of its own descendant.");
    return;
  }
  // The world pose and activity depend on the parents above, so they are read before the object
  // moves.
  Vec3 worldPos = transform_.Position();
  Vec3 worldEuler = transform_.EulerAngles();
  Vec3 worldScale = transform_.LossyScale();
  bool wasActive = activeInHierarchy_;

  ++parentsVersion_;
  NotifyWatcher(ObjectChange::Parent);  // while the old parents are still above
  Scene* targetScene = parent ? parent->scene_ : scene_;
  auto self = Detach();
  if (parent) {
    parent->AdoptChild(std::move(self), -1);
  } else {
    SetSceneRecursive(targetScene);
    targetScene->roots_.push_back(std::move(self));
    targetScene->RebuildRootView();
  }
  NotifyWatcher(ObjectChange::Parent);

  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetEulerAngles(worldEuler);
    // Local scale is world scale divided by the new parent's: 2 under a parent of 4 becomes 0.5.
    // Where the parent's scale is practically zero, the world value is used undivided.
    Vec3 ps = parent ? parent->transform_.LossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
    transform_.SetLocalScale(
        {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
  }

  bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  RefreshActive(parentActive);
  Runtime* rt = Runtime::Current();
  // The runtime hears of the move only if it changed whether the object is active.
  if (!wasActive && activeInHierarchy_)
    rt->ActivateTree(this);
  else if (wasActive && !activeInHierarchy_)
    rt->DeactivateTree(this);
}

// Takes one name per round and descends to the first matching child that is not about to be
// destroyed. It does not go back to try a later sibling of the same name. An empty path returns
// this object, and a missing name returns null.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* node = this;
  while (!path.empty() && node) {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : node->childView_)
      if (c->name_ == head && !c->destroyPending_) {
        next = c;
        break;
      }
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(node);
}

std::string GameObject::Path() const {
  std::string p = name_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

GameObject* GameObject::CreateChild(std::string name) {
  return Runtime::Current()->CreateObject(std::move(name), this);
}

}  // namespace engine
