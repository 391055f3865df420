#pragma once
// Where the mixer's output goes: a queue of interleaved stereo float frames at the mixer's rate,
// topped up from the main thread once a frame (nothing runs on the audio thread). The real
// device lives in engine/backend, which hands the runtime an opener; with no opener, or when
// it gives nothing, the mixer falls back to its silent virtual device.
#include <functional>
#include <memory>

namespace engine {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Frames queued and not yet played.
  virtual int QueuedFrames() const = 0;
  // Appends `frames` stereo frames (2 * frames floats).
  virtual void Queue(const float* stereo, int frames) = 0;
};

// A per-runtime service the backend fills in. `open` gives null (and logs why) when there is
// no device to be had.
struct AudioDeviceOpener {
  std::function<std::unique_ptr<AudioDevice>(int rate)> open;
};

}  // namespace engine
