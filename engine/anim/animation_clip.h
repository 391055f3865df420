#pragma once
// Keyframed animation data: a clip is a set of tracks, each driving one property of the
// animated object or of a child found by path ("Body/Arm"), over a length in seconds, played
// once or looped. A controller is the named states an Animator moves between, each with its
// clip. These are plain records, shared between every animator that uses them.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatedProperty {
  Position,  // local x, y (z is left alone)
  Rotation,  // local z-angle, degrees
  Scale,     // local x, y
  Color,     // the sprite renderer's colour, r g b a
  Sprite,    // the sprite renderer's sprite, by atlas name; always stepped
};

// How many floats a value of the property has (0 for sprites).
int ComponentCount(AnimatedProperty property);

enum class KeyInterpolation { Linear, Step };

struct AnimationKey {
  float time = 0.f;
  std::array<float, 4> value{};
  std::string sprite;  // sprite keys only; empty hides the sprite
};

struct AnimationTrack {
  std::string path;  // empty: the animator's own object
  AnimatedProperty property = AnimatedProperty::Position;
  KeyInterpolation interpolation = KeyInterpolation::Linear;
  std::vector<AnimationKey> keys;  // by time; at least one

  // The value at `time` seconds into the clip into out[0..ComponentCount-1]: held before the
  // first key and after the last.
  void Sample(float time, float* out) const;
  // The key in force at `time` for stepped tracks (-1 with no keys).
  int StepIndex(float time) const;
};

struct AnimationClip {
  std::string name;
  float length = 1.f;  // seconds
  bool loop = false;
  std::vector<AnimationTrack> tracks;

  // Seconds into the clip for a state that has run `stateTime` seconds: wraps when looping,
  // otherwise holds the last frame.
  float ClipTime(float stateTime) const;
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1.f;
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorState> states;
  int defaultState = 0;  // entered when an animator is enabled

  int FindState(std::string_view name) const;  // -1 when there is none
};

}  // namespace engine
