#pragma once
// An animation state machine on an object. It plays one state of its controller at a time
// and writes that state's clip onto the object and its named children every frame, in
// scaled time (AnimatorSystem advances it after the components' Update, so a state entered
// in Update shows in the same frame). CrossFade with a duration blends from the old state's
// pose to the new one over that many seconds; a duration of 0 switches at once.
//
// What it owns: every property that any of its states animates is written each frame.
// Properties the current state does not key go back to their rest value — the value they
// had when the animator bound to its targets (when the controller is set, or first enabled)
// — so a tint set by a wind-up fades away on the next state without the clip saying so.
// Colour and sprite tracks drive the SpriteRenderer on the path's object, or the first one
// below it.
//
// NormalizedTime() is the state's elapsed time over its clip's length: it passes 1 at the
// end of a clip that does not loop and keeps growing after (2.5 is the middle of the third
// pass of a loop), so "≥ 1" means "has played through once".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class AnimatorSystem;
class SpriteRenderer;
struct Sprite;

class Animator : public Component {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> controller);
  ~Animator() override;

  // Binds to the targets now (recording their rest values) and enters the default state.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* Controller() const { return controller_.get(); }

  // Enters a state from the given point of its clip (0 = the start), at once.
  // An unknown state logs a warning and changes nothing.
  void Play(std::string_view state, float normalizedTime = 0.f);
  // Blends into a state over `seconds` of its own time; 0 or less is Play. The new state is
  // the current one from the call on.
  void CrossFade(std::string_view state, float seconds);

  // The current state's name; empty when there is none.
  const std::string& CurrentStateName() const;
  bool IsInState(std::string_view state) const;
  float NormalizedTime() const;
  bool IsInTransition() const { return fading_; }
  // Multiplies how fast every state plays (1 = as authored).
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }

  // Finds the targets again and records their present values as the rest pose.
  void Rebind();
  // Moves the states on by `dt` seconds and writes the pose (AnimatorSystem calls it).
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimatorSystem;

  struct Value {
    float v[4] = {0.f, 0.f, 0.f, 0.f};
    const Sprite* sprite = nullptr;
  };
  struct Channel {
    Ref<GameObject> object;
    Ref<SpriteRenderer> renderer;
    AnimatedProperty property = AnimatedProperty::Position;
    Value rest;
  };

  void Bind();
  void Unbind();  // puts the rest pose back
  void EnsureBound() {
    if (!bound_) Bind();
  }
  void Enter(int state, float normalizedTime);
  void SampleState(int state, float stateTime, std::vector<Value>& into) const;
  void Evaluate();
  void Write(const Channel& channel, const Value& value) const;
  Value Read(const Channel& channel) const;

  std::shared_ptr<const AnimatorController> controller_;
  bool bound_ = false;
  std::vector<Channel> channels_;
  // Per state, per track: its channel, and where its resolved sprites start.
  std::vector<int> stateFirstTrack_;
  std::vector<int> trackChannel_;
  std::vector<int> trackFirstSprite_;
  std::vector<const Sprite*> sprites_;
  std::vector<Value> from_, to_;  // scratch, sized at binding

  int current_ = -1;
  float stateTime_ = 0.f;
  int previous_ = -1;
  float previousTime_ = 0.f;
  bool fading_ = false;
  float fadeDuration_ = 0.f;
  float fadeElapsed_ = 0.f;
  float speed_ = 1.f;

  AnimatorSystem* registry_ = nullptr;
};

}  // namespace engine
