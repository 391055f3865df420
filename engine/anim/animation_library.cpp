/*
 * Reads JSON descriptions of animated rigs into records and builds game objects from them. Parsing
 * goes down from controllers to states, tracks and keys, carrying a dotted key that says where a
 * value was wrong, and an error abandons just the controller it arose in. The shared library is
 * loaded once per runtime at first use, so its file has to be set before then. Building finds a
 * rig by name, creates its parts under the given root and then adds an Animator with the rig's
 * controller.
 */
#include "engine/anim/animation_library.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/json_data.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprites.h"

namespace engine {
namespace {

using namespace json_data;

AnimatedProperty PropertyNamed(const std::string& name, const std::string& key) {
  if (name == "position") return AnimatedProperty::Position;
  if (name == "rotation") return AnimatedProperty::Rotation;
  if (name == "scale") return AnimatedProperty::Scale;
  if (name == "color") return AnimatedProperty::Color;
  if (name == "sprite") return AnimatedProperty::Sprite;
  Fail(key, "expected position, rotation, scale, color or sprite");
}

// Reads one [time, value] pair, where the property decides the value's shape. For a position,
// [0.5, [1, 2]] gives time 0.5 and values 1, 2, 0, 0; the unused components stay zero.
AnimationKey ReadKey(const Json& v, AnimatedProperty property, const std::string& key) {
  if (!v.is_array() || v.size() != 2) Fail(key, "expected [time, value]");
  AnimationKey k;
  k.time = Number(v[0], key);
  if (k.time < 0.f) Fail(key, "a key time must not be negative");
  const Json& value = v[1];
  switch (property) {
    case AnimatedProperty::Rotation:
      k.value[0] = Number(value, key);
      break;
    case AnimatedProperty::Position:
    case AnimatedProperty::Scale: {
      Vec2 p = Pair(value, key);
      k.value[0] = p.x;
      k.value[1] = p.y;
      break;
    }
    case AnimatedProperty::Color: {
      Color c = ColorValue(value, key);
      k.value = {c.r, c.g, c.b, c.a};
      break;
    }
    case AnimatedProperty::Sprite:
      k.sprite = Text(value, key);
      break;
  }
  return k;
}

AnimationTrack ReadTrack(const Json& v, const std::string& key) {
  if (!v.is_object()) Fail(key, "expected an object");
  // Both fields are checked before the loop, because indexing a const JSON object with an absent
  // key is undefined behaviour in nlohmann.
  if (!v.contains("property")) Fail(key + ".property", "missing");
  if (!v.contains("keys")) Fail(key + ".keys", "missing");
  AnimationTrack track;
  // The property is read ahead of the other fields, since the keys cannot be parsed without it and
  // may come first in the object.
  track.property = PropertyNamed(Text(v["property"], key + ".property"), key + ".property");
  // Sprites cannot be blended, so their tracks step even when no interpolation is given; asking
  // for "linear" on one is an error.
  if (track.property == AnimatedProperty::Sprite) track.interpolation = KeyInterpolation::Step;
  for (const auto& [k, value] : v.items()) {
    const std::string at = key + "." + k;
    if (k == "path") {
      track.path = Text(value, at);
    } else if (k == "property") {
      // read above
    } else if (k == "interpolation") {
      std::string t = Text(value, at);
      if (t == "linear" && track.property != AnimatedProperty::Sprite)
        track.interpolation = KeyInterpolation::Linear;
      else if (t == "step")
        track.interpolation = KeyInterpolation::Step;
      else
        Fail(at, track.property == AnimatedProperty::Sprite ? "sprites only step"
                                                            : "expected \"linear\" or \"step\"");
    } else if (k == "keys") {
      if (!value.is_array() || value.empty()) Fail(at, "expected [[time, value], ...]");
      for (std::size_t i = 0; i < value.size(); ++i) {
        AnimationKey key2 = ReadKey(value[i], track.property, at + "[" + std::to_string(i) + "]");
        // Sampling searches forward and needs sorted keys. Equal times are allowed, which is how a
        // linear track makes a sudden jump.
        if (!track.keys.empty() && key2.time < track.keys.back().time)
          Fail(at, "key times must not decrease");
        track.keys.push_back(std::move(key2));
      }
    } else {
      Fail(at, "unknown key");
    }
  }
  return track;
}

// Fields left out keep the record's defaults, so an empty object is a valid state: one second
// long, not looping, speed 1 and no tracks. The clip takes the state's name.
AnimatorState ReadState(const std::string& name, const Json& v, const std::string& key) {
  if (!v.is_object()) Fail(key, "expected an object");
  AnimatorState state;
  state.name = name;
  state.clip.name = name;
  for (const auto& [k, value] : v.items()) {
    const std::string at = key + "." + k;
    if (k == "length") {
      state.clip.length = Number(value, at);
      if (state.clip.length <= 0.f) Fail(at, "must be above 0");
    } else if (k == "loop") {
      if (!value.is_boolean()) Fail(at, "expected true or false");
      state.clip.loop = value.get<bool>();
    } else if (k == "speed") {
      state.speed = Number(value, at);
    } else if (k == "tracks") {
      if (!value.is_array()) Fail(at, "expected a list of tracks");
      for (std::size_t i = 0; i < value.size(); ++i)
        state.clip.tracks.push_back(ReadTrack(value[i], at + "[" + std::to_string(i) + "]"));
    } else {
      Fail(at, "unknown key");
    }
  }
  return state;
}

RigPart ReadPart(const Json& v, const std::string& key) {
  if (!v.is_object()) Fail(key, "expected an object");
  RigPart part;
  for (const auto& [k, value] : v.items()) {
    const std::string at = key + "." + k;
    if (k == "path") {
      part.path = Text(value, at);
    } else if (k == "sprite") {
      part.sprite = Text(value, at);
    } else if (k == "position") {
      part.position = Pair(value, at);
    } else if (k == "rotation") {
      part.rotation = Number(value, at);
    } else if (k == "scale") {
      part.scale = Pair(value, at);
    } else if (k == "order") {
      // A number written with a fraction part, even 2.0, is refused here.
      if (!value.is_number_integer()) Fail(at, "expected a whole number");
      part.order = value.get<int>();
    } else if (k == "pivot") {
      part.pivot = Pair(value, at);
      // Records that a pivot was given at all, so that BuildRigParts shifts the art for these
      // parts alone.
      part.hasPivot = true;
    } else {
      Fail(at, "unknown key");
    }
  }
  // Tested after the loop, so an absent path and an empty one fail alike.
  if (part.path.empty()) Fail(key + ".path", "missing");
  return part;
}

AnimationRig ReadController(const std::string& name, const Json& v, const std::string& key) {
  if (!v.is_object()) Fail(key, "expected an object");
  AnimationRig rig;
  rig.name = name;
  auto controller = std::make_shared<AnimatorController>();
  controller->name = name;
  std::string defaultState;
  for (const auto& [k, value] : v.items()) {
    const std::string at = key + "." + k;
    if (k == "rig") {
      if (!value.is_array()) Fail(at, "expected a list of parts");
      for (std::size_t i = 0; i < value.size(); ++i)
        rig.parts.push_back(ReadPart(value[i], at + "[" + std::to_string(i) + "]"));
    } else if (k == "default") {
      defaultState = Text(value, at);
    } else if (k == "states") {
      if (!value.is_object() || value.empty()) Fail(at, "expected an object of named states");
      for (const auto& [stateName, stateValue] : value.items())
        controller->states.push_back(ReadState(stateName, stateValue, at + "." + stateName));
    } else {
      Fail(at, "unknown key");
    }
  }
  if (controller->states.empty()) Fail(key + ".states", "missing");
  // The name is looked up after the loop because "default" may be read before "states". With
  // states "idle" and "run", a default of "run" gives index 1; with no default the index stays 0,
  // the first state read.
  if (!defaultState.empty()) {
    controller->defaultState = controller->FindState(defaultState);
    if (controller->defaultState < 0) Fail(key + ".default", "no state '" + defaultState + "'");
  }
  rig.controller = std::move(controller);
  return rig;
}

// When the renderer has an atlas its answer is final: a name it lacks is not tried in Sprites.
const Sprite* LookUpSprite(const std::string& name) {
  if (RenderSystem* rs = RenderSystem::Current())
    if (const TextureAtlas* atlas = rs->Atlas()) return atlas->Get(name);
  return Sprites::Get(name);
}

}  // namespace

// The result is never null. A document that cannot be used gives an empty library, and a bad
// controller is left out while the others load. Pass null for errors to drop the messages.
std::unique_ptr<AnimationLibrary> AnimationLibrary::Parse(std::string_view json,
                                                          std::string_view source,
                                                          std::vector<std::string>* errors) {
  auto lib = std::unique_ptr<AnimationLibrary>(new AnimationLibrary());
  auto report = [&](const std::string& message) {
    if (errors) errors->push_back(std::string(source) + ": " + message);
  };
  // With exceptions off, malformed text comes back as a discarded value instead of throwing.
  Json doc = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    report("not valid JSON");
    return lib;
  }
  if (!doc.is_object() || !doc.contains("controllers") || !doc["controllers"].is_object()) {
    report("controllers: expected an object of named controllers");
    return lib;
  }
  for (const auto& [name, value] : doc["controllers"].items()) {
    // The try sits inside the loop so that one controller's error does not stop the rest. The rig
    // is appended only after it has been read completely.
    try {
      lib->rigs_.push_back(ReadController(name, value, "controllers." + name));
    } catch (const DataError& e) {
      report(e.what());
    } catch (const nlohmann::json::exception& e) {
      // The library's own exceptions do not know the controller's name, so it is added here.
      report("controllers." + name + ": " + e.what());
    }
  }
  return lib;
}

// An unreadable file gives an empty library and one message, so callers need no null check.
std::unique_ptr<AnimationLibrary> AnimationLibrary::LoadFile(const std::filesystem::path& path,
                                                             std::vector<std::string>* errors) {
  std::optional<std::string> text = ReadFile(path);
  if (!text) {
    if (errors) errors->push_back(path.string() + ": cannot be read");
    return std::unique_ptr<AnimationLibrary>(new AnimationLibrary());
  }
  return Parse(*text, path.string(), errors);
}

namespace {
std::filesystem::path& SharedFile() {
  // A function-local static is built on first use, so the path can be set even from another
  // static's initialiser.
  static std::filesystem::path file;
  return file;
}
}  // namespace

// Has no effect on a library that Shared has already loaded.
void AnimationLibrary::SetSharedFile(std::filesystem::path path) {
  SharedFile() = std::move(path);
}

namespace {
// Each runtime reads its own copy, so a test's runtime starts clean.
struct SharedAnimationLibrary {
  std::unique_ptr<AnimationLibrary> library;
};
}  // namespace

const AnimationLibrary& AnimationLibrary::Shared() {
  static SharedAnimationLibrary outside;  // callers with no runtime
  Runtime* runtime = Runtime::Current();
  SharedAnimationLibrary& shared = runtime ? runtime->Service<SharedAnimationLibrary>() : outside;
  // Even a failed load leaves a library behind, so the file is not tried again and its errors are
  // logged once for each runtime.
  if (!shared.library) {
    std::vector<std::string> errors;
    if (SharedFile().empty()) {
      errors.push_back("No animation file was given; the shared library is empty.");
      shared.library.reset(new AnimationLibrary());
    } else {
      shared.library = LoadFile(SharedFile(), &errors);
    }
    for (const std::string& e : errors) LogError(e);
  }
  return *shared.library;
}

// The pointer refers into the library's own list and must not outlive the library.
const AnimationRig* AnimationLibrary::Rig(std::string_view name) const {
  for (const AnimationRig& r : rigs_)
    if (r.name == name) return &r;
  return nullptr;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::Controller(
    std::string_view name) const {
  const AnimationRig* r = Rig(name);
  return r ? r->controller : nullptr;
}

// Creates the parts in list order, so a parent has to be listed before its children or already
// exist under the root. A part whose parent is not found is logged and skipped, and the rest go
// on.
void BuildRigParts(const AnimationRig& rig, GameObject* root, int baseOrder) {
  for (const RigPart& part : rig.parts) {
    std::string_view path = part.path;
    GameObject* parent = root;
    std::string_view leaf = path;
    // The last slash splits the path: "Body/Arm" becomes parent "Body" and leaf "Arm". A path with
    // no slash goes directly under the root.
    if (auto slash = path.rfind('/'); slash != std::string_view::npos) {
      parent = root->Find(path.substr(0, slash));
      leaf = path.substr(slash + 1);
      if (!parent) {
        LogError("Rig '" + rig.name + "': part '" + part.path + "' comes before its parent.");
        continue;
      }
    }
    GameObject* o = parent->CreateChild(std::string(leaf));
    o->transform().SetLocalPosition(Vec3(part.position));
    o->transform().SetLocalRotation(part.rotation);
    o->transform().SetLocalScale({part.scale.x, part.scale.y, 1.f});
    // A part without a sprite stays a bare node that other parts can hang from.
    if (part.sprite.empty()) continue;

    const Sprite* sprite = LookUpSprite(part.sprite);
    GameObject* holder = o;
    if (part.hasPivot && sprite) {
      // Shifts the art so that the part's pivot lands on the part's origin. A sprite of size 1 x 2
      // with pivot (0.5, 0.5) and a part pivot of (0.5, 0) give (0, 1): the art moves up by 1 and
      // its bottom edge sits on the origin.
      const Vec2 offset = Vec2::Scale(sprite->pivot - part.pivot, sprite->Size());
      if (std::fabs(offset.x) > 1e-4f || std::fabs(offset.y) > 1e-4f) {
        // The shift goes on a child because the part's own position is the joint, which it turns
        // about and its children are placed from. A negligible shift needs no extra object.
        holder = o->CreateChild("Art");
        holder->transform().SetLocalPosition(Vec3(offset));
      }
    }
    auto* renderer = holder->AddComponent<SpriteRenderer>(sprite);
    renderer->SetSortingOrder(baseOrder + part.order);
  }
}

// Returns null, with the root untouched, when the name is unknown. Otherwise it needs a current
// runtime, as the construction calls go through it.
Animator* AnimationLibrary::Build(std::string_view name, GameObject* root, int baseOrder) const {
  const AnimationRig* rig = Rig(name);
  if (!rig) {
    LogError("No animation rig named '" + std::string(name) + "'.");
    return nullptr;
  }
  Runtime* rt = Runtime::Current();
  rt->BeginConstruction();
  // The parts come before the Animator because its tracks address children by path.
  BuildRigParts(*rig, root, baseOrder);
  Animator* animator = root->AddComponent<Animator>(rig->controller);
  rt->EndConstruction();
  return animator;
}

}  // namespace engine
