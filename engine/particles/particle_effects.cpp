/*
 * Reads particle effects from JSON into trees of nodes and builds those trees as game objects
 * carrying ParticleSystem components. Parse passes each named effect to ReadNode, which calls
 * itself for children and hands ranges, curves, gradients and shapes to the small readers. An
 * error in one effect ends the reading of that effect and becomes a message. Shared loads the
 * library on first use from the path kept by SetSharedFile, so the path has to be set earlier.
 * Build finds an effect by name and creates its objects in the current runtime.
 */
#include "engine/particles/particle_effects.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/json_data.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

using namespace json_data;

// A single number fills both ends, so 0.3 gives 0.3 at every birth. A pair is taken as written,
// first min and then max, without sorting.
ParticleRange Range(const Json& v, const std::string& key) {
  if (v.is_number()) return ParticleRange(v.get<float>());
  Vec2 p = Pair(v, key);
  return {p.x, p.y};
}

ParticleCurve Curve(const Json& v, const std::string& key) {
  if (!v.is_array() || v.empty()) Fail(key, "expected [[time, value], ...]");
  ParticleCurve c;
  for (const Json& k : v) {
    Vec2 p = Pair(k, key);
    // Tested before AddKey, which returns false both for a full curve and for a time that goes
    // back; this way the message gives the right cause.
    if (c.count == ParticleCurve::kMaxKeys) Fail(key, "at most four keys");
    if (!c.AddKey(p.x, p.y)) Fail(key, "key times must not decrease");
  }
  return c;
}

ParticleGradient Gradient(const Json& v, const std::string& key) {
  if (!v.is_array() || v.empty()) Fail(key, "expected [[time, colour], ...]");
  ParticleGradient g;
  for (const Json& k : v) {
    if (!k.is_array() || k.size() != 2) Fail(key, "expected [time, colour]");
    if (g.count == ParticleGradient::kMaxKeys) Fail(key, "at most four keys");
    if (!g.AddKey(Number(k[0], key), ColorValue(k[1], key)))
      Fail(key, "key times must not decrease");
  }
  return g;
}

// Writes only the keys that are present. With {"type": "circle", "radius": 0.05} the arc keeps its
// default of 360.
void ReadShape(const Json& v, ParticleSettings& s, const std::string& key) {
  if (!v.is_object()) Fail(key, "expected an object");
  for (const auto& [k, value] : v.items()) {
    const std::string at = key + "." + k;
    if (k == "type") {
      std::string t = Text(value, at);
      if (t == "cone")
        s.shape = ParticleShape::Cone;
      else if (t == "circle")
        s.shape = ParticleShape::Circle;
      else
        Fail(at, "expected \"cone\" or \"circle\"");
    } else if (k == "angle") {
      s.shapeAngle = Number(value, at);
    } else if (k == "arc") {
      s.shapeArc = Number(value, at);
    } else if (k == "radius") {
      s.shapeRadius = Number(value, at);
    } else if (k == "rotation") {
      s.shapeRotation = Number(value, at);
    } else {
      Fail(at, "unknown key");
    }
  }
}

// Starts from the defaults of ParticleSettings and overwrites what the object names. The default
// name is the effect's key for a root and "System 0", "System 1" and so on for children; a "name"
// key replaces it, and for a root that is the name Find compares.
ParticleEffectNode ReadNode(const Json& v, const std::string& key, std::string defaultName) {
  if (!v.is_object()) Fail(key, "expected an object");
  ParticleEffectNode node;
  node.name = std::move(defaultName);
  ParticleSettings& s = node.settings;
  for (const auto& [k, value] : v.items()) {
    const std::string at = key + "." + k;
    if (k == "name") {
      node.name = Text(value, at);
    } else if (k == "position") {
      node.position = Pair(value, at);
    } else if (k == "rotation") {
      node.rotation = Number(value, at);
    } else if (k == "duration") {
      s.duration = Number(value, at);
      // StepEmission uses up frame time in pieces no longer than the duration, so a cycle needs
      // some length. SetSettings clamps it as well, but only here does the file's author get a
      // message.
      if (s.duration <= 0.f) Fail(at, "must be above 0");
    } else if (k == "looping") {
      s.looping = Boolean(value, at);
    } else if (k == "playOnAwake") {
      s.playOnAwake = Boolean(value, at);
    } else if (k == "maxParticles") {
      s.maxParticles = Integer(value, at);
      // SetSettings allocates storage for this many particles at once, so the upper limit bounds
      // the memory of each system.
      if (s.maxParticles < 1 || s.maxParticles > 10000) Fail(at, "must be 1 to 10000");
    } else if (k == "startLifetime") {
      s.startLifetime = Range(value, at);
    } else if (k == "startSpeed") {
      s.startSpeed = Range(value, at);
    } else if (k == "startSize") {
      s.startSize = Range(value, at);
    } else if (k == "startRotation") {
      s.startRotation = Range(value, at);
    } else if (k == "angularVelocity") {
      s.angularVelocity = Range(value, at);
    } else if (k == "startColor") {
      // The first element tells the two array forms apart: ["#ffffff", "#ffe27a"] is two colours
      // to mix, while [1, 0.5, 0, 1] starts with a number and is one colour.
      if (value.is_array() && !value.empty() && value[0].is_string()) {
        if (value.size() != 2) Fail(at, "expected a colour or two");
        s.startColor = ColorValue(value[0], at);
        s.startColor2 = ColorValue(value[1], at);
      } else {
        s.startColor = s.startColor2 = ColorValue(value, at);
      }
    } else if (k == "rate") {
      s.rateOverTime = Number(value, at);
    } else if (k == "bursts") {
      if (!value.is_array()) Fail(at, "expected [[time, count], ...]");
      for (const Json& b : value) {
        if (!b.is_array() || b.size() != 2) Fail(at, "expected [time, count]");
        int count = Integer(b[1], at);
        if (count < 0) Fail(at, "a burst count must not be negative");
        // The file may list bursts in any order; SetSettings sorts them by time.
        s.bursts.push_back({Number(b[0], at), count});
      }
    } else if (k == "shape") {
      ReadShape(value, s, at);
    } else if (k == "gravity") {
      s.gravityModifier = Number(value, at);
    } else if (k == "acceleration") {
      s.acceleration = Pair(value, at);
    } else if (k == "drag") {
      s.drag = Number(value, at);
    } else if (k == "space") {
      std::string t = Text(value, at);
      if (t == "world")
        s.space = ParticleSpace::World;
      else if (t == "local")
        s.space = ParticleSpace::Local;
      else
        Fail(at, "expected \"world\" or \"local\"");
    } else if (k == "sizeOverLifetime") {
      s.sizeOverLifetime = Curve(value, at);
    } else if (k == "colorOverLifetime") {
      s.colorOverLifetime = Gradient(value, at);
    } else if (k == "sprite") {
      s.sprite = Text(value, at);
    } else if (k == "sortingOrder") {
      s.sortingOrder = Integer(value, at);
    } else if (k == "stretch") {
      s.stretch = Number(value, at);
    } else if (k == "alignToVelocity") {
      s.alignToVelocity = Boolean(value, at);
    } else if (k == "blend") {
      std::string t = Text(value, at);
      if (t == "alpha")
        s.blend = BlendMode::Alpha;
      else if (t == "additive")
        s.blend = BlendMode::Additive;
      else
        Fail(at, "expected \"alpha\" or \"additive\"");
    } else if (k == "children") {
      if (!value.is_array()) Fail(at, "expected a list of nodes");
      // The index goes into the key path, so an error deep in a tree reads like
      // effects.HitParticle.children[0].shape.radius.
      for (std::size_t i = 0; i < value.size(); ++i)
        node.children.push_back(
            ReadNode(value[i], at + "[" + std::to_string(i) + "]", "System " + std::to_string(i)));
    } else {
      Fail(at, "unknown key");
    }
  }
  return node;
}

}  // namespace

// The result is never null: text that cannot be used gives an empty library. Messages are dropped
// when errors is null.
std::unique_ptr<ParticleEffectLibrary> ParticleEffectLibrary::Parse(
    std::string_view json, std::string_view source, std::vector<std::string>* errors) {
  auto lib = std::unique_ptr<ParticleEffectLibrary>(new ParticleEffectLibrary());
  auto report = [&](const std::string& message) {
    if (errors) errors->push_back(std::string(source) + ": " + message);
  };
  Json doc = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    report("not valid JSON");
    return lib;
  }
  // The order of the tests matters: operator[] on a non-const object would insert a missing key,
  // so contains comes first.
  if (!doc.is_object() || !doc.contains("effects") || !doc["effects"].is_object()) {
    report("effects: expected an object of named effects");
    return lib;
  }
  for (const auto& [name, value] : doc["effects"].items()) {
    try {
      // The node is added only after ReadNode has returned, so an effect that fails leaves nothing
      // half-read in the list.
      lib->effects_.push_back(ReadNode(value, "effects." + name, name));
    } catch (const DataError& e) {
      report(e.what());
    } catch (const nlohmann::json::exception& e) {
      // The JSON library's own exceptions do not know which effect was being read, so its name is
      // added here.
      report("effects." + name + ": " + e.what());
    }
  }
  return lib;
}

std::unique_ptr<ParticleEffectLibrary> ParticleEffectLibrary::LoadFile(
    const std::filesystem::path& path, std::vector<std::string>* errors) {
  std::optional<std::string> text = ReadFile(path);
  if (!text) {
    if (errors) errors->push_back(path.string() + ": cannot be read");
    return std::unique_ptr<ParticleEffectLibrary>(new ParticleEffectLibrary());
  }
  return Parse(*text, path.string(), errors);
}

namespace {
// A local static is constructed on first use, so the path can be set even during static
// initialisation. It is common to all runtimes, unlike the libraries loaded from it.
std::filesystem::path& SharedFile() {
  static std::filesystem::path file;
  return file;
}
}  // namespace

// Only stores the path. A library that Shared has already loaded is not read again.
void ParticleEffectLibrary::SetSharedFile(std::filesystem::path path) {
  SharedFile() = std::move(path);
}

namespace {
// Each runtime reads its own copy, so a test's runtime starts clean.
struct SharedParticleEffectLibrary {
  std::unique_ptr<ParticleEffectLibrary> library;
};
}  // namespace

const ParticleEffectLibrary& ParticleEffectLibrary::Shared() {
  static SharedParticleEffectLibrary outside;  // callers with no runtime
  Runtime* runtime = Runtime::Current();
  SharedParticleEffectLibrary& shared =
      runtime ? runtime->Service<SharedParticleEffectLibrary>() : outside;
  // The library is kept even when loading failed, so the file is tried once and its errors are
  // logged once. LoadFile never returns null, which the dereference below relies on.
  if (!shared.library) {
    std::vector<std::string> errors;
    if (SharedFile().empty()) {
      errors.push_back("No particle effect file was given; the shared library is empty.");
      shared.library.reset(new ParticleEffectLibrary());
    } else {
      shared.library = LoadFile(SharedFile(), &errors);
    }
    for (const std::string& e : errors) LogError(e);
  }
  return *shared.library;
}

// Searches root nodes only, and the first match wins. The pointer leads into effects_, so it is
// valid only as long as the library.
const ParticleEffectNode* ParticleEffectLibrary::Find(std::string_view name) const {
  for (const ParticleEffectNode& n : effects_)
    if (n.name == name) return &n;
  return nullptr;
}

GameObject* ParticleEffectLibrary::Build(std::string_view name, GameObject* parent) const {
  const ParticleEffectNode* node = Find(name);
  if (!node) {
    LogError("No particle effect named '" + std::string(name) + "'.");
    return nullptr;
  }
  return BuildParticleEffect(*node, parent);
}

Template ParticleEffectLibrary::MakeTemplate(std::string_view name) const {
  // The name is copied because the caller's view may be gone when the template runs. The lookup
  // happens on each call, so an unknown name shows up only then, as a logged error and a null
  // object.
  return [this, n = std::string(name)](GameObject* parent) { return Build(n, parent); };
}

namespace {

// Creates the object before its children, since they need it as their parent. The settings are
// copied into the component, so later changes to one object do not reach the library.
GameObject* BuildNode(const ParticleEffectNode& node, GameObject* parent) {
  GameObject* o = parent ? parent->CreateChild(node.name)
                         : Runtime::Current()->CreateObject(node.name, nullptr);
  o->transform().SetLocalPosition(Vec3(node.position));
  o->transform().SetLocalRotation(node.rotation);
  o->AddComponent<ParticleSystem>(node.settings);
  for (const ParticleEffectNode& child : node.children) BuildNode(child, o);
  return o;
}

}  // namespace

// The whole tree is created between the Begin and End calls, which must stay paired. A current
// runtime is required even when a parent is given.
GameObject* BuildParticleEffect(const ParticleEffectNode& node, GameObject* parent) {
  Runtime* rt = Runtime::Current();
  rt->BeginConstruction();
  GameObject* root = BuildNode(node, parent);
  rt->EndConstruction();
  return root;
}

}  // namespace engine
