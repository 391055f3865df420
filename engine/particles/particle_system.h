#pragma once
// Particle effects. A ParticleSystem emits quads from its object — bursts at set times and a
// steady rate — and moves, grows, turns and fades them over their life. The particles live
// in storage sized to maxParticles when the settings are given, so playing an effect never
// allocates. ParticleSystemSystem steps every enabled system once per frame in scaled time
// (effects freeze while the game is paused) and draws them into the world layer.
//
// An effect is an object tree: Play / Stop / Clear on the root reach the systems on its
// children too (unless asked not to), and an effect counts as playing while any of its
// systems plays, so a pool sees the whole effect as busy.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

struct Sprite;

// A value drawn uniformly between min and max each time a particle is born.
struct ParticleRange {
  float min = 0.f, max = 0.f;
  constexpr ParticleRange() = default;
  constexpr ParticleRange(float v) : min(v), max(v) {}  // NOLINT: a constant reads naturally
  constexpr ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

// A piecewise-linear curve over a particle's life (0 at birth, 1 at death), up to four keys.
// With no keys it is 1 throughout; before the first key and after the last it holds.
struct ParticleCurve {
  static constexpr int kMaxKeys = 4;
  struct Key {
    float time = 0.f;
    float value = 1.f;
  };
  std::array<Key, kMaxKeys> keys{};
  int count = 0;

  // Keys past the fourth are dropped; times must not decrease.
  bool AddKey(float time, float value);
  float Evaluate(float t) const;
};

// The same for colour: multiplies the particle's start colour.
struct ParticleGradient {
  static constexpr int kMaxKeys = 4;
  struct Key {
    float time = 0.f;
    Color color = Color::White();
  };
  std::array<Key, kMaxKeys> keys{};
  int count = 0;

  bool AddKey(float time, Color color);
  Color Evaluate(float t) const;
};

enum class ParticleSpace {
  Local,  // particles ride along with the object (and its scale and flips)
  World,  // particles stay where they were born when the object moves
};

enum class ParticleShape {
  // From a line across the object's up axis (width 2 × radius), heading up within ± angle.
  Cone,
  // From a disc of the radius, heading outwards in every direction (within the arc).
  Circle,
};

struct ParticleBurst {
  float time = 0.f;  // seconds into the cycle
  int count = 0;
};

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct ParticleSettings {
  // --- the cycle ---
  float duration = 1.f;  // seconds of emission per cycle
  bool looping = false;
  bool playOnAwake = true;  // starts at the first step after the object is enabled
  int maxParticles = 64;    // storage is reserved for this many; further births are dropped

  // --- birth ---
  ParticleRange startLifetime{1.f};
  ParticleRange startSpeed{1.f};       // units per second
  ParticleRange startSize{0.2f};       // width in world units; the height follows the sprite
  ParticleRange startRotation{0.f};    // degrees
  ParticleRange angularVelocity{0.f};  // degrees per second
  // Each particle's colour is a random mix of these two.
  Color startColor = Color::White();
  Color startColor2 = Color::White();

  // --- emission ---
  float rateOverTime = 0.f;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;

  // --- shape ---
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25.f;    // cone: half the spread, degrees; circle: ignored
  float shapeArc = 360.f;     // circle: the arc of directions, centred on up
  float shapeRadius = 0.f;    // cone: half the base; circle: the disc's radius
  float shapeRotation = 0.f;  // degrees the whole shape is turned from the object's up

  // --- motion ---
  float gravityModifier = 0.f;  // × 9.81 units/s² downwards (world down)
  // A constant push (wind), units/s², along the object's own axes: it turns and flips with
  // the object, so smoke blown "back" stays behind a train drawn either way round.
  Vec2 acceleration{};
  float drag = 0.f;  // fraction of the speed lost per second, exponential
  ParticleSpace space = ParticleSpace::World;

  // --- over the particle's life ---
  ParticleCurve sizeOverLifetime;
  ParticleGradient colorOverLifetime;

  // --- drawing ---
  // An atlas sprite ("world/smoke_puff") or a built-in shape: "fx/soft", "fx/spark",
  // "fx/star", "fx/ring" (see particle_textures.h). The quad is centred on the particle.
  std::string sprite = "fx/soft";
  int sortingOrder = 0;
  // Streaks: the quad turns along the velocity and grows by speed × stretch units.
  float stretch = 0.f;
  bool alignToVelocity = false;
  // Additive adds the particles' light to what is under them (sparks, glows).
  BlendMode blend = BlendMode::Alpha;
};

class ParticleSystemSystem;

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec2 position;  // world or local, by the settings' space
    Vec2 velocity;
    float age = 0.f;
    float lifetime = 1.f;
    float size = 0.f;
    float rotation = 0.f;  // degrees
    float angularVelocity = 0.f;
    Color color;
  };

  ParticleSystem();
  explicit ParticleSystem(ParticleSettings settings);
  ~ParticleSystem() override;

  const ParticleSettings& Settings() const { return settings_; }
  // Replaces the settings and resizes the storage (this allocates; do it when building).
  // Live particles are cleared.
  void SetSettings(ParticleSettings settings);
  bool PlayOnAwake() const { return settings_.playOnAwake; }
  void SetPlayOnAwake(bool on) { settings_.playOnAwake = on; }
  int SortingOrder() const { return settings_.sortingOrder; }
  void SetSortingOrder(int order) { settings_.sortingOrder = order; }

  // Starts the cycle from 0 (on active objects only). Particles still alive from an earlier
  // play are kept.
  void Play(bool withChildren = true);
  // Stops emission; the live particles fade out by themselves unless cleared.
  void Stop(bool withChildren = true,
            ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  // Removes every live particle; playing or not is unchanged.
  void Clear(bool withChildren = true);

  // Playing from Play until Stop, or for a cycle that does not loop, until its emission is
  // over and its last particle has died.
  bool IsPlaying(bool withChildren = true) const;
  bool IsEmitting() const { return emitting_; }
  // Playing or has particles on screen.
  bool IsAlive(bool withChildren = true) const;
  int ParticleCount() const { return count_; }
  int Capacity() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float CycleTime() const { return time_; }
  // The live particles, oldest first.
  const Particle* Particles() const { return particles_.data(); }

  // The random source of this system; systems start from different seeds.
  void SetRandomSeed(std::uint32_t seed);

  // Advances the simulation (ParticleSystemSystem calls it once per frame).
  void Step(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ParticleSystemSystem;

  // The systems on this object's subtree, this one first (active objects only).
  void CollectTree(bool withChildren) const;
  void StepEmission(float dt);
  void FireBursts(float from, float to, bool includeFrom, float ageAfterTo, float frameDt);
  void SpawnOne(float age, float frameDt);
  float Roll();  // [0, 1)
  float Roll(ParticleRange r) { return r.min + (r.max - r.min) * Roll(); }

  ParticleSettings settings_;
  std::vector<Particle> particles_;
  int count_ = 0;

  bool playing_ = false;
  bool emitting_ = false;
  bool firstStep_ = false;  // the step after Play fires the bursts at time 0
  bool autoPlayPending_ = false;
  float time_ = 0.f;
  float rateAccumulator_ = 0.f;
  std::uint32_t rng_ = 1;
  Vec2 pull_{};  // gravity and wind this step, in the particles' space

  // The emitter's world placement this step and the last, for spawns spread over a frame.
  Vec2 emitterPosition_{};
  Vec2 lastEmitterPosition_{};
  bool haveLastPosition_ = false;

  ParticleSystemSystem* registry_ = nullptr;
  const Sprite* sprite_ = nullptr;  // resolved by the registry for its renderer
  const void* spriteSource_ = nullptr;
  mutable std::vector<ParticleSystem*> tree_;  // scratch, reused
};

}  // namespace engine
