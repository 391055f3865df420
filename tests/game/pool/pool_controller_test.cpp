/*
 * Exercises the object and particle pools of PoolController on a headless runtime made afresh for
 * each test. Build sets up a controller with one Coal table and one CoalParticle table, and Take
 * stands in for game code that uses an object. A pooled object counts as free while it sits under
 * its pool's container, so the cases move objects between that container and World, then check
 * parent, active flag and list size. The last cases cover particle playback and the rule that the
 * first controller stays the instance.
 */
#include "game/pool/pool_controller.h"

#include <gtest/gtest.h>

#include "engine/particles/particle_system.h"

using namespace engine;
using game::PoolController;
using game::PoolParticleType;
using game::PoolType;

namespace {

Template Plain() {
  return [](GameObject* parent) { return CreateObject("Coal", parent); };
}

class PoolTest : public ::testing::Test {
 protected:
  // Coal is the one object table here, so another PoolType such as Gear has no entry. By default
  // the particle pool starts empty and may grow.
  PoolController* Build(int amount, bool canGrow, int particles = 0, bool particlesGrow = true) {
    std::map<PoolType, game::PoolData> pools;
    pools[PoolType::Coal] = {Plain(), amount, canGrow};
    std::map<PoolParticleType, game::PoolParticleData> fx;
    fx[PoolParticleType::CoalParticle] = {[](GameObject* parent) {
                                            GameObject* o = CreateObject("Fx", parent);
                                            auto* ps = o->AddComponent<ParticleSystem>();
                                            ps->SetPlayOnAwake(true);
                                            return o;
                                          },
                                          particles, particlesGrow};
    GameObject* root = CreateObject("Pool Controller");
    return root->AddComponent<PoolController>(std::move(pools), std::move(fx));
  }
  GameObject* Take(PoolController* p) {
    GameObject* o = p->GetPooledObject(PoolType::Coal);
    // Null means the pool is used up and may not grow. Leaving the container is what takes the
    // object: without SetParent the next request would hand out the same one.
    if (o) {
      o->SetParent(world, true);
      o->SetActive(true);
    }
    return o;
  }

  Runtime rt{{.headless = true}};
  GameObject* world = CreateObject("World");
};

TEST_F(PoolTest, BuildsNamedInactiveObjectsUnderTheContainer) {
  PoolController* p = Build(3, true);
  EXPECT_EQ(PoolController::Instance(), p);
  GameObject* container = rt.FindObject("Pool Controller/Coal Container");
  ASSERT_NE(container, nullptr);
  ASSERT_EQ(container->ChildCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(container->Child(i)->Name(), "Pool Coal (" + std::to_string(i) + ")");
    EXPECT_FALSE(container->Child(i)->ActiveSelf());
  }
  EXPECT_NE(rt.FindObject("Pool Controller/CoalParticle Particle Container"), nullptr);
}

TEST_F(PoolTest, SameObjectUntilReparentedThenGrowsOrYieldsNothing) {
  PoolController* p = Build(3, true);
  EXPECT_EQ(p->GetPooledObject(PoolType::Coal), p->GetPooledObject(PoolType::Coal));
  // Three takes empty the pool, so the next request adds a fourth object, numbered 3 after indexes
  // 0 to 2.
  for (int i = 0; i < 3; ++i) Take(p);
  GameObject* grown = p->GetPooledObject(PoolType::Coal);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown->Name(), "Pool Coal (3)");
  EXPECT_EQ(p->Pool(PoolType::Coal)->PooledObjectList.size(), 4u);
}

TEST_F(PoolTest, NoGrowthYieldsNoObjectAndMissingTableEntryDoesNothing) {
  PoolController* p = Build(1, false);
  Take(p);
  EXPECT_EQ(p->GetPooledObject(PoolType::Coal), nullptr);
  EXPECT_EQ(p->GetPooledObject(PoolType::Gear), nullptr);
  p->ReturnAllPooledObjects(PoolType::Gear);  // no entry: harmless
}

TEST_F(PoolTest, BulkReturnTakesBackOnlyActiveObjects) {
  PoolController* p = Build(3, true);
  GameObject* a = Take(p);
  GameObject* b = Take(p);
  b->SetActive(false);  // its user switched it off: left alone
  p->ReturnAllPooledObjects();
  GameObject* container = p->Pool(PoolType::Coal)->Container;
  EXPECT_EQ(a->Parent(), container);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(b->Parent(), world);
  p->ReturnPooledObject(PoolType::Coal, a);  // already free: no harm
  // The two are a and the third object, which was never taken; b is still under World, and
  // returning a twice adds nothing.
  EXPECT_EQ(container->ChildCount(), 2);
}

TEST_F(PoolTest, ParticlePoolGrowsOnDemandAndPlaysTheFreeSystem) {
  PoolController* p = Build(1, true, 0);
  p->PlayParticleSystemAtLocation(PoolParticleType::CoalParticle, {2, 3, 0});
  const auto* fx = p->ParticlePool(PoolParticleType::CoalParticle);
  ASSERT_EQ(fx->ParticleSystemList.size(), 1u);
  EXPECT_EQ(fx->ParticleSystemList[0]->gameObject()->Name(),
            "Pool Particle System CoalParticle (0)");
  EXPECT_EQ(fx->ParticleTransformList[0]->Position(), Vec3(2, 3, 0));
  EXPECT_TRUE(fx->ParticleSystemList[0]->IsPlaying());
  // The first system is still playing and so not free, which makes the pool add a second.
  p->PlayParticleSystemAtLocation(PoolParticleType::CoalParticle, {5, 0, 0});
  ASSERT_EQ(fx->ParticleSystemList.size(), 2u);
  EXPECT_TRUE(fx->ParticleSystemList[0]->IsPlaying());
  p->ReturnAllPooledParticleSystems();
  for (auto* ps : fx->ParticleSystemList) {
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->gameObject()->Parent(), fx->Container);
  }
}

TEST_F(PoolTest, ParticlePoolThatMayNotGrowReusesTheOldest) {
  PoolController* p = Build(1, true, 2, false);
  const auto* fx = p->ParticlePool(PoolParticleType::CoalParticle);
  p->PlayParticleSystemAtLocation(PoolParticleType::CoalParticle, {1, 0, 0});
  p->PlayParticleSystemAtLocation(PoolParticleType::CoalParticle, {2, 0, 0});
  // Both systems are busy and the pool may not grow, so index 0, started first, is moved from x =
  // 1 to x = 3 and the list stays at two.
  p->PlayParticleSystemAtLocation(PoolParticleType::CoalParticle, {3, 0, 0});
  EXPECT_EQ(fx->ParticleSystemList.size(), 2u);
  EXPECT_EQ(fx->ParticleTransformList[0]->Position().x, 3.f);
}

TEST_F(PoolTest, SecondControllerDestroysItsOwnObject) {
  PoolController* first = Build(1, true);
  GameObject* second = CreateObject("Second");
  Ref<GameObject> ref = second;
  second->AddComponent<PoolController>();
  // The destruction is checked after a frame has run, through a Ref, because the raw pointer could
  // not tell that its object is gone.
  rt.Frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(PoolController::Instance(), first);
}

}  // namespace
