/*
 * Fills the pools from two tables at Awake, then hands out, takes back and plays what they hold.
 * Taking an object only looks at the container's first child, so being free depends on the scene
 * hierarchy; the object list is there so that a bulk return can find objects moved elsewhere.
 * Particle systems are picked by whether they are playing, and a running counter stamps each start
 * so that a full pool can find its oldest one.
 */
#include "game/pool/pool_controller.h"

#include <string>

#include "engine/particles/particle_system.h"
#include "game/debug/debug.h"

namespace game {

namespace {

std::string ObjectName(PoolController::PoolType type, std::size_t index) {
  return "Pool " + std::string(EnumName(type)) + " (" + std::to_string(index) + ")";
}

std::string ParticleName(PoolController::PoolParticleType type, std::size_t index) {
  return "Pool Particle System " + std::string(EnumName(type)) + " (" + std::to_string(index) + ")";
}

}  // namespace

// When the claim fails no container is made, and GetPooledObject, ReturnPooledObject and
// PlayParticleSystemAtLocation give up on a null Container.
void PoolController::Awake() {
  if (!ClaimAndPersist()) return;

  for (auto& [type, pool] : _poolDictionary) {
    pool.Container = gameObject()->CreateChild(std::string(EnumName(type)) + " Container");
    pool.Container->SetAsLastSibling();
    pool.PooledObjectList.clear();
    for (int i = 0; i < pool.Amount; ++i) CreatePooledObject(type, pool);
  }
  for (auto& [type, pool] : _poolParticleDictionary) {
    pool.Container = gameObject()->CreateChild(std::string(EnumName(type)) + " Particle Container");
    pool.Container->SetAsLastSibling();
    pool.ParticleSystemList.clear();
    pool.ParticleTransformList.clear();
    pool.PlayOrder.clear();
    for (int i = 0; i < pool.Amount; ++i) CreateParticleSystem(type, pool);
  }
}

engine::GameObject* PoolController::CreatePooledObject(PoolType type, PoolData& pool) {
  engine::GameObject* o = engine::Instantiate(pool.ObjectTemplate, pool.Container);
  if (!o) return nullptr;
  if (o->Parent() != pool.Container) o->SetParent(pool.Container, false);
  o->SetName(ObjectName(type, pool.PooledObjectList.size()));
  o->SetActive(false);
  pool.PooledObjectList.push_back(o);
  // Every object of the pool may be back in its container at once; returning one must not
  // grow the container during play.
  pool.Container->ReserveChildren(pool.PooledObjectList.size());
  return o;
}

void PoolController::CreateParticleSystem(PoolParticleType type, PoolParticleData& pool) {
  engine::GameObject* o = engine::Instantiate(pool.ObjectTemplate, nullptr);
  if (!o) return;
  o->SetName(ParticleName(type, pool.ParticleSystemList.size()));
  o->SetParent(pool.Container, true);
  auto* ps = o->GetComponent<engine::ParticleSystem>();
  if (ps) ps->SetPlayOnAwake(false);
  o->SetActive(true);
  // Pushed even when the component is null, so that one index reaches the same object in all three
  // lists. Code that reads ParticleSystemList must therefore check for null.
  pool.ParticleSystemList.push_back(ps);
  pool.ParticleTransformList.push_back(&o->transform());
  // 0 ranks below every real start, as Play stamps from 1 upwards.
  pool.PlayOrder.push_back(0);
}

const PoolData* PoolController::Pool(PoolType type) const {
  auto it = _poolDictionary.find(type);
  return it == _poolDictionary.end() ? nullptr : &it->second;
}

const PoolParticleData* PoolController::ParticlePool(PoolParticleType type) const {
  auto it = _poolParticleDictionary.find(type);
  return it == _poolParticleDictionary.end() ? nullptr : &it->second;
}

engine::GameObject* PoolController::GetPooledObject(PoolType poolType) {
  auto it = _poolDictionary.find(poolType);
  if (it == _poolDictionary.end()) return nullptr;
  PoolData& pool = it->second;
  if (!pool.Container) return nullptr;
  // The object stays in the container, so a second call before the caller reparents it gives out
  // the same one.
  if (pool.Container->ChildCount() > 0) return pool.Container->Child(0);
  if (!pool.CanGrow) return nullptr;
  return CreatePooledObject(poolType, pool);
}

void PoolController::ReturnPooledObject(PoolType poolType, engine::GameObject* object) {
  auto it = _poolDictionary.find(poolType);
  if (it == _poolDictionary.end() || !object || !it->second.Container) return;
  if (object->Parent() != it->second.Container) object->SetParent(it->second.Container, true);
  object->SetActive(false);
}

void PoolController::ReturnAllPooledObjects(PoolType poolType) {
  auto it = _poolDictionary.find(poolType);
  if (it == _poolDictionary.end()) return;
  // Walks the list and not the container, since objects in use sit under other parents. Returning
  // changes parents but not this list, so the loop stays valid.
  for (engine::GameObject* o : it->second.PooledObjectList) {
    if (!o->ActiveInHierarchy()) continue;
    if (poolType == PoolType::WorldUIObject || poolType == PoolType::WorldUIImageAndText)
      if (auto* animator = o->GetComponent<PooledWorldUIAnimator>())
        animator->StopAnimationAndPool();
    // Still needed after the animator's own return: one that was never started does nothing on
    // stop, and one told to return to another pool is brought back to this one. If the object is
    // already here, this only deactivates it again.
    ReturnPooledObject(poolType, o);
  }
}

void PoolController::ReturnAllPooledObjects() {
  for (auto& [type, pool] : _poolDictionary) ReturnAllPooledObjects(type);
}

void PoolController::Play(PoolParticleData& pool, std::size_t index, engine::Vec3 position) {
  pool.ParticleTransformList[index]->SetPosition(position);
  if (auto* ps = pool.ParticleSystemList[index]) {
    // A reused system starts afresh rather than carrying on its last burst.
    if (ps->IsPlaying()) ps->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    ps->Play(true);
  }
  pool.PlayOrder[index] = ++playCounter_;
}

void PoolController::PlayParticleSystemAtLocation(PoolParticleType type, engine::Vec3 position) {
  auto it = _poolParticleDictionary.find(type);
  if (it == _poolParticleDictionary.end() || !it->second.Container) return;
  PoolParticleData& pool = it->second;
  for (std::size_t i = 0; i < pool.ParticleSystemList.size(); ++i) {
    auto* ps = pool.ParticleSystemList[i];
    if (ps && !ps->IsPlaying()) {
      Play(pool, i, position);
      return;
    }
  }
  // An empty pool passes this test and gets a system below even when CanGrow is false, since there
  // is nothing to reuse.
  if (!pool.CanGrow && !pool.ParticleSystemList.empty()) {
    std::size_t oldest = 0;
    // Play orders {5, 3, 4} give index 1; on a tie the lower index wins.
    for (std::size_t i = 1; i < pool.PlayOrder.size(); ++i)
      if (pool.PlayOrder[i] < pool.PlayOrder[oldest]) oldest = i;
    Play(pool, oldest, position);
    return;
  }
  CreateParticleSystem(type, pool);
  // Creation can fail. In a pool that had systems the last one is then restarted; in an empty one
  // nothing plays.
  if (pool.ParticleSystemList.empty()) return;
  Play(pool, pool.ParticleSystemList.size() - 1, position);
}

void PoolController::ReturnAllPooledParticleSystems(PoolParticleType type) {
  auto it = _poolParticleDictionary.find(type);
  if (it == _poolParticleDictionary.end()) return;
  // Stopping is the whole return: a system that no longer plays is free for the next search.
  for (auto* ps : it->second.ParticleSystemList)
    if (ps) ps->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
}

void PoolController::ReturnAllPooledParticleSystems() {
  for (auto& [type, pool] : _poolParticleDictionary) ReturnAllPooledParticleSystems(type);
}

void PoolController::ReturnEverything() {
  ReturnAllPooledObjects();
  ReturnAllPooledParticleSystems();
}

}  // namespace game
