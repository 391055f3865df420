/*
 * Plays sound by pushing samples into SDL's own queue, so no audio callback runs in engine code.
 * OpenSdlAudioDevice starts the subsystem if needed, opens the device and hands its id to an
 * SdlAudioDevice, which closes it when destroyed.
 */
#include "engine/backend/sdl_audio_device.h"

#include <SDL.h>

#include <string>
#include <type_traits>

#include "engine/core/log.h"

namespace engine {
namespace {

// SDL's record of a sample format (rate, sample type, channels, buffer size).
using SampleFormat =
    std::remove_pointer_t<decltype(SDL_LoadWAV_RW(nullptr, 0, nullptr, nullptr, nullptr))>;

class SdlAudioDevice final : public AudioDevice {
 public:
  explicit SdlAudioDevice(SDL_AudioDeviceID id) : id_(id) {}
  ~SdlAudioDevice() override { SDL_CloseAudioDevice(id_); }

  int QueuedFrames() const override {
    // A frame is two 4-byte floats, so 4096 queued bytes are 512 frames.
    return static_cast<int>(SDL_GetQueuedAudioSize(id_) / (sizeof(float) * 2));
  }
  void Queue(const float* stereo, int frames) override {
    // SDL copies the samples, so the caller may reuse its buffer at once.
    if (frames > 0) SDL_QueueAudio(id_, stereo, static_cast<Uint32>(frames) * 2 * sizeof(float));
  }

 private:
  SDL_AudioDeviceID id_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(int rate) {
  if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogInfo(std::string("No audio: ") + SDL_GetError() + "; using the silent device.");
    return nullptr;
  }
  SampleFormat want{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = nullptr;  // queued from the main thread
  SampleFormat have{};
  // Allowing no changes makes SDL convert to the hardware's format itself, so `have` needs no
  // checking.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    LogInfo(std::string("No audio device: ") + SDL_GetError() + "; using the silent device.");
    return nullptr;
  }
  // SDL opens devices paused; without this the queue would never drain.
  SDL_PauseAudioDevice(id, 0);
  return std::make_unique<SdlAudioDevice>(id);
}

}  // namespace engine
