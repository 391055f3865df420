#pragma once
// The world director's two spawn-pattern assets. A pattern names spawn points by index: the
// children of the director's coal or enemy spawn container, which the game scene builds
// from SpawnPointPositions in that order.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "game/frame/data_enums.h"
#include "game/frame/enum_dictionary.h"

namespace game {

struct CoalSpawnData {
  // One entry per coal piece, in spawn order: a child index of the coal spawn container.
  std::vector<std::int32_t> _positionIndexes;
};

struct EnemyData {
  game::EnemyCombinationType _enemyType = game::EnemyCombinationType::Regular;
  std::int32_t positionIndex = 0;  // a child index of the enemy spawn container
};

struct EnemySpawnData {
  std::vector<EnemyData> enemyData;  // one entry per enemy, in spawn order
};

struct CoalSpawnAsset {
  EnumDictionary<CoalPatternType, CoalSpawnData> CoalSpawnDictionary;
  // Local positions of the coal spawn container's children, in child order.
  std::vector<engine::Vec3> SpawnPointPositions;
};

struct EnemySpawnAsset {
  EnumDictionary<EnemyPatternType, EnemySpawnData> EnemySpawnDictionary;
  // Local positions of the enemy spawn container's children, in child order.
  std::vector<engine::Vec3> SpawnPointPositions;
};

}  // namespace game
