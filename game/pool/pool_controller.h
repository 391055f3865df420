#pragma once
// Every object the game spawns over and over (coal, enemies, barriers, gears, floating world
// UI, claim coins) and every particle effect lives in a pool, so a run creates nothing and
// destroys nothing. An object is free exactly while it is a child of its pool's container:
// the taker reparents it at once; returning puts it back and deactivates it. Particle systems
// never leave their container; one is free while it is not playing.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/runtime.h"
#include "game/frame/data_enums.h"
#include "game/frame/singleton_component.h"

namespace engine {
class ParticleSystem;
}

namespace game {

// Floating world-UI animators stop their animation and give their object back to the pool
// when a bulk return sweeps it up.
class PooledWorldUIAnimator : public engine::Component {
 public:
  virtual void StopAnimationAndPool() = 0;
};

struct PoolData {
  engine::Template ObjectTemplate;
  int Amount = 1;
  bool CanGrow = true;
  engine::GameObject* Container = nullptr;
  std::vector<engine::GameObject*> PooledObjectList;
};

struct PoolParticleData {
  engine::Template ObjectTemplate;  // builds an object carrying a particle system
  int Amount = 0;
  // False: when every system is busy the one that started playing first is reused, so a
  // burst of hits never grows the pool during a run.
  bool CanGrow = true;
  engine::GameObject* Container = nullptr;
  std::vector<engine::ParticleSystem*> ParticleSystemList;
  std::vector<engine::Transform*> ParticleTransformList;
  std::vector<std::uint64_t> PlayOrder;  // when each system last started, for reuse
};

class PoolController : public SingletonComponent<PoolController> {
 public:
  using PoolType = game::PoolType;
  using PoolParticleType = game::PoolParticleType;

  PoolController() = default;
  PoolController(std::map<PoolType, PoolData> pools,
                 std::map<PoolParticleType, PoolParticleData> particles)
      : _poolDictionary(std::move(pools)), _poolParticleDictionary(std::move(particles)) {}

  void Awake() override;

  // A free object of that pool (inactive, still under its container), or null when the
  // pool is empty and may not grow, or has no table entry.
  engine::GameObject* GetPooledObject(PoolType poolType);
  void ReturnPooledObject(PoolType poolType, engine::GameObject* object);
  void PlayParticleSystemAtLocation(PoolParticleType type, engine::Vec3 position);
  // Null-safe entry points for the world: without pools nothing is taken, returned or played.
  static engine::GameObject* Take(PoolType type) {
    PoolController* pools = Instance();
    return pools ? pools->GetPooledObject(type) : nullptr;
  }
  static void Return(PoolType type, engine::GameObject* object) {
    if (PoolController* pools = Instance()) pools->ReturnPooledObject(type, object);
  }
  static void PlayParticleAt(PoolParticleType type, engine::Vec3 position) {
    if (PoolController* pools = Instance()) pools->PlayParticleSystemAtLocation(type, position);
  }
  void ReturnAllPooledObjects(PoolType poolType);
  void ReturnAllPooledObjects();
  void ReturnAllPooledParticleSystems(PoolParticleType type);
  void ReturnAllPooledParticleSystems();
  void ReturnEverything();

  const PoolData* Pool(PoolType type) const;
  const PoolParticleData* ParticlePool(PoolParticleType type) const;

 private:
  engine::GameObject* CreatePooledObject(PoolType type, PoolData& pool);
  void CreateParticleSystem(PoolParticleType type, PoolParticleData& pool);
  void Play(PoolParticleData& pool, std::size_t index, engine::Vec3 position);

  std::map<PoolType, PoolData> _poolDictionary;
  std::map<PoolParticleType, PoolParticleData> _poolParticleDictionary;
  std::uint64_t playCounter_ = 0;
};

}  // namespace game
