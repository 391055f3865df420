// The table of generated files.
#include "sounds.h"

namespace sfxgen {

// Pairs each output file name with its render function and loop flag in a static table, so the
// returned span stays valid; music entries use lambdas because a function pointer cannot carry the
// default `repeats`.
std::span<const Recipe> Recipes() {
  static constexpr Recipe kRecipes[] = {
      {"button_click.wav", ButtonClick, false},
      {"mission_complete.wav", MissionComplete, false},
      {"mission_claim.wav", MissionClaim, false},
      {"collect_gear.wav", CollectGear, false},
      {"coal_in_bucket.wav", CoalInBucket, false},
      {"hit_train.wav", HitTrain, false},
      {"hit_enemy.wav", HitEnemy, false},
      {"whoosh.wav", Whoosh, false},
      {"music_1.ogg", [] { return Music1(); }, true},
      {"music_2.ogg", [] { return Music2(); }, true},
  };
  return kRecipes;
}

}  // namespace sfxgen
