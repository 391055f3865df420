/*
 * Works out what an animation track holds at a given moment. A state's running time first goes
 * through the clip's wrap or clamp, and the result is what the tracks are sampled at. Sampling
 * relies on keys sorted by time.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace engine {

int ComponentCount(AnimatedProperty property) {
  switch (property) {
    case AnimatedProperty::Position:
    case AnimatedProperty::Scale:
      return 2;
    case AnimatedProperty::Rotation:
      return 1;
    case AnimatedProperty::Color:
      return 4;
    case AnimatedProperty::Sprite:
      return 0;
  }
  return 0;
}

int AnimationTrack::StepIndex(float time) const {
  if (keys.empty()) return -1;
  // The last key whose time has come; before the first, the first.
  int index = 0;
  // Of several keys sharing one time, the last wins.
  for (int i = 1; i < static_cast<int>(keys.size()); ++i) {
    if (keys[i].time <= time)
      index = i;
    else
      break;
  }
  return index;
}

void AnimationTrack::Sample(float time, float* out) const {
  const int n = ComponentCount(property);
  if (keys.empty() || n == 0) return;
  if (interpolation == KeyInterpolation::Step || keys.size() == 1 || time <= keys.front().time) {
    const AnimationKey& k = keys[interpolation == KeyInterpolation::Step ? StepIndex(time) : 0];
    for (int c = 0; c < n; ++c) out[c] = k.value[c];
    return;
  }
  // The first key at or after the time ends the segment. With keys of 10 at 1 s and 20 at 3 s, 1.5
  // s gives t = 0.25 and 12.5. Two keys at one time make a jump: the earlier value shows at that
  // instant, the later one just after.
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (time <= keys[i].time) {
      const AnimationKey& a = keys[i - 1];
      const AnimationKey& b = keys[i];
      const float span = b.time - a.time;
      const float t = span > 0.f ? (time - a.time) / span : 1.f;
      for (int c = 0; c < n; ++c) out[c] = math::LerpUnclamped(a.value[c], b.value[c], t);
      return;
    }
  }
  for (int c = 0; c < n; ++c) out[c] = keys.back().value[c];
}

float AnimationClip::ClipTime(float stateTime) const {
  if (length <= 0.f) return 0.f;
  if (loop) return math::Repeat(stateTime, length);
  return std::clamp(stateTime, 0.f, length);
}

int AnimatorController::FindState(std::string_view name) const {
  for (int i = 0; i < static_cast<int>(states.size()); ++i)
    if (states[i].name == name) return i;
  return -1;
}

}  // namespace engine
