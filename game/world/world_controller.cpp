#include "game/world/world_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/debug/debug.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/progression/mission_controller.h"
#include "game/services/analytics_controller.h"
#include "game/util/random_extension.h"
#include "game/world/barrier.h"
#include "game/world/coal.h"
#include "game/world/enemy.h"
#include "game/world/player_controller.h"
#include "game/world/run_stats.h"
#include "game/world/train_controller.h"
#include "game/world/world_screens.h"

namespace game {

using engine::Vec3;
using State = WorldController::GameStateType;

namespace {

// At or below the easy band's score no pattern is weighted: the first one comes up.
constexpr EnumWeights<EnemyPatternType> kNoWeights{};
constexpr std::array<float, 3> kAllKindsWeights = {1, 1, 1};

// A uniform point inside the unit disc.
Vec3 InsideUnitCircle() {
  float angle = engine::Random::Value() * 2.f * engine::kPi;
  float r = std::sqrt(engine::Random::Value());
  return {std::cos(angle) * r, std::sin(angle) * r, 0.f};
}

}  // namespace

const char* GameStateName(State s) {
  static constexpr const char* kNames[] = {STOKER_GAME_STATE_TYPES(STOKER_ENUM_NAME)};
  const auto i = static_cast<std::size_t>(s);
  return i < std::size(kNames) ? kNames[i] : "Unknown";
}

void WorldController::Awake() {
  if (!ClaimAndPersist()) return;
  if (engine::RectTransform* canvasRect = _worldCanvasRect.Get()) {
    worldCanvas_ = canvasRect->GetComponent<engine::Canvas>();
    engine::GameObject* container =
        canvasRect->gameObject()->CreateChild("Pool World UI Container");
    auto* containerRect = container->AddComponent<engine::RectTransform>();
    _poolWorldUIContainerRect = containerRect;
    container->SetAsLastSibling();
    containerRect->SetSizeDelta({1.f, 1.f});
    // The game services put floating world UI (gains, labels) there.
    if (GameController* services = GameController::Instance())
      services->SetWorldUIContainer(containerRect);
  }
  CollectTutorialProps();
}

engine::RectTransform* WorldController::WorldCanvasRect() const {
  return _worldCanvasRect.Get();
}
engine::Canvas* WorldController::WorldCanvas() const {
  return worldCanvas_.Get();
}
engine::RectTransform* WorldController::PoolWorldUIContainerRect() const {
  return _poolWorldUIContainerRect.Get();
}

bool WorldController::GamePlaying() {
  WorldController* world = Instance();
  if (!world || !WorldScreens::GameScreenOnTop()) return false;
  return world->_currentGameState == State::GamePlaying ||
         world->_currentGameState == State::GameContinuePlaying;
}

void WorldController::Update() {
  const float dt = engine::Time::DeltaTime();
  const bool gameScreen = WorldScreens::GameScreenOnTop();

  // 1. Countdowns, only while the game screen is the one on top.
  if (gameScreen) {
    auto count = [&](float& remaining, State next) {
      remaining -= dt;
      if (remaining <= 0.f) {
        remaining = 0.f;
        SetGameState(next);
      }
    };
    switch (_currentGameState) {
      case State::GameStartAnimation:
        count(_currentGameStartAnimationTime, State::GameStart);
        break;
      case State::GameContinueAnimation:
        count(_currentGameContinueAnimationTime, State::GameContinue);
        break;
      case State::GameOverAnimation:
        count(_currentGameOverAnimationTime, State::GameOver);
        break;
      default:
        break;
    }
  }

  // 2. The live frame.
  if (GamePlaying()) {
    TrainController* train = TrainController::Instance();
    if (train && train->CurrentHealth() > 0.f) {
      SpawnCoal();
      SpawnEnemy();
      if (_spawnBarriersDuringRun) SpawnBarrier();
      ScoreTick();
    } else {
      GameOver();
    }
  } else if (WorldScreens::TutorialInProgress()) {
    DoTutorial();
  }

  // A hit asked for a pause: a short freeze that makes the hit land heavily.
  if (_remainingHitPauseDuration > 0.f && !_hitPauseActive)
    hitPauseRoutine_ = StartRoutine(HitPause());
}

void WorldController::ScoreTick() {
  if (_scoreCounter == 1.f) {
    ++_currentScore;
    GameController::EarnScore(1, 0.f);
    _scoreCounter = 0.f;
    return;
  }
  TrainController* train = TrainController::Instance();
  float speed = train ? train->TrainSpeed() : 0.f;
  _scoreCounter = std::min(
      1.f, engine::math::MoveTowards(_scoreCounter, 1.f, speed * engine::Time::DeltaTime()));
}

void WorldController::SetGameState(State newState) {
  _previousGameState = _currentGameState;
  _currentGameState = newState;
  auto allowPause = [](bool on) {
    if (const auto& allow = WorldScreens::Get().allowPause) allow(on);
  };
  switch (newState) {
    case State::GameNotPlaying:
      allowPause(true);
      ClearWorld();
      break;
    case State::GameStartAnimation:
      allowPause(false);
      RunReset();
      ++RunStats::Get().runs;
      runStartTime_ = engine::Time::Now();
      break;
    case State::GameStart:
      allowPause(true);
      SetGameState(State::GamePlaying);
      break;
    case State::GamePlaying:
      allowPause(true);
      break;
    case State::GameContinueAnimation:
      allowPause(false);
      AnalyticsController::CustomEvent("UIGameContinueYes");
      ClearWorld();
      // A continued run needs a live train, or it would end on its first frame.
      if (TrainController* train = TrainController::Instance()) train->ResetTrain();
      break;
    case State::GameContinue:
      allowPause(true);
      SetGameState(State::GameContinuePlaying);
      break;
    case State::GameContinuePlaying:
      allowPause(true);
      break;
    case State::GameOverAnimation: {
      allowPause(false);
      RunStats& stats = RunStats::Get();
      stats.lastScore = _currentScore;
      stats.bestScore = std::max(stats.bestScore, _currentScore);
      stats.lastRunSeconds = static_cast<float>(engine::Time::Now() - runStartTime_);
      break;
    }
    case State::GameOver: {
      allowPause(true);
      // The screens choose between the continue offer and the game-over screen.
      if (const auto& decide = WorldScreens::Get().runNeedsDecision) decide();
      break;
    }
  }
}

void WorldController::StartGame() {
  if (_currentGameState == State::GameStartAnimation) return;
  _currentGameStartAnimationTime = def_.GameStartAnimationTime;
  SetGameState(State::GameStartAnimation);
}

void WorldController::ResetGame() {
  RunReset();
}

void WorldController::ClearGame() {
  SetGameState(State::GameNotPlaying);
}

void WorldController::UIGameContinuePassed() {
  _currentGameContinueAnimationTime = def_.GameContinueAnimationTime;
  SetGameState(State::GameContinueAnimation);
}

void WorldController::UIGameContinueFailed() {
  SetGameState(State::GameOver);
}

void WorldController::GameOver() {
  if (_currentGameState == State::GameOverAnimation || _currentGameState == State::GameOver) return;
  _currentGameOverAnimationTime = def_.GameOverAnimationTime;
  SetGameState(State::GameOverAnimation);
}

void WorldController::ClearWorld() {
  if (PoolController* pools = PoolController::Instance()) {
    pools->ReturnAllPooledObjects();
    pools->ReturnAllPooledParticleSystems();
  }
  // The carried piece went back with the rest; a hand still closed on it would refuse every
  // piece after it, and the pool would hand the same piece out again straight into that hand.
  if (PlayerController* player = PlayerController::Instance()) player->ResetCurrentCoal();
  // Every enemy in play went back to its pool.
  _currentNumberOfEnemies = 0;
}

void WorldController::RunReset() {
  if (const auto& allow = WorldScreens::Get().allowPause) allow(false);
  GameController::ClearScore();
  if (MissionController* missions = MissionController::Instance())
    missions->ResetCurrentMissionCheckOnGameplay();
  ClearWorld();
  _barrierSpawnTimer = def_.CurrentBarrierSpawnRate;
  _coalSpawnTimer = def_.CoalSpawnRate;
  _currentCoalPatternType = CoalPatternType::Diagonal1;
  _coalSpawnRadius = 0.f;
  _currentScore = 0;
  _currentNumberOfEnemies = 0;
  _scoreCounter = 0.f;
  _orderLayerIndex = 0;
  _currentEnemySpawnRate = def_.EasyEnemySpawnRate;
  _enemySpawnTimer = 0.f;
  _currentEnemyPatternType = EnemyPatternType::TwoDiagonal1;
  _hitPauseDuration = _remainingHitPauseDuration = 0.f;
  if (_hitPauseActive) {
    StopRoutine(hitPauseRoutine_);
    engine::Time::SetTimeScale(1.f);
  }
  _hitPauseActive = false;
  ResetTutorial();
  if (PlayerController* player = PlayerController::Instance()) player->StartGame();
}

void WorldController::UpdateNumberOfEnemies(int amount) {
  if (amount >= 1)
    _currentNumberOfEnemies += amount;
  else
    _currentNumberOfEnemies = std::max(0, _currentNumberOfEnemies + amount);
}

void WorldController::SetOrderLayer(engine::SpriteRenderer* sprite, int layerPadding) {
  if (sprite) sprite->SetSortingOrder(layerPadding + _orderLayerIndex);
  _orderLayerIndex = (_orderLayerIndex + 1) % 6;
}

void WorldController::DoHitPause(float duration) {
  WorldController* world = Instance();
  if (!world) return;
  world->_hitPauseDuration = duration;
  world->_remainingHitPauseDuration = duration;
}

engine::Routine WorldController::HitPause() {
  _hitPauseActive = true;
  float saved = engine::Time::TimeScale();
  engine::Time::SetTimeScale(0.f);
  co_await engine::WaitForSecondsRealtime{_hitPauseDuration};
  // A screen that came up meanwhile (pause, game over) owns the time scale now; the
  // tutorial's card is on top through its whole lessons and leaves the clock to the world.
  if (!WorldScreens::OtherScreenOnTop() || WorldScreens::TutorialInProgress())
    engine::Time::SetTimeScale(saved);
  _remainingHitPauseDuration = 0.f;
  _hitPauseActive = false;
}

engine::GameObject* WorldController::WorldParent() const {
  engine::Transform* t = _worldTransform.Get();
  return t ? t->gameObject() : nullptr;
}

Vec3 WorldController::SpawnPoint(engine::Transform* container, int index, float radius) const {
  if (!container) return {};
  engine::GameObject* c = container->gameObject();
  if (index < 0 || index >= c->ChildCount()) return container->Position();
  return c->Child(index)->transform().Position() + InsideUnitCircle() * radius;
}

void WorldController::ReportEmptyPool(PoolType type) {
  auto i = static_cast<std::size_t>(type);
  if (i < reportedEmpty_.size() && !reportedEmpty_[i]) {
    reportedEmpty_[i] = true;
    Debug::LogWarning("Pool " + std::string(EnumName(type)) +
                      " is empty and may not grow; a spawn was skipped.");
  }
}

void WorldController::SpawnCoal() {
  if (def_.CoalSpawnRate > _coalSpawnTimer) {
    _coalSpawnTimer += engine::Time::DeltaTime();
    return;
  }
  _currentCoalPatternType = static_cast<CoalPatternType>(
      RandomExtension::FitnessProportionateSelection(def_.CoalPatternWeights));
  PoolController* pools = PoolController::Instance();
  if (pools && _coalSpawnAsset) {
    if (const CoalSpawnData* data =
            _coalSpawnAsset->CoalSpawnDictionary.Find(_currentCoalPatternType)) {
      for (int index : data->_positionIndexes) {
        engine::GameObject* coal = pools->GetPooledObject(PoolType::Coal);
        if (!coal) {
          ReportEmptyPool(PoolType::Coal);
          continue;
        }
        coal->SetParent(WorldParent(), true);
        coal->SetActive(true);
        coal->transform().SetPosition(
            SpawnPoint(_coalSpawnContainer.Get(), index, _coalSpawnRadius));
        // A piece swept up while carried comes back still marked as carried: start it free.
        if (Coal* piece = coal->GetComponent<Coal>()) piece->Setup();
      }
    }
  }
  _coalSpawnTimer = 0.f;
}

WorldController::EnemyPatternType WorldController::SelectEnemyPattern() {
  const int s = _currentScore;
  std::span<const float> weights = kNoWeights;
  const EnemyPatternWeights& bands = def_.EnemyPatternWeights;
  if (WorldScreens::TutorialInProgress()) {
    weights = bands.Tutorial;
  } else if (s > def_.EasyModeScore && s < def_.MediumModeScore) {
    _currentEnemySpawnRate = def_.EasyEnemySpawnRate;
    weights = bands.Easy;
  } else if (s >= def_.MediumModeScore && s < def_.HardModeScore) {
    _currentEnemySpawnRate = def_.MediumEnemySpawnRate;
    _coalSpawnRadius = def_.MediumCoalSpawnRadius;
    weights = bands.Medium;
  } else if (s >= def_.HardModeScore) {
    _currentEnemySpawnRate = def_.HardEnemySpawnRate;
    _coalSpawnRadius = def_.HardCoalSpawnRadius;
    weights = bands.Hard;
  }
  return static_cast<EnemyPatternType>(RandomExtension::FitnessProportionateSelection(weights));
}

PoolType WorldController::SelectEnemyType(EnemyCombinationType type) {
  switch (type) {
    case EnemyCombinationType::Speedy:
      return PoolType::SpeedyEnemy;
    case EnemyCombinationType::Tanky:
      return PoolType::TankyEnemy;
    case EnemyCombinationType::RegularSpeedy:
      return RandomExtension::WeightedBool(0.5f) ? PoolType::RegularEnemy : PoolType::SpeedyEnemy;
    case EnemyCombinationType::RegularTanky:
      return RandomExtension::WeightedBool(0.5f) ? PoolType::RegularEnemy : PoolType::TankyEnemy;
    case EnemyCombinationType::SpeedyTanky:
      return RandomExtension::WeightedBool(0.5f) ? PoolType::SpeedyEnemy : PoolType::TankyEnemy;
    case EnemyCombinationType::All: {
      int k = RandomExtension::FitnessProportionateSelection(kAllKindsWeights);
      return k == 1   ? PoolType::SpeedyEnemy
             : k == 2 ? PoolType::TankyEnemy
                      : PoolType::RegularEnemy;
    }
    default:
      return PoolType::RegularEnemy;
  }
}

void WorldController::SpawnEnemy() {
  if (_currentEnemySpawnRate > _enemySpawnTimer) {
    _enemySpawnTimer += engine::Time::DeltaTime();
    return;
  }
  _currentEnemyPatternType = SelectEnemyPattern();
  PoolController* pools = PoolController::Instance();
  TrainController* train = TrainController::Instance();
  PlayerController* player = PlayerController::Instance();
  if (pools && _enemySpawnAsset) {
    if (const EnemySpawnData* data =
            _enemySpawnAsset->EnemySpawnDictionary.Find(_currentEnemyPatternType)) {
      for (const EnemyData& e : data->enemyData) {
        PoolType poolType = SelectEnemyType(e._enemyType);
        engine::GameObject* o = pools->GetPooledObject(poolType);
        if (!o) {
          ReportEmptyPool(poolType);
          continue;
        }
        o->SetParent(WorldParent(), true);
        o->transform().SetPosition(
            SpawnPoint(_enemySpawnContainer.Get(), e.positionIndex, def_.EnemySpawnRadius));
        o->SetActive(true);
        Enemy* enemy = o->GetComponent<Enemy>();
        if (enemy) {
          engine::Transform* trainT = train ? &train->TrainTransform() : nullptr;
          engine::Transform* playerT = player ? &player->PlayerTransform() : nullptr;
          const EnemyDef& kind = enemy->Def();
          SetOrderLayer(enemy->Sprite(), kind.DrawOrderBase);
          switch (enemy->CurrentEnemyType()) {
            case EnemyType::Speedy:  // goes for the train, darts off from the stoker
              enemy->Setup(trainT, playerT, kind.StoppingDistance);
              break;
            case EnemyType::Tanky:  // goes for the stoker, keeps clear of the train
              enemy->Setup(playerT, trainT, kind.StoppingDistance);
              break;
            default:
              enemy->Setup(trainT, nullptr, kind.StoppingDistance);
              break;
          }
        }
        ++_currentNumberOfEnemies;
      }
    }
  }
  _enemySpawnTimer = 0.f;
}

BarrierType WorldController::SelectBarrierType() {
  return RandomExtension::WeightedBool(def_.LargeBarrierChance) ? BarrierType::Large
                                                                : BarrierType::Small;
}

void WorldController::SpawnBarrier() {
  if (def_.CurrentBarrierSpawnRate > _barrierSpawnTimer) {
    _barrierSpawnTimer += engine::Time::DeltaTime();
    return;
  }
  PoolType type =
      SelectBarrierType() == BarrierType::Large ? PoolType::BigBarrier : PoolType::SmallBarrier;
  PoolController* pools = PoolController::Instance();
  engine::GameObject* o = pools ? pools->GetPooledObject(type) : nullptr;
  if (o) {
    o->SetActive(true);
    o->SetParent(WorldParent(), true);
    o->transform().SetPosition(def_.BarrierSpawnPosition);
    if (Barrier* b = o->GetComponent<Barrier>()) b->Setup();
  } else if (pools) {
    ReportEmptyPool(type);
  }
  _barrierSpawnTimer = 0.f;
}

void WorldController::OnApplicationPause(bool paused) {
  if (!paused) return;
  SaveGameController* save = SaveGameController::Instance();
  if (!save || save->SaveGameData().GamePlayCounter != 1) return;
  AnalyticsController::CustomEvent("GameQuit");
  if (engine::Time::TimeSinceLevelLoad() <= 60.0)
    AnalyticsController::CustomEvent("GameQuitBeforeEngagement");
}

}  // namespace game
