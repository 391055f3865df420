/*
 * Tears down a scene's root objects and keeps a raw-pointer view of them, in the same order, for
 * lookup by name.
 */
#include "engine/core/scene.h"

#include "engine/core/game_object.h"

namespace engine {

Scene::~Scene() {
  roots_.clear();
  rootView_.clear();
}

GameObject* Scene::FindRoot(const std::string& name) const {
  for (GameObject* o : rootView_)
    if (o->Name() == name && !o->IsDestroyPending()) return o;
  return nullptr;
}

void Scene::RebuildRootView() {
  rootView_.clear();
  for (auto& r : roots_) rootView_.push_back(r.get());
}

}  // namespace engine
