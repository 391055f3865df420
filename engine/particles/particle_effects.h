#pragma once
// Particle effects as data. A file maps effect names to a tree of nodes; each node becomes an
// object with a ParticleSystem, its children become child objects, so one Play on the root
// fires the whole effect. A file looks like this:
//
//   {"effects": {"HitParticle": {
//      "duration": 0.3, "bursts": [[0, 12]], "startLifetime": [0.15, 0.3],
//      "startSpeed": [3, 6], "startSize": [0.08, 0.14], "startColor": ["#ffffff", "#ffe27a"],
//      "shape": {"type": "circle", "radius": 0.05}, "drag": 4,
//      "sizeOverLifetime": [[0, 1], [1, 0.2]],
//      "colorOverLifetime": [[0, "#ffffffff"], [1, "#ffffff00"]],
//      "sprite": "fx/spark", "stretch": 0.04, "sortingOrder": 40,
//      "children": [{"name": "Flash", ...}]}}}
//
// Node keys: name, position [x, y], rotation (the object's, degrees), duration, looping,
// playOnAwake, maxParticles, startLifetime / startSpeed / startSize / startRotation /
// angularVelocity (a number or [min, max]), startColor (a colour or two to mix), rate,
// bursts ([[time, count], ...]), shape {type cone|circle, angle, arc, radius, rotation},
// gravity (the modifier), acceleration [x, y], drag, space world|local, sizeOverLifetime
// ([[t, v], ...] up to four keys), colorOverLifetime ([[t, colour], ...] up to four),
// sprite, sortingOrder, stretch, alignToVelocity, blend ("alpha" or "additive"), children. Colours
// are "#rrggbb",
// "#rrggbbaa" or [r, g, b, a] in 0..1. A key the reader does not know is an error, so a typo
// is caught; a bad effect is left out with a message naming the file and the key, and the
// others still load.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/particles/particle_system.h"

namespace engine {

class GameObject;

struct ParticleEffectNode {
  std::string name;
  Vec2 position{};
  float rotation = 0.f;
  ParticleSettings settings;
  std::vector<ParticleEffectNode> children;
};

class ParticleEffectLibrary {
 public:
  // `source` names the text in messages (a file name).
  static std::unique_ptr<ParticleEffectLibrary> Parse(std::string_view json,
                                                      std::string_view source,
                                                      std::vector<std::string>* errors);
  // A missing or unreadable file gives an empty library and an error.
  static std::unique_ptr<ParticleEffectLibrary> LoadFile(const std::filesystem::path& path,
                                                         std::vector<std::string>* errors);
  // The app's effects, read once per runtime from the file set before it; problems are
  // logged as errors (no file set: an empty library and an error).
  static const ParticleEffectLibrary& Shared();
  // Whoever installs the particle systems names the file, before the first Shared().
  static void SetSharedFile(std::filesystem::path path);

  const ParticleEffectNode* Find(std::string_view name) const;
  const std::vector<ParticleEffectNode>& Effects() const { return effects_; }

  // Builds the named effect's object tree under `parent` (the scene root when null). An
  // unknown name logs an error and builds nothing.
  GameObject* Build(std::string_view name, GameObject* parent = nullptr) const;
  // A template for pools; it builds from this library, which must outlive it.
  Template MakeTemplate(std::string_view name) const;

 private:
  std::vector<ParticleEffectNode> effects_;  // root nodes, named after their effect
};

// Builds one node's tree (inside a construction scope, so Awake sees the whole tree).
GameObject* BuildParticleEffect(const ParticleEffectNode& node, GameObject* parent = nullptr);

}  // namespace engine
