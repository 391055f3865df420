#pragma once
// The templates of the floating world-UI pools, in the game's look, and the choreography
// they play. Each is a UI rect meant for the world director's world-space canvas, where one
// canvas unit is about one screen pixel of the default window.
//   "WorldUIImageAndText"  a coin and a gold, shadowed text ("+1"): rises with a little
//                          sideways spread, pops to full size, fades
//                          (PoolWorldUIImageAndTextAnimator).
//   "WorldUIObject"        the same with a lump of coal, for the fuel the bucket takes
//                          (PoolWorldUIObjectAnimator).
//   "WorldUIProgressBar"   a small bar that can follow a world object (ProgressBarView); the
//                          taker drives it and returns it.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/runtime.h"
#include "game/pool/world_ui_animators.h"

namespace game {

// Rise, pop and fade over a second.
WorldUIChoreographyDef RisingGainChoreography();

// "+amount" written into `buffer` (reused, so a gain shown every second allocates nothing).
std::string_view FormatGain(int amount, std::array<char, 16>& buffer);

// Templates by the names the pool tables use.
std::map<std::string, engine::Template, std::less<>> WorldUITemplates();

}  // namespace game
