#pragma once
// Every designer number of the world, read from tuning.json. The values here are the
// defaults a missing key takes; the shipped file states them all.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "game/frame/data_enums.h"
#include "game/frame/enum_dictionary.h"

namespace game {

struct TrainTuning {
  float MaxHealth = 100.f;
  float HealthDrainPerSecond = 0.75f;
  float MaxSpeed = 2.f;                   // world units per second; also points of score per second
  engine::Vec2 TrainDirection{1.f, 0.f};  // the way the world drifts past the train
};

struct PlayerTuning {
  float MaxSpeed = 6.f;             // at full joystick deflection
  float DeccelerationRate = 0.08f;  // fraction of MaxSpeed lost per physics step when released
  float CoalCarryOffset = 0.9f;     // carried coal sits this far in front of the player
  engine::Vec3 StartPosition{0.f, -2.5f, 0.f};
  float SwingPower = 9.f;  // knock-back speed a swing hit gives an enemy
};

struct CoalTuning {
  std::int32_t Value = 12;  // health a delivered piece gives the train
};

struct EnemyTuning {
  std::int32_t MaxHealth = 2;        // swing hits it takes
  float AttackWindUpTime = 0.8f;     // seconds
  std::int32_t Damage = 5;           // health a melee hit takes from the train
  float PlayerKnockBackSpeed = 6.f;  // speed a melee hit gives the player
  float MaxSpeed = 2.2f;             // steering
  float Mass = 1.f;
  float MaxForce = 10.f;
  float FleeDistance = 1.f;
  float DecelerationTweaker = 2.5f;  // arrive steering
};

struct BarrierTuning {
  std::int32_t MaxHealth = 1;
  std::int32_t Damage = 5;
};

struct WorldTuning {
  float GameStartAnimationTime = 1.5f;
  float GameContinueAnimationTime = 1.5f;
  float GameOverAnimationTime = 2.f;
  float CurrentBarrierSpawnRate = 12.f;  // seconds between barriers
  float CoalSpawnRate = 5.f;             // seconds between coal patterns
  float EasyEnemySpawnRate = 7.f;        // seconds between enemy patterns, per band
  float MediumEnemySpawnRate = 5.f;
  float HardEnemySpawnRate = 3.5f;
  float EnemySpawnRadius = 1.f;    // scatter around each enemy spawn point
  std::int32_t EasyModeScore = 0;  // difficulty bands, in run points
  std::int32_t MediumModeScore = 150;
  std::int32_t HardModeScore = 400;
  engine::Vec3 BarrierSpawnPosition{-14.f, 0.f, 0.f};
  float GearDropChance = 0.3f;  // outside the tutorial
};

struct TutorialTuning {
  std::vector<engine::Vec3> MoveTargetPositions;
  engine::Vec3 TutorialCoalStartPosition{-5.f, -3.f, 0.f};
};

struct BackgroundTuning {
  float ScrollDistance = 20.f;  // the strip wraps after this many world units
};

struct CameraTuning {
  // Half the view's height in world units; the spawn points above sit just outside a 16:9
  // view of this size.
  float OrthographicSize = 5.4f;
};

struct TuningAsset {
  TrainTuning Train;
  PlayerTuning Player;
  CoalTuning Coal;
  EnumDictionary<EnemyType, EnemyTuning> Enemies;       // one per kind
  EnumDictionary<BarrierType, BarrierTuning> Barriers;  // one per kind
  WorldTuning World;
  TutorialTuning Tutorial;
  BackgroundTuning Background;
  CameraTuning Camera;
};

}  // namespace game
