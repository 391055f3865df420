// The controllers' shared base, the null-safe entry points, and the state a fresh runtime
// starts with.
#include "game/frame/singleton_component.h"

#include <gtest/gtest.h>

#include "engine/core/launch_options.h"
#include "engine/core/runtime.h"
#include "engine/render/sprites.h"
#include "game/audio/audio_controller.h"
#include "game/frame/game_controller.h"
#include "game/pool/pool_controller.h"
#include "game/world/run_stats.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"
#include "game/world/world_screens.h"

namespace {

// The counter fields are static, so a test can still read them after the component, or the whole
// runtime, is gone.
class Lamp : public game::SingletonComponent<Lamp> {
 public:
  void Awake() override {
    // Claim() decides whether this copy becomes the instance. A copy that is refused returns here,
    // so whatever follows runs for the instance alone.
    if (!Claim()) return;
    ++awakeAsInstance;
  }
  void OnInstanceDestroy() override { ++teardowns; }
  static inline int awakeAsInstance = 0;
  static inline int teardowns = 0;
};

TEST(SingletonComponent, ASecondCopyDestroysItsOwnObjectAndTheFirstStays) {
  engine::Runtime rt({.headless = true});
  Lamp* first = engine::CreateObject("First")->AddComponent<Lamp>();
  engine::GameObject* secondObject = engine::CreateObject("Second");
  // The Ref is taken before the second Lamp is added, because it tests false once its object is
  // destroyed, which a raw pointer could not show.
  engine::Ref<engine::GameObject> second = secondObject;
  secondObject->AddComponent<Lamp>();
  rt.Frame();
  EXPECT_EQ(Lamp::Instance(), first);
  EXPECT_FALSE(second) << "the second copy took its object with it";
  EXPECT_EQ(Lamp::teardowns, 0) << "a second copy tears nothing of the instance down";
}

TEST(SingletonComponent, TheInstanceIsClearedWhenItsObjectGoes) {
  {
    // The inner block ends this runtime before the last two checks, which read only static state
    // and so need no live runtime.
    engine::Runtime rt({.headless = true});
    engine::GameObject* o = engine::CreateObject("Lamp");
    o->AddComponent<Lamp>();
    ASSERT_NE(Lamp::Instance(), nullptr);
    // The checks on the cleared instance come after a full frame, not straight after this call.
    engine::Destroy(o);
    rt.Frame();
    EXPECT_EQ(Lamp::Instance(), nullptr);
    EXPECT_EQ(Lamp::teardowns, 1);
    // A new copy takes the place.
    Lamp* next = engine::CreateObject("Next")->AddComponent<Lamp>();
    EXPECT_EQ(Lamp::Instance(), next);
  }
  EXPECT_EQ(Lamp::Instance(), nullptr) << "a runtime's end clears it too";
  // One teardown came from the explicit Destroy of the first lamp, the second from the runtime
  // ending while the next lamp was still alive.
  EXPECT_EQ(Lamp::teardowns, 2);
}

// No controller is created here, so each static call finds no instance. Calls without an EXPECT
// pass simply by returning; the others must give a neutral value: null, false or a zero vector.
TEST(SingletonComponent, TheEntryPointsDoNothingWithoutTheirController) {
  engine::Runtime rt({.headless = true});
  engine::GameObject* o = engine::CreateObject("Loose");
  game::AudioController::Play(game::SoundEffectType::Whoosh);
  game::GameController::EarnScore(3, 0.f);
  game::GameController::EarnCoins(3, 0.f);
  game::GameController::ClearScore();
  game::WorldController::DoHitPause(0.05f);
  game::PoolController::PlayParticleAt(game::PoolParticleType::HitParticle, {});
  // A live object is handed over so that the parent check at the end can show it was not moved
  // under a pool.
  game::PoolController::Return(game::PoolType::Coal, o);
  EXPECT_EQ(game::PoolController::Take(game::PoolType::Coal), nullptr);
  EXPECT_FALSE(game::WorldController::GamePlaying());
  EXPECT_EQ(game::TrainController::DriftVelocity(), engine::Vec2{});
  EXPECT_EQ(o->Parent(), nullptr) << "nothing took the object anywhere";
}

TEST(RuntimeServices, AFreshRuntimeStartsClean) {
  {
    // This runtime is filled with values that differ from the defaults and then ends, so anything
    // that leaked would show up in the next one.
    engine::Runtime rt({.headless = true});
    game::RunStats::Get().runs = 4;
    game::RunStats::Get().bestScore = 900;
    engine::LaunchOptions o;
    o.autoplay = true;
    o.seconds = 30.0;
    engine::SetLaunchOptions(o);
    game::WorldScreens::Get().top = game::WorldScreens::Top::Game;
    // Proves the options were really stored; otherwise the checks on the second runtime could pass
    // without testing a reset.
    ASSERT_TRUE(engine::CurrentLaunchOptions().autoplay);
  }
  engine::Runtime rt({.headless = true});
  EXPECT_EQ(game::RunStats::Get().runs, 0);
  EXPECT_EQ(game::RunStats::Get().bestScore, 0);
  EXPECT_FALSE(engine::CurrentLaunchOptions().autoplay);
  EXPECT_EQ(engine::CurrentLaunchOptions().seconds, -1.0);
  EXPECT_EQ(game::WorldScreens::Get().top, game::WorldScreens::Top::None);
}

TEST(RuntimeServices, EachRuntimeHasItsOwnSpriteAtlas) {
  engine::Runtime outer({.headless = true});
  const engine::TextureAtlas* outerAtlas = &engine::Sprites::Atlas();
  EXPECT_EQ(&engine::Sprites::Atlas(), outerAtlas) << "built once per runtime";
  {
    engine::Runtime inner({.headless = true});
    // Both runtimes are alive at this point, so different addresses mean two separate atlases and
    // cannot be blurred by reused memory.
    EXPECT_NE(&engine::Sprites::Atlas(), outerAtlas);
  }
  EXPECT_EQ(&engine::Sprites::Atlas(), outerAtlas) << "the outer runtime's atlas is untouched";
}

}  // namespace
