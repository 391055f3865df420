/*
 * Plays one controller state at a time and writes its clip onto the object and its descendants.
 * Binding comes first: it turns track paths into channels, records each channel's rest value and
 * lays out flat index tables that sampling reads later. Play, CrossFade and OnEnable choose the
 * state and its clock, Advance moves the clocks, and they all end in Evaluate, which samples into
 * to_, blends from from_ during a fade and writes the channels. The tables match one controller,
 * so swapping it has to unbind and bind again.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/anim/animator_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprites.h"

namespace engine {
namespace {

// CurrentStateName returns a reference, so the empty answer needs a string that outlives the call.
const std::string kNoState;

// Sprite keys name atlas sprites: the renderer's atlas when there is one, else the shared one.
const Sprite* LookUpSprite(const std::string& name) {
  // An empty key resolves to null without asking either atlas.
  if (name.empty()) return nullptr;
  if (RenderSystem* rs = RenderSystem::Current())
    if (const TextureAtlas* atlas = rs->Atlas()) return atlas->Get(name);
  return Sprites::Get(name);
}

}  // namespace

// Only stores the controller; OnEnable or the first Play binds it, since binding needs the game
// object.
Animator::Animator(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {}

// registry_ is null when the system died first, because its destructor clears the pointer.
Animator::~Animator() {
  if (registry_) registry_->Unregister(this);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // The old rest pose goes back before Bind reads the targets; otherwise a half-played pose would
  // be recorded as the new rest.
  Unbind();
  controller_ = std::move(controller);
  current_ = previous_ = -1;
  fading_ = false;
  Bind();
  if (controller_ && !controller_->states.empty()) Enter(controller_->defaultState, 0.f);
}

// Unlike SetController this does not restore the old rest pose first, so whatever the targets show
// now becomes the rest. The current state and its clock carry on.
void Animator::Rebind() {
  bound_ = false;
  Bind();
  Evaluate();
}

void Animator::Unbind() {
  if (!bound_) return;
  for (const Channel& c : channels_) Write(c, c.rest);
  bound_ = false;
}

void Animator::Bind() {
  channels_.clear();
  stateFirstTrack_.clear();
  trackChannel_.clear();
  trackFirstSprite_.clear();
  sprites_.clear();
  bound_ = true;
  if (!controller_) return;

  for (const AnimatorState& state : controller_->states) {
    // Tracks of all states lie in one flat list. With 2 tracks in state 0 and 3 in state 1 the
    // starts are 0, 2 and 5, so track 1 of state 1 is entry 3.
    stateFirstTrack_.push_back(static_cast<int>(trackChannel_.size()));
    for (const AnimationTrack& track : state.clip.tracks) {
      GameObject* object = track.path.empty() ? gameObject() : gameObject()->Find(track.path);
      if (!object)
        LogWarning("Animator on '" + gameObject()->Path() + "': state '" + state.name +
                   "' animates '" + track.path + "', which is not there.");
      const bool drawn =
          track.property == AnimatedProperty::Color || track.property == AnimatedProperty::Sprite;
      SpriteRenderer* renderer = nullptr;
      if (object && drawn) {
        renderer = object->GetComponent<SpriteRenderer>();
        if (!renderer) renderer = object->GetComponentInChildren<SpriteRenderer>(true);
        if (!renderer)
          LogWarning("Animator on '" + gameObject()->Path() + "': '" + object->Path() +
                     "' has no sprite to colour or change.");
      }
      // One channel per (object, property), shared by every state that keys it.
      int channel = -1;
      // Sharing the channel keeps one rest value per property, read before any state has written
      // to it.
      for (int i = 0; i < static_cast<int>(channels_.size()); ++i)
        if (object && channels_[i].object.Get() == object &&
            channels_[i].property == track.property) {
          channel = i;
          break;
        }
      if (channel < 0 && object && (!drawn || renderer)) {
        Channel c;
        c.object = object;
        c.renderer = renderer;
        c.property = track.property;
        // Read follows the object, renderer and property just set, so this has to come after them.
        c.rest = Read(c);
        channels_.push_back(c);
        channel = static_cast<int>(channels_.size()) - 1;
      }
      // A track without a target still gets an entry, -1, so that later tracks keep their index;
      // SampleState skips it.
      trackChannel_.push_back(channel);
      trackFirstSprite_.push_back(static_cast<int>(sprites_.size()));
      // One resolved sprite per key, in key order, so a key index is also an offset from the
      // track's first sprite.
      if (track.property == AnimatedProperty::Sprite)
        for (const AnimationKey& k : track.keys) sprites_.push_back(LookUpSprite(k.sprite));
    }
  }
  stateFirstTrack_.push_back(static_cast<int>(trackChannel_.size()));
  from_.assign(channels_.size(), Value{});
  to_.assign(channels_.size(), Value{});
}

Animator::Value Animator::Read(const Channel& c) const {
  Value v;
  GameObject* o = c.object.Get();
  // A destroyed target reads as zeros and a null sprite.
  if (!o) return v;
  const Transform& t = o->transform();
  switch (c.property) {
    case AnimatedProperty::Position:
      v.v[0] = t.LocalPosition().x;
      v.v[1] = t.LocalPosition().y;
      break;
    case AnimatedProperty::Rotation:
      v.v[0] = t.LocalRotation();
      break;
    case AnimatedProperty::Scale:
      v.v[0] = t.LocalScale().x;
      v.v[1] = t.LocalScale().y;
      break;
    case AnimatedProperty::Color:
      if (SpriteRenderer* r = c.renderer.Get()) {
        Color col = r->GetColor();
        v.v[0] = col.r, v.v[1] = col.g, v.v[2] = col.b, v.v[3] = col.a;
      }
      break;
    case AnimatedProperty::Sprite:
      if (SpriteRenderer* r = c.renderer.Get()) v.sprite = r->GetSprite();
      break;
  }
  return v;
}

void Animator::Write(const Channel& c, const Value& v) const {
  GameObject* o = c.object.Get();
  // Targets may be destroyed while the animator lives; their channels then do nothing.
  if (!o) return;
  Transform& t = o->transform();
  switch (c.property) {
    case AnimatedProperty::Position: {
      // Clips hold only x and y, so the z already on the transform is kept.
      Vec3 p = t.LocalPosition();
      t.SetLocalPosition({v.v[0], v.v[1], p.z});
      break;
    }
    case AnimatedProperty::Rotation:
      t.SetLocalRotation(v.v[0]);
      break;
    case AnimatedProperty::Scale: {
      Vec3 s = t.LocalScale();
      t.SetLocalScale({v.v[0], v.v[1], s.z});
      break;
    }
    case AnimatedProperty::Color:
      if (SpriteRenderer* r = c.renderer.Get()) r->SetColor({v.v[0], v.v[1], v.v[2], v.v[3]});
      break;
    case AnimatedProperty::Sprite:
      if (SpriteRenderer* r = c.renderer.Get())
        if (r->GetSprite() != v.sprite) r->SetSprite(v.sprite);
      break;
  }
}

void Animator::Play(std::string_view state, float normalizedTime) {
  if (!controller_) {
    LogWarning("Animator on '" + gameObject()->Path() + "' has no controller to play '" +
               std::string(state) + "'.");
    return;
  }
  int index = controller_->FindState(state);
  if (index < 0) {
    LogWarning("Animator on '" + gameObject()->Path() + "' has no state '" + std::string(state) +
               "'.");
    return;
  }
  // Enter writes the pose through the channels, so they must exist by now.
  EnsureBound();
  Enter(index, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float seconds) {
  if (seconds <= 0.f || current_ < 0) {
    Play(state, 0.f);
    return;
  }
  if (!controller_) return Play(state, 0.f);
  int index = controller_->FindState(state);
  if (index < 0) return Play(state, 0.f);  // for the warning
  EnsureBound();
  // Blend from where the current state is now; an older blend is dropped.
  previous_ = current_;
  // The old state keeps its own clock, so it goes on moving during the fade instead of freezing.
  previousTime_ = stateTime_;
  current_ = index;
  stateTime_ = 0.f;
  fading_ = true;
  fadeDuration_ = seconds;
  fadeElapsed_ = 0.f;
  Evaluate();
}

void Animator::Enter(int state, float normalizedTime) {
  current_ = state;
  const float length = controller_->states[state].clip.length;
  // A normalized time of 0.5 in a clip of 1.6 seconds starts at 0.8; a clip of no length starts at
  // 0.
  stateTime_ = normalizedTime * (length > 0.f ? length : 0.f);
  // Entering a state directly cuts off a running fade.
  previous_ = -1;
  fading_ = false;
  Evaluate();
}

const std::string& Animator::CurrentStateName() const {
  if (!controller_ || current_ < 0) return kNoState;
  return controller_->states[current_].name;
}

bool Animator::IsInState(std::string_view state) const {
  return current_ >= 0 && controller_ && controller_->states[current_].name == state;
}

float Animator::NormalizedTime() const {
  if (!controller_ || current_ < 0) return 0.f;
  const float length = controller_->states[current_].clip.length;
  // A clip of no length is over as soon as it starts.
  return length > 0.f ? stateTime_ / length : 1.f;
}

// The animator's speed scales everything, a state's speed only its own clock. With dt 0.1, speed_
// 2 and a state speed of 0.5, the state moves 0.1 seconds and the fade 0.2.
void Animator::Advance(float dt) {
  if (!controller_ || current_ < 0) return;
  EnsureBound();
  const float scaled = dt * speed_;
  stateTime_ += scaled * controller_->states[current_].speed;
  if (fading_) {
    previousTime_ += scaled * controller_->states[previous_].speed;
    fadeElapsed_ += scaled;
    if (fadeElapsed_ >= fadeDuration_) {
      fading_ = false;
      // Cleared before Evaluate, so the last step of a fade already writes the new state alone.
      previous_ = -1;
    }
  }
  Evaluate();
}

void Animator::SampleState(int state, float stateTime, std::vector<Value>& into) const {
  // Starting from the rest values is what brings properties this state does not key back to rest.
  for (std::size_t c = 0; c < channels_.size(); ++c) into[c] = channels_[c].rest;
  const AnimationClip& clip = controller_->states[state].clip;
  const float t = clip.ClipTime(stateTime);
  const int first = stateFirstTrack_[state];
  for (int i = 0; i < static_cast<int>(clip.tracks.size()); ++i) {
    const int channel = trackChannel_[first + i];
    if (channel < 0) continue;
    const AnimationTrack& track = clip.tracks[i];
    if (track.property == AnimatedProperty::Sprite) {
      int k = track.StepIndex(t);
      // A negative index means no key applies, and the rest sprite stays.
      if (k >= 0) into[channel].sprite = sprites_[trackFirstSprite_[first + i] + k];
    } else {
      track.Sample(t, into[channel].v);
    }
  }
}

void Animator::Evaluate() {
  if (!controller_ || current_ < 0 || channels_.empty()) return;
  SampleState(current_, stateTime_, to_);
  if (fading_ && previous_ >= 0) {
    SampleState(previous_, previousTime_, from_);
    // The weight of the new state: 0.1 seconds into a 0.4 second fade gives 0.25, so a value going
    // from 10 to 30 is written as 15.
    const float w = fadeDuration_ > 0.f ? std::clamp(fadeElapsed_ / fadeDuration_, 0.f, 1.f) : 1.f;
    for (std::size_t c = 0; c < channels_.size(); ++c) {
      Value& out = to_[c];
      const Value& a = from_[c];
      for (int k = 0; k < 4; ++k) out.v[k] = a.v[k] + (out.v[k] - a.v[k]) * w;
      // A sprite cannot blend: it changes half-way.
      if (w < 0.5f) out.sprite = a.sprite;
    }
  }
  for (std::size_t c = 0; c < channels_.size(); ++c) Write(channels_[c], to_[c]);
}

void Animator::OnEnable() {
  Runtime* rt = Runtime::Current();
  registry_ = rt ? rt->GetSystem<AnimatorSystem>() : nullptr;
  if (registry_) {
    registry_->Register(this);
  } else {
    // Static, so the warning appears once per process, not once per animator.
    static bool warned = false;
    if (!warned) {
      warned = true;
      LogWarning("Animator on '" + gameObject()->Path() +
                 "' has no AnimatorSystem in the runtime; it will stand still.");
    }
  }
  // Like a fresh spawn: every enable starts from the default state.
  EnsureBound();
  // On a later enable the existing binding is kept, so the rest values are still those recorded
  // earlier and not the pose left behind at disabling.
  if (controller_ && !controller_->states.empty()) Enter(controller_->defaultState, 0.f);
}

// The last pose stays on the objects; only the updates stop.
void Animator::OnDisable() {
  if (registry_) registry_->Unregister(this);
  registry_ = nullptr;
}

}  // namespace engine
