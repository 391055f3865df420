#pragma once
// A scene: the root objects of one level. The runtime keeps the active scene and a
// persistent one for objects that survive scene loads. Scenes are assembled in code:
// a definition is a list of stages, built one per frame while loading in the background.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  const std::string& Name() const { return name_; }
  const std::vector<GameObject*>& Roots() const { return rootView_; }
  GameObject* FindRoot(const std::string& name) const;

 private:
  friend class GameObject;
  friend class Runtime;
  void RebuildRootView();

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<GameObject*> rootView_;
};

struct SceneDefinition {
  // Each stage builds part of the scene; stages run one per frame during an async load.
  std::vector<std::function<void(Scene&)>> stages;
};

// Progress of a background scene load. Progress reaches 0.9 when every stage has run and
// stays there until activation is allowed; then the scene is switched in and it is done.
class AsyncOperation {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool AllowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }

 private:
  friend class Runtime;
  float progress_ = 0.f;
  bool done_ = false;
  bool allowActivation_ = true;
};

}  // namespace engine
