// The game's sound effects and music tracks, each rendered from scratch by a recipe.
#pragma once

#include <span>

#include "synth.h"

namespace sfxgen {

struct Recipe {
  const char* fileName;
  Sound (*render)();
  bool loops;  // music: the last frame runs straight on into the first; written as Ogg Vorbis
};

// Every file the generator writes, in a fixed order.
std::span<const Recipe> Recipes();

// Effects, mono.
Sound ButtonClick();
Sound MissionComplete();
Sound MissionClaim();
Sound CollectGear();
Sound CoalInBucket();
Sound HitTrain();
Sound HitEnemy();
Sound Whoosh();

// Music, stereo, whole bars that loop end to start. `repeats` plays the loop that many times in a
// row as one performance; the game's file is a single repeat.
Sound Music1(int repeats = 1);
Sound Music2(int repeats = 1);

}  // namespace sfxgen
