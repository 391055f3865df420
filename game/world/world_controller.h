#pragma once
// The director of a run: the game-state machine, the three transition countdowns, the score
// tick, and the coal, enemy and barrier spawners whose mix and rate harden with the score.
// Everything in the world asks it one question each frame: GamePlaying().
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "game/frame/data_enums.h"
#include "game/frame/singleton_component.h"
#include "game/frame/spawn_assets.h"
#include "game/frame/transform_ref.h"
#include "game/frame/tuning_asset.h"
#include "game/pool/pool_controller.h"

namespace engine {
class SpriteRenderer;
class RectTransform;
class Canvas;
}  // namespace engine

namespace game {

class Coal;
class TutorialObject;

class WorldController : public SingletonComponent<WorldController> {
 public:
#define STOKER_GAME_STATE_TYPES(X) \
  X(GameNotPlaying)                \
  X(GameStartAnimation)            \
  X(GameStart)                     \
  X(GamePlaying)                   \
  X(GameContinueAnimation)         \
  X(GameContinue)                  \
  X(GameContinuePlaying)           \
  X(GameOverAnimation)             \
  X(GameOver)
  enum class GameStateType : std::int32_t { STOKER_GAME_STATE_TYPES(STOKER_ENUM_MEMBER) };
  enum class TutorialStep : std::int32_t {
    TeachMove = 0,
    TeachIndicator = 1,
    TeachEnemy = 2,
    TeachCoal = 3,
    FinishTutorial = 4,
  };
  using CoalPatternType = game::CoalPatternType;
  using EnemyPatternType = game::EnemyPatternType;
  using EnemyCombinationType = game::EnemyCombinationType;

  // Loose things drift toward +x; past this they have left the world for good.
  static constexpr float kDriftedOffX = 15.f;

  // --- the scene's parts, set by the builder ---
  // Handles: the director outlives a reload of the scene that holds them.
  TransformRef _worldTransform;
  engine::Ref<engine::RectTransform> _worldCanvasRect;
  TransformRef _coalSpawnContainer;
  TransformRef _enemySpawnContainer;
  TransformRef _tutorialObjectContainer;
  engine::Ref<engine::GameObject> _tutorialCoalObject;
  engine::Vec3 _tutorialCoalStartPosition{};
  const CoalSpawnAsset* _coalSpawnAsset = nullptr;
  const EnemySpawnAsset* _enemySpawnAsset = nullptr;
  // Barriers roll in during a live run beside coal and enemies.
  bool _spawnBarriersDuringRun = true;

  // The director's tuning: countdowns, spawn rates, bands and their weights. May be called
  // again between runs; a run in progress keeps its timers.
  void Init(const WorldDef& def) {
    def_ = def;
  }
  const WorldDef& Def() const {
    return def_;
  }

  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  // --- properties ---
  engine::Transform* WorldTransform() const {
    return _worldTransform.Get();
  }
  engine::RectTransform* WorldCanvasRect() const;
  engine::Canvas* WorldCanvas() const;
  engine::RectTransform* PoolWorldUIContainerRect() const;
  GameStateType CurrentGameState() const {
    return _currentGameState;
  }
  GameStateType PreviousGameState() const {
    return _previousGameState;
  }
  TutorialStep CurrentTutorialStep() const {
    return _currentTutorialStep;
  }
  // Null-safe: false with no director.
  static bool GamePlaying();
  int CurrentScore() const {
    return _currentScore;
  }
  int CurrentNumberOfEnemies() const {
    return _currentNumberOfEnemies;
  }
  float CoalSpawnRadius() const {
    return _coalSpawnRadius;
  }
  float CurrentEnemySpawnRate() const {
    return _currentEnemySpawnRate;
  }
  bool HitPauseActive() const {
    return _hitPauseActive;
  }

  // --- operations ---
  void StartGame();
  void ResetGame();
  void ClearGame();
  void UIGameContinuePassed();
  void UIGameContinueFailed();
  void GameOver();
  void UpdateNumberOfEnemies(int amount);
  void SetOrderLayer(engine::SpriteRenderer* sprite, int layerPadding);
  // Null-safe: records the pause on the director, if there is one.
  static void DoHitPause(float duration);
  // A hit landed: freeze for the tuned length (null-safe too).
  static void DoHitPause() {
    if (WorldController* world = Instance()) DoHitPause(world->def_.HitPauseDuration);
  }

  // Puts the lessons back to the start: targets unlit and hidden, coal home and hidden.
  void ResetTutorial();
  void IncreaseMoveCounter() {
    ++_moveCounter;
  }
  void IncreaseBarrierCounter() {
    ++_barrierCounter;
  }
  void IncreaseEnemyDestroyCounter() {
    ++_enemyDestroyCounter;
  }
  void UsedTutorialCoal() {
    _usedTutorialCoal = true;
  }
  int MoveCounter() const {
    return _moveCounter;
  }
  int EnemyDestroyCounter() const {
    return _enemyDestroyCounter;
  }
  int BarrierCounter() const {
    return _barrierCounter;
  }
  bool TutorialCoalUsed() const {
    return _usedTutorialCoal;
  }

  // Exposed for tests and the developer tools; the frame tick calls them.
  EnemyPatternType SelectEnemyPattern();
  PoolType SelectEnemyType(EnemyCombinationType type);
  BarrierType SelectBarrierType();
  void SpawnCoal();
  void SpawnEnemy();
  void SpawnBarrier();

 private:
  void SetGameState(GameStateType newState);
  void RunReset();
  void ScoreTick();
  void ClearWorld();
  engine::Routine HitPause();
  engine::GameObject* WorldParent() const;  // where spawned things go; null: the scene root
  engine::Vec3 SpawnPoint(engine::Transform* container, int index, float radius) const;
  // The lessons, one frame of them, by the page on screen.
  void DoTutorial();
  void CollectTutorialProps();
  void ShowMoveTargets(bool on);
  void ShowTutorialCoal(bool on);
  void PutTutorialCoalBack();
  void ManageTutorialCoal();
  void ReportEmptyPool(PoolType type);

  WorldDef def_;
  engine::Ref<engine::Canvas> worldCanvas_;
  engine::Ref<engine::RectTransform> _poolWorldUIContainerRect;

  GameStateType _currentGameState = GameStateType::GameNotPlaying;
  GameStateType _previousGameState = GameStateType::GameNotPlaying;
  float _currentGameStartAnimationTime = 0.f;
  float _currentGameContinueAnimationTime = 0.f;
  float _currentGameOverAnimationTime = 0.f;
  float _coalSpawnTimer = 0.f;
  float _enemySpawnTimer = 0.f;
  float _barrierSpawnTimer = 0.f;
  float _currentEnemySpawnRate = 7.f;
  float _coalSpawnRadius = 0.f;
  int _currentScore = 0;
  float _scoreCounter = 0.f;
  int _currentNumberOfEnemies = 0;
  CoalPatternType _currentCoalPatternType = CoalPatternType::Diagonal1;
  EnemyPatternType _currentEnemyPatternType = EnemyPatternType::TwoDiagonal1;
  int _orderLayerIndex = 0;
  float _hitPauseDuration = 0.f;
  float _remainingHitPauseDuration = 0.f;
  bool _hitPauseActive = false;
  engine::RoutineHandle hitPauseRoutine_;
  double runStartTime_ = 0.0;

  TutorialStep _currentTutorialStep = TutorialStep::TeachMove;
  engine::Ref<Coal> _tutorialCoal;
  std::vector<engine::Ref<TutorialObject>> _tutorialObjects;
  int _moveCounter = 0;
  int _barrierCounter = 0;
  int _enemyDestroyCounter = 0;
  bool _usedTutorialCoal = false;

  std::array<bool, 11> reportedEmpty_{};  // one log line per empty pool
};

const char* GameStateName(WorldController::GameStateType state);

}  // namespace game
