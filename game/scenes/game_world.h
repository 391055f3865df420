#pragma once
// The game scene's world, assembled from the data assets: the camera, the scrolling
// backdrop, the train with its bucket and smoke, the stoker, the spawn points, the director
// and the run's other controllers, and the templates the pools clone.
#include <functional>
#include <map>
#include <string>

#include "engine/core/runtime.h"

namespace game {

// Physics layers of the world. The player's and the train's are fixed by the game's rules.
namespace layers {
inline constexpr int kPlayer = 10;
inline constexpr int kTrain = 11;
inline constexpr int kEnemy = 12;
inline constexpr int kCoal = 13;
inline constexpr int kGear = 14;
inline constexpr int kBarrier = 15;
inline constexpr int kSwing = 16;
inline constexpr int kMelee = 17;
}  // namespace layers

// The templates the pool tables name: "Coal", "SmallBarrier", "BigBarrier", "RegularEnemy",
// "SpeedyEnemy", "TankyEnemy", "Gear" and the four particle effects.
std::map<std::string, engine::Template, std::less<>> WorldTemplates();

class TrainController;
class PlayerController;
class WorldController;

// Builds the world and the run's controllers into the scene being loaded.
void BuildGameWorld(engine::Scene& scene);

// What a run is played with, as BuildGameWorld makes it from the loaded data assets (the
// tuning's defaults and no spawn points without an AssetController): the world root the
// spawners fill, the train with its bucket and smoke, the stoker with its swing, the
// off-screen arrow, the spawn points and the director.
struct WorldActors {
  engine::GameObject* worldRoot = nullptr;
  TrainController* train = nullptr;
  PlayerController* player = nullptr;
  WorldController* world = nullptr;
};
WorldActors BuildWorldActors();

// Which layers meet: called once the physics system exists.
void SetUpWorldPhysics();

}  // namespace game
