#pragma once
// Steps and draws every enabled ParticleSystem. Each frame's Update advances them all by the
// scaled delta time in one pass (nothing is allocated); a world painter on the render
// system, added the first frame one is present, submits their particles as world quads at
// each system's sorting order. Systems draw in the order they were enabled, each one's
// particles oldest first.
//
// Add it to the runtime once, when the runtime is set up (Install does that and is safe to
// call again); systems enabled without one log a warning and stand still.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/sprite.h"

namespace engine {

class ParticleSystem;
class RenderSystem;

class ParticleSystemSystem : public System {
 public:
  ParticleSystemSystem();
  ~ParticleSystemSystem() override;

  // The runtime's particle system registry, added if it has none. Call it outside a frame.
  static ParticleSystemSystem* Install(Runtime& runtime);
  // The current runtime's, or null.
  static ParticleSystemSystem* Current();

  void Register(ParticleSystem* system);
  void Unregister(ParticleSystem* system);

  // Enabled systems and their live particles.
  int SystemCount() const;
  int LiveParticleCount() const;

  // The sprite a particle setting names: the atlas's, else a built-in shape; null before a
  // render system is known.
  const Sprite* ResolveSprite(std::string_view name);

  void Update() override;

 private:
  void Attach(RenderSystem* renderer);
  void Paint(RenderSystem& renderer);
  void Compact();

  Runtime* runtime_ = nullptr;
  std::vector<ParticleSystem*> systems_;  // enable order; null holes until compacted
  bool dirty_ = false;

  RenderSystem* renderer_ = nullptr;
  int painterId_ = 0;
  std::map<std::string, Sprite, std::less<>> shapes_;  // built-in shapes on our own texture
};

}  // namespace engine
