/*
 * Simulates the particles of one emitter. Play starts a cycle, and each Step first works out the
 * emitter's position and the pull on its particles, then moves the living, then lets StepEmission
 * walk through the frame's time and spawn through FireBursts and SpawnOne. The live particles fill
 * the first count_ slots of an array sized by SetSettings; slots beyond that hold stale data. A
 * system can be playing without emitting, while the last particles of a finished cycle die out.
 * OnEnable registers the component with ParticleSystemSystem, and OnDisable or the destructor
 * takes it out.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system_system.h"
#include "engine/time/time.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;

// Each system gets its own sequence; effects never draw from the game's random source, so a
// seeded run stays the same whatever the effects on screen.
std::uint32_t NextSeed() {
  static std::uint32_t counter = 0x9e3779b9u;
  // The step is odd, so the counter passes through all 32-bit values before it repeats. The mixing
  // below spreads neighbouring counts far apart.
  counter += 0x6d2b79f5u;
  std::uint32_t z = counter;
  z = (z ^ (z >> 15)) * 0x2c1b3c6du;
  z = (z ^ (z >> 12)) * 0x297a2d39u;
  z ^= z >> 15;
  // Zero must not be a seed: xorshift maps it to itself, and every Roll would return 0.
  return z ? z : 1u;
}

}  // namespace

// --- curves -----------------------------------------------------------------------------

bool ParticleCurve::AddKey(float time, float value) {
  // Equal times are allowed and make a jump: with keys (0.5, 1) and (0.5, 0) the value is 1 at 0.5
  // and follows the second key right after it.
  if (count >= kMaxKeys || (count > 0 && time < keys[count - 1].time)) return false;
  keys[count++] = {time, value};
  return true;
}

float ParticleCurve::Evaluate(float t) const {
  if (count == 0) return 1.f;
  if (t <= keys[0].time) return keys[0].value;
  // The first key at or after t ends the segment, and the key before it starts it. For [[0, 1],
  // [1, 0.2]] at t = 0.25 the result is 1 - 0.8 * 0.25 = 0.8.
  for (int i = 1; i < count; ++i) {
    if (t <= keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float span = b.time - a.time;
      return span > 0.f ? math::LerpUnclamped(a.value, b.value, (t - a.time) / span) : b.value;
    }
  }
  return keys[count - 1].value;
}

bool ParticleGradient::AddKey(float time, Color color) {
  if (count >= kMaxKeys || (count > 0 && time < keys[count - 1].time)) return false;
  keys[count++] = {time, color};
  return true;
}

Color ParticleGradient::Evaluate(float t) const {
  if (count == 0) return Color::White();
  if (t <= keys[0].time) return keys[0].color;
  for (int i = 1; i < count; ++i) {
    if (t <= keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float span = b.time - a.time;
      return span > 0.f ? Color::Lerp(a.color, b.color, (t - a.time) / span) : b.color;
    }
  }
  return keys[count - 1].color;
}

// --- the system -------------------------------------------------------------------------

ParticleSystem::ParticleSystem() : ParticleSystem(ParticleSettings{}) {}

ParticleSystem::ParticleSystem(ParticleSettings settings) : rng_(NextSeed()) {
  SetSettings(std::move(settings));
}

ParticleSystem::~ParticleSystem() {
  if (registry_) registry_->Unregister(this);
}

void ParticleSystem::SetSettings(ParticleSettings settings) {
  settings_ = std::move(settings);
  // A negative count would turn into a huge size in the assign below.
  settings_.maxParticles = std::max(0, settings_.maxParticles);
  // With a duration of 0 a looping system would never use up the frame's time, and the loop in
  // StepEmission would not end.
  settings_.duration = std::max(settings_.duration, 1e-3f);
  std::sort(settings_.bursts.begin(), settings_.bursts.end(),
            [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  particles_.assign(static_cast<std::size_t>(settings_.maxParticles), Particle{});
  count_ = 0;
  // The new settings may name another sprite, so the resolved one is forgotten.
  sprite_ = nullptr;
  spriteSource_ = nullptr;
}

void ParticleSystem::SetRandomSeed(std::uint32_t seed) {
  rng_ = seed ? seed : 1u;
}

float ParticleSystem::Roll() {
  // xorshift32: cheap, and plenty for where a spark flies.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and 1 never
  // comes up.
  return static_cast<float>(rng_ >> 8) * (1.f / 16777216.f);
}

void ParticleSystem::CollectTree(bool withChildren) const {
  tree_.clear();
  if (!withChildren) {
    tree_.push_back(const_cast<ParticleSystem*>(this));
    return;
  }
  // Inactive objects are collected too, so that Stop and Clear reach them; Play skips them itself.
  gameObject()->GetComponentsInChildren<ParticleSystem>(tree_, /*includeInactive=*/true);
  // An inactive object's own call still reaches itself.
  if (std::find(tree_.begin(), tree_.end(), this) == tree_.end())
    tree_.insert(tree_.begin(), const_cast<ParticleSystem*>(this));
}

void ParticleSystem::Play(bool withChildren) {
  CollectTree(withChildren);
  for (ParticleSystem* ps : tree_) {
    // Systems on inactive objects stay quiet: they are not stepped, so they would never end.
    if (!ps->gameObject()->ActiveInHierarchy()) continue;
    ps->playing_ = true;
    ps->emitting_ = true;
    ps->firstStep_ = true;
    ps->autoPlayPending_ = false;
    ps->time_ = 0.f;
    ps->rateAccumulator_ = 0.f;
    // Makes the next Step take the current position as the last one, so an object moved before
    // Play does not leave a trail from its old place.
    ps->haveLastPosition_ = false;
  }
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  CollectTree(withChildren);
  for (ParticleSystem* ps : tree_) {
    // Playing ends at once here, even with particles still alive. Step goes on moving them, and
    // IsAlive stays true until they are gone.
    ps->playing_ = false;
    ps->emitting_ = false;
    ps->autoPlayPending_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps->count_ = 0;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  CollectTree(withChildren);
  for (ParticleSystem* ps : tree_) ps->count_ = 0;
}

bool ParticleSystem::IsPlaying(bool withChildren) const {
  if (!withChildren) return playing_;
  CollectTree(true);
  for (ParticleSystem* ps : tree_)
    if (ps->playing_) return true;
  return false;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (!withChildren) return playing_ || count_ > 0;
  CollectTree(true);
  for (ParticleSystem* ps : tree_)
    if (ps->playing_ || ps->count_ > 0) return true;
  return false;
}

void ParticleSystem::OnEnable() {
  Runtime* rt = Runtime::Current();
  registry_ = rt ? rt->GetSystem<ParticleSystemSystem>() : nullptr;
  if (registry_) {
    registry_->Register(this);
  } else {
    static bool warned = false;
    if (!warned) {
      warned = true;
      LogWarning("ParticleSystem on '" + gameObject()->Path() +
                 "' has no ParticleSystemSystem in the runtime; it will not move or draw.");
    }
  }
  // Only a request, which the next Step carries out. Play and Stop both cancel it.
  autoPlayPending_ = settings_.playOnAwake;
}

void ParticleSystem::OnDisable() {
  if (registry_) registry_->Unregister(this);
  // Cleared so that the destructor does not unregister a second time.
  registry_ = nullptr;
  playing_ = emitting_ = false;
  autoPlayPending_ = false;
  count_ = 0;
}

void ParticleSystem::Step(float dt) {
  if (dt < 0.f) dt = 0.f;
  // Play on awake waits for the first step, so whoever built the object can still turn it
  // off (a pool does, right after cloning).
  if (autoPlayPending_) {
    autoPlayPending_ = false;
    // The setting is read again, so SetPlayOnAwake(false) after enabling still counts. Children
    // are left out because each system has its own pending start.
    if (settings_.playOnAwake && !playing_) Play(false);
  }

  const Transform& tf = transform();
  emitterPosition_ = tf.Position();
  if (!haveLastPosition_) {
    lastEmitterPosition_ = emitterPosition_;
    haveLastPosition_ = true;
  }

  // Gravity pulls down the screen; the wind follows the object's turn and flip, at its own
  // strength whatever the object's size.
  const Vec2 gravity{0.f, -kGravity * settings_.gravityModifier};
  const Vec2 wind = settings_.acceleration;
  const bool windy = wind.x != 0.f || wind.y != 0.f;
  if (settings_.space == ParticleSpace::Local) {
    pull_ = wind;
    // Local particles live in the object's space, so world gravity is turned back into it. On an
    // object turned a quarter counterclockwise, world down becomes local -x.
    if (gravity.y != 0.f) pull_ += tf.WorldMatrix().Inverse().ApplyVector(gravity);
  } else {
    pull_ = gravity;
    if (windy) pull_ += tf.WorldMatrix().ApplyVector(wind).Normalized() * wind.Length();
  }

  // Move the living in one pass, keeping their order and closing the gaps.
  if (count_ > 0 && dt > 0.f) {
    const Vec2 dv = pull_ * dt;
    // The exponential makes drag independent of the frame rate: two steps of 0.05 s slow a
    // particle as much as one of 0.1 s.
    const float keep = settings_.drag > 0.f ? std::exp(-settings_.drag * dt) : 1.f;
    int w = 0;
    for (int i = 0; i < count_; ++i) {
      Particle p = particles_[i];
      p.age += dt;
      if (p.age >= p.lifetime) continue;
      p.velocity = (p.velocity + dv) * keep;
      p.position += p.velocity * dt;
      p.rotation += p.angularVelocity * dt;
      particles_[w++] = p;
    }
    count_ = w;
  }

  // Emission comes after the move because SpawnOne already advances new particles to the end of
  // the frame; the other order would move them twice.
  if (emitting_) StepEmission(dt);
  if (playing_ && !emitting_ && count_ == 0) playing_ = false;  // a finished cycle
  lastEmitterPosition_ = emitterPosition_;
}

void ParticleSystem::StepEmission(float dt) {
  const float duration = settings_.duration;
  float remaining = dt;
  // The windows below leave out their start, so bursts at time 0 need this call of their own.
  if (firstStep_) {
    firstStep_ = false;
    FireBursts(0.f, 0.f, true, remaining, dt);
  }
  while (emitting_ && remaining > 0.f) {
    const float t0 = time_;
    // A frame is cut at the end of the cycle. With duration 0.3, time 0.25 and dt 0.1, a looping
    // system runs 0.25 to 0.3 and then 0 to 0.05; remaining is the frame time left after each
    // piece.
    const float step = std::min(remaining, duration - t0);
    const float t1 = t0 + step;
    remaining -= step;
    FireBursts(t0, t1, false, remaining, dt);
    if (settings_.rateOverTime > 0.f && step > 0.f) {
      // The fraction is carried over: at 10 per second and steps of 0.016 s each step adds 0.16,
      // so the seventh reaches 1.12, spawns one and keeps 0.12.
      rateAccumulator_ += settings_.rateOverTime * step;
      int n = static_cast<int>(rateAccumulator_);
      rateAccumulator_ -= static_cast<float>(n);
      // Spread over the window: the first born is the oldest.
      for (int k = 0; k < n; ++k) {
        float bornAt = t0 + step * (static_cast<float>(k) + 1.f) / static_cast<float>(n);
        SpawnOne((t1 - bornAt) + remaining, dt);
      }
    }
    time_ = t1;
    if (time_ >= duration) {
      if (settings_.looping) {
        time_ = 0.f;
        FireBursts(0.f, 0.f, true, remaining, dt);
      } else {
        emitting_ = false;
      }
    }
  }
}

// The window excludes from unless includeFrom is set, so a burst on the border of two windows
// fires once. Each particle's age is the time between its burst and the end of the frame. In a
// cycle of 1 second a burst at 2 is never reached.
void ParticleSystem::FireBursts(float from, float to, bool includeFrom, float ageAfterTo,
                                float frameDt) {
  for (const ParticleBurst& b : settings_.bursts) {
    bool inside = includeFrom ? (b.time >= from && b.time <= to) : (b.time > from && b.time <= to);
    if (!inside) continue;
    for (int k = 0; k < b.count; ++k) SpawnOne((to - b.time) + ageAfterTo, frameDt);
  }
}

void ParticleSystem::SpawnOne(float age, float frameDt) {
  if (count_ >= static_cast<int>(particles_.size())) return;
  Particle p;
  p.lifetime = std::max(Roll(settings_.startLifetime), 1e-3f);
  // It would have been born and died within this frame.
  if (age >= p.lifetime) return;

  // Where and which way, in the object's own space: up is +y.
  Vec2 point{}, dir{0.f, 1.f};
  if (settings_.shape == ParticleShape::Cone) {
    float angle =
        (settings_.shapeRotation + (Roll() * 2.f - 1.f) * settings_.shapeAngle) * kDeg2Rad;
    // This is up turned counterclockwise by the angle: 0 gives (0, 1) and 90 degrees gives (-1,
    // 0).
    dir = {-std::sin(angle), std::cos(angle)};
    float base = settings_.shapeRotation * kDeg2Rad;
    Vec2 across{std::cos(base), std::sin(base)};
    point = across * ((Roll() * 2.f - 1.f) * settings_.shapeRadius);
  } else {
    float half = std::clamp(settings_.shapeArc, 0.f, 360.f) * 0.5f;
    float angle = (settings_.shapeRotation + (Roll() * 2.f - 1.f) * half) * kDeg2Rad;
    dir = {-std::sin(angle), std::cos(angle)};
    // The square root spreads births evenly over the disc's area: a roll of 0.25 lands at half the
    // radius, which encloses a quarter of the area. Without it they would crowd the centre.
    point = dir * (settings_.shapeRadius * std::sqrt(Roll()));
  }

  const float speed = Roll(settings_.startSpeed);
  if (settings_.space == ParticleSpace::World) {
    Affine2 m = transform().WorldMatrix();
    // Spawns across the frame trail behind a moving emitter instead of bunching up.
    Vec2 origin = emitterPosition_;
    if (frameDt > 0.f)
      origin =
          Vec2::Lerp(emitterPosition_, lastEmitterPosition_, std::clamp(age / frameDt, 0.f, 1.f));
    p.position = origin + m.ApplyVector(point);
    // Normalised so that the object's scale changes where particles start but not their speed.
    dir = m.ApplyVector(dir).Normalized();
  } else {
    p.position = point;
  }
  p.velocity = dir * speed;
  p.size = Roll(settings_.startSize);
  p.rotation = Roll(settings_.startRotation);
  p.angularVelocity = Roll(settings_.angularVelocity);
  p.color = Color::Lerp(settings_.startColor, settings_.startColor2, Roll());
  // Born part-way through the frame: catch up on the time already gone.
  p.age = age;
  if (age > 0.f) {
    // Catches up in a single step of the same form as in Step, using the pull worked out there for
    // this frame.
    p.velocity += pull_ * age;
    if (settings_.drag > 0.f) p.velocity *= std::exp(-settings_.drag * age);
  }
  p.position += p.velocity * age;
  p.rotation += p.angularVelocity * age;
  particles_[count_++] = p;
}

}  // namespace engine
