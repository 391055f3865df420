#pragma once
// The window backend's sound: SDL's default playback device in queue mode (no callback), fed
// stereo floats from the main thread by the mixer. Backend-internal.
#include <memory>

#include "engine/audio/audio_device.h"

namespace engine {

// Null, with the reason logged, when SDL's audio cannot start or no device opens.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(int rate);

}  // namespace engine
