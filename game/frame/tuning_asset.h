#pragma once
// Every designer number of the world, read from tuning.json: one definition struct per
// component, which the scene builder hands to it (`train->Init(tuning.Train, ...)`). The
// values here are the only defaults, the ones a missing key takes; the shipped file states
// them all.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "game/frame/data_enums.h"
#include "game/frame/enum_dictionary.h"

namespace game {

// One weight per member of E, indexed by value: how often a random pick lands on it.
template <class E>
using EnumWeights = std::array<float, EnumCount<E>()>;

struct TrainDef {
  float MaxHealth = 100.f;
  float HealthDrainPerSecond = 0.75f;
  float MaxSpeed = 2.f;                   // world units per second; also points of score per second
  engine::Vec2 TrainDirection{1.f, 0.f};  // the way the world drifts past the train
};

struct PlayerDef {
  float MaxSpeed = 6.f;             // at full joystick deflection
  float DeccelerationRate = 0.08f;  // fraction of MaxSpeed lost per physics step when released
  float CoalCarryOffset = 0.9f;     // carried coal sits this far in front of the player
  engine::Vec3 StartPosition{0.f, -2.5f, 0.f};
  float SwingPower = 9.f;  // knock-back speed a swing hit gives an enemy
};

struct CoalDef {
  std::int32_t Value = 12;  // health a delivered piece gives the train
};

struct EnemyDef {
  std::int32_t MaxHealth = 2;        // swing hits it takes
  float AttackWindUpTime = 0.8f;     // seconds
  std::int32_t Damage = 5;           // health a melee hit takes from the train
  float PlayerKnockBackSpeed = 6.f;  // speed a melee hit gives the player
  float MaxSpeed = 2.2f;             // steering
  float Mass = 1.f;
  float MaxForce = 10.f;
  float FleeDistance = 1.f;
  float DecelerationTweaker = 2.5f;  // arrive steering
  float StoppingDistance = 1.5f;     // from its chase target's centre
  float Radius = 0.4f;               // body; the hit area is nine tenths of it
  float Density = 1.f;               // how hard it is to push aside
  float Reach = 1.f;                 // how far ahead of its centre the armed hit area sits
  std::int32_t DrawOrderBase = 3;    // the first of six draw orders its kind takes turns in
};

struct BarrierDef {
  std::int32_t MaxHealth = 1;
  std::int32_t Damage = 5;
};

// How often each enemy pattern comes up in each difficulty band, and in the tutorial.
struct EnemyPatternWeights {
  EnumWeights<EnemyPatternType> Easy = {1, 1, 0.5f, 0.5f, 0.15f, 0.15f, 0, 0};
  EnumWeights<EnemyPatternType> Medium = {0.5f, 0.5f, 1, 1, 0.5f, 0.5f, 0.15f, 0.15f};
  EnumWeights<EnemyPatternType> Hard = {0.15f, 0.15f, 0.5f, 0.5f, 1, 1, 1, 1};
  EnumWeights<EnemyPatternType> Tutorial = {0, 0, 0, 0, 0, 0, 1, 0};
};

struct WorldDef {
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
  float MediumCoalSpawnRadius = 0.5f;  // scatter around each coal spawn point, per band
  float HardCoalSpawnRadius = 1.f;
  engine::Vec3 BarrierSpawnPosition{-14.f, 0.f, 0.f};
  float LargeBarrierChance = 0.3f;
  float GearDropChance = 0.3f;     // outside the tutorial
  float HitPauseDuration = 0.05f;  // real seconds the world freezes when a hit lands
  EnumWeights<CoalPatternType> CoalPatternWeights = {1, 1, 1, 1};
  game::EnemyPatternWeights EnemyPatternWeights;
};

struct TutorialDef {
  std::vector<engine::Vec3> MoveTargetPositions;
  engine::Vec3 TutorialCoalStartPosition{-5.f, -3.f, 0.f};
};

struct BackgroundDef {
  float ScrollDistance = 20.f;  // the strip wraps after this many world units
};

struct CameraDef {
  // Half the view's height in world units; the spawn points above sit just outside a 16:9
  // view of this size.
  float OrthographicSize = 5.4f;
};

struct TuningAsset {
  TrainDef Train;
  PlayerDef Player;
  CoalDef Coal;
  EnumDictionary<EnemyType, EnemyDef> Enemies;       // one per kind
  EnumDictionary<BarrierType, BarrierDef> Barriers;  // one per kind
  WorldDef World;
  TutorialDef Tutorial;
  BackgroundDef Background;
  CameraDef Camera;
};

}  // namespace game
