#pragma once
// Animator controllers as data, with the rig each one is drawn for: the parts (child
// objects with sprites) its tracks address by path. A file looks like this:
//
//   {"controllers": {"Player": {
//      "rig": [{"path": "Body", "sprite": "character/body"},
//              {"path": "Body/Shovel", "sprite": "character/shovel", "position": [0.25, -0.2],
//               "pivot": [0, 0.5], "order": 1}],
//      "default": "Idle",
//      "states": {
//        "Idle": {"length": 1.6, "loop": true, "tracks": [
//          {"path": "Body", "property": "position", "keys": [[0, [0, 0]], [0.8, [0, 0.02]]]}]},
//        "Swing": {"length": 0.3, "tracks": [
//          {"path": "Body/Shovel", "property": "rotation", "keys": [[0, -30], [0.1, 110]]}]}}}}}
//
// Track keys are [time, value]: a number (rotation), [x, y] (position, scale), a colour
// ("#rrggbb", "#rrggbbaa" or [r, g, b, a]) or a sprite name. "interpolation": "step" holds
// each key until the next. A state may set "speed". Rig parts: path, sprite, position,
// rotation, scale [x, y], order (added to the rig's base sorting order) and pivot — the
// point of the sprite, normalised with (0, 0) at the bottom-left, that sits on the part's
// origin and about which it turns (the atlas's own pivot when left out).
// A key the reader does not know is an error; a bad controller is left out with a message
// naming the file and the key, and the others still load.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/math.h"

namespace engine {

class Animator;
class GameObject;

struct RigPart {
  std::string path;  // "Body", "Body/Arm": the parent part comes first
  std::string sprite;
  Vec2 position{};
  float rotation = 0.f;
  Vec2 scale{1.f, 1.f};
  int order = 0;
  bool hasPivot = false;
  Vec2 pivot{0.5f, 0.5f};
};

struct AnimationRig {
  std::string name;
  std::vector<RigPart> parts;
  std::shared_ptr<const AnimatorController> controller;
};

class AnimationLibrary {
 public:
  static std::unique_ptr<AnimationLibrary> Parse(std::string_view json, std::string_view source,
                                                 std::vector<std::string>* errors);
  static std::unique_ptr<AnimationLibrary> LoadFile(const std::filesystem::path& path,
                                                    std::vector<std::string>* errors);
  // The app's library, read once per runtime from the file set before it; problems are
  // logged (no file set: an empty library and an error).
  static const AnimationLibrary& Shared();
  // Whoever installs the animation system names the file, before the first Shared().
  static void SetSharedFile(std::filesystem::path path);

  const AnimationRig* Rig(std::string_view name) const;
  std::shared_ptr<const AnimatorController> Controller(std::string_view name) const;
  const std::vector<AnimationRig>& Rigs() const { return rigs_; }

  // Builds the named rig's parts under `root`, sorting order baseOrder + each part's order,
  // and adds an Animator with its controller to `root`. Null (and an error) for an unknown
  // name.
  Animator* Build(std::string_view name, GameObject* root, int baseOrder = 0) const;

 private:
  std::vector<AnimationRig> rigs_;
};

// The parts of one rig under `root`; the sprite renderer of a part with its own pivot sits
// on a child named "Art", moved so that the pivot lands on the part's origin.
void BuildRigParts(const AnimationRig& rig, GameObject* root, int baseOrder);

}  // namespace engine
