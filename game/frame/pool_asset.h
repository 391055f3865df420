#pragma once
// The designer's pool tables: what each object pool and particle pool clones, how many it
// builds up front and whether it may grow. The pool controller turns these into its live
// pools (containers and object lists).
#include <cstdint>
#include <string>

#include "game/frame/data_enums.h"
#include "game/frame/enum_dictionary.h"

namespace game {

struct PoolSettings {
  std::string ObjectTemplate;  // the template's registered name
  std::int32_t Amount = 1;     // built with the pool
  bool CanGrow = true;         // an empty pool may make one more on request
};

struct PoolParticleSettings {
  std::string ObjectTemplate;
  std::int32_t Amount = 0;
  bool CanGrow = true;
};

struct PoolAsset {
  EnumDictionary<PoolType, PoolSettings> PoolDictionary;
  EnumDictionary<PoolParticleType, PoolParticleSettings> PoolParticleDictionary;
};

}  // namespace game
