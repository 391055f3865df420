#include "game/debug/autoplay_bot.h"

#include <limits>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "game/pool/pool_controller.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_game_continue.h"
#include "game/world/coal.h"
#include "game/world/enemy.h"
#include "game/world/player_controller.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"

namespace game {

using engine::Vec2;
using State = WorldController::GameStateType;
using UIType = UIController::UIType;

namespace {

engine::InputSystem* InputSys() {
  return engine::Runtime::Current()->GetSystem<engine::InputSystem>();
}

// Active objects a pool has handed out.
template <class F>
void ForEachTaken(PoolType type, F&& f) {
  PoolController* pools = PoolController::Instance();
  const PoolData* pool = pools ? pools->Pool(type) : nullptr;
  if (!pool) return;
  for (engine::GameObject* o : pool->PooledObjectList)
    if (o->ActiveInHierarchy() && o->Parent() != pool->Container) f(o);
}

bool OnScreen(Vec2 p) {
  engine::Camera* cam = engine::Camera::Main();
  if (!cam) return true;
  engine::Vec3 v = cam->WorldToViewportPoint({p.x, p.y, 0.f});
  return v.x > 0.02f && v.x < 0.98f && v.y > 0.02f && v.y < 0.98f;
}

}  // namespace

void AutoplayBot::StartRun() {
  UIController* ui = UIController::Instance();
  WorldController* world = WorldController::Instance();
  if (!ui || !world) return;
  while (ui->ActiveUI() != UIType::Display && ui->ActiveUI() != UIType::Game) ui->PopUI();
  if (ui->ActiveUI() != UIType::Game) ui->PushUI(UIType::Game);
  if (UIGameContinue* cont = UIGameContinue::Instance()) cont->SetGameContinueUsed(false);
  world->ResetGame();
  world->StartGame();
  engine::Time::SetTimeScale(1.f);
  ++runsStarted_;
}

void AutoplayBot::Update() {
  UIController* ui = UIController::Instance();
  WorldController* world = WorldController::Instance();
  if (!ui || !world) return;
  if (ui->ActiveUI() == UIType::GameContinue) {
    // Take the continue, as a player watching the video would.
    ui->PopUI();
    if (UIGameContinue* cont = UIGameContinue::Instance()) cont->SetGameContinueUsed(true);
    world->UIGameContinuePassed();
    return;
  }
  if (ui->ActiveUI() != UIType::Game || world->CurrentGameState() == State::GameNotPlaying ||
      world->CurrentGameState() == State::GameOver) {
    Steer({});
    StartRun();
    return;
  }
  Play();
}

void AutoplayBot::Steer(Vec2 d) {
  engine::InputSystem* in = InputSys();
  if (!in) return;
  in->InjectAxis(engine::ControllerAxis::LeftX, d.x);
  in->InjectAxis(engine::ControllerAxis::LeftY, d.y);
}

void AutoplayBot::Play() {
  PlayerController* player = PlayerController::Instance();
  TrainController* train = TrainController::Instance();
  engine::InputSystem* in = InputSys();
  if (!player || !train || !in) return;
  if (swingHeld_) {
    in->InjectKey(engine::KeyCode::Space, false);
    swingHeld_ = false;
  }
  swingCooldown_ -= engine::Time::UnscaledDeltaTime();

  const Vec2 me = player->PlayerTransform().Position();
  const Vec2 trainAt = train->TrainTransform().Position();
  const Vec2 bucketAt = trainAt + Vec2{1.62f, 0.42f};

  // The nearest threat: enemies close to the stoker, then those closing on the train.
  Vec2 enemyAt{};
  float enemyDist = std::numeric_limits<float>::max();
  for (PoolType type : {PoolType::RegularEnemy, PoolType::SpeedyEnemy, PoolType::TankyEnemy})
    ForEachTaken(type, [&](engine::GameObject* o) {
      Vec2 p = o->transform().Position();
      if (!OnScreen(p)) return;
      float d = Vec2::Distance(p, me);
      // Enemies at the train count as near: they are the ones hurting it.
      if (Vec2::Distance(p, trainAt) < 3.2f) d *= 0.6f;
      if (d < enemyDist) {
        enemyDist = d;
        enemyAt = p;
      }
    });

  const bool trainHungry = train->CurrentHealth() < train->MaxHealth() * 0.45f;
  Vec2 target = me;
  bool wantSwing = false;

  if (enemyDist < 1.9f && !(trainHungry && player->HoldingCoal())) {
    target = enemyAt;
    wantSwing = Vec2::Distance(enemyAt, me) < 1.5f;
  } else if (player->HoldingCoal()) {
    target = bucketAt + Vec2{0.f, 0.9f};  // walk over the bucket so the coal drops in
  } else {
    float best = std::numeric_limits<float>::max();
    Vec2 coalAt{};
    ForEachTaken(PoolType::Coal, [&](engine::GameObject* o) {
      Coal* c = o->GetComponent<Coal>();
      Vec2 p = o->transform().Position();
      if (!c || c->IsBeingCarried() || !OnScreen(p)) return;
      float d = Vec2::Distance(p, me);
      if (d < best) {
        best = d;
        coalAt = p;
      }
    });
    if (best < std::numeric_limits<float>::max() && (trainHungry || enemyDist > 4.f)) {
      target = coalAt;
    } else if (enemyDist < std::numeric_limits<float>::max()) {
      target = enemyAt;
      wantSwing = Vec2::Distance(enemyAt, me) < 1.5f;
    } else if (best < std::numeric_limits<float>::max()) {
      target = coalAt;
    } else {
      target = trainAt + Vec2{0.f, -2.2f};  // wait by the train
    }
  }

  Vec2 d = target - me;
  float len = d.Length();
  Steer(len > 0.25f ? d / len : Vec2{});
  if (wantSwing && swingCooldown_ <= 0.f && !player->Swinging()) {
    in->InjectKey(engine::KeyCode::Space, true);
    swingHeld_ = true;
    swingCooldown_ = 0.35f;
  }
}

}  // namespace game
