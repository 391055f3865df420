#pragma once
// Audio: clips, sources and a mixer with groups whose loudness is driven by exposed
// parameters in decibels (gain = 10^(dB/20); -80 dB and below is silence).
// Mixing happens on the main thread, once per frame, into the device's queue — nothing runs
// on the audio thread, so there are no locks. Short clips are held as floats; music (.ogg) is
// held compressed and streamed: each frame the system first tops up every playing stream's
// ring (decoding a chunk at a time), then mixes, reading the rings only. With no audio device
// (headless, no sound card) a silent virtual device advances the voices by real time without
// decoding anything, so clip ends and music playlists behave exactly as with sound.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/component.h"
#include "engine/core/runtime.h"

namespace engine {

// Interleaved stereo float samples at the mixer's rate, or an Ogg Vorbis file kept compressed
// and decoded only as it plays (Streamed(); Data() is then null).
class AudioClip {
 public:
  static constexpr int kRate = 44100;
  static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
  // A missing or unplayable file logs a warning and gives null.
  static std::shared_ptr<AudioClip> LoadVorbis(const std::string& path);
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> stereo);
  static std::shared_ptr<AudioClip> FromVorbis(std::string name, std::vector<std::uint8_t> bytes,
                                               std::string& error);

  const std::string& Name() const { return name_; }
  std::size_t Frames() const { return frames_; }
  float Length() const { return static_cast<float>(Frames()) / kRate; }
  const float* Data() const { return samples_.empty() ? nullptr : samples_.data(); }
  bool Streamed() const { return compressed_ != nullptr; }
  // Where a looping clip goes on from after its last frame.
  std::size_t LoopStart() const { return static_cast<std::size_t>(vorbis_.loopStart); }

 private:
  friend class AudioSource;
  friend class AudioSystem;
  std::string name_;
  std::vector<float> samples_;
  std::size_t frames_ = 0;
  std::shared_ptr<const std::vector<std::uint8_t>> compressed_;
  VorbisInfo vorbis_;
};

struct AudioMixerGroup {
  std::string name;
  std::string parameter;  // exposed parameter driving this group ("" = none)
  float volumeDb = 0.f;
  float Gain() const;
};

class AudioMixer {
 public:
  AudioMixer();
  // The groups: "Master", "BGM" (driven by "BGMControllerVolume") and "SFX" (by
  // "SFXControllerVolume").
  AudioMixerGroup* FindGroup(std::string_view name);
  AudioMixerGroup* AddGroup(std::string name, std::string parameter);
  bool SetFloat(std::string_view parameter, float dB);
  bool GetFloat(std::string_view parameter, float& dB) const;

 private:
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
};

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.f;
  float pitch = 1.f;
  bool loop = false;
  bool playOnAwake = false;
  AudioMixerGroup* outputAudioMixerGroup = nullptr;

  void Play();
  // Makes now what playing a streamed clip needs, so the first Play allocates nothing.
  void Prepare();
  void Stop();
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.f);
  // Playing while the main clip plays or any one-shot still sounds.
  bool IsPlaying() const;
  float Time() const;  // seconds into the main clip

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double position = 0.0;  // frames; for a stream, the fraction between its ring's frames
    float scale = 1.f;
    bool playing = false;
    // Made on the first streamed play and kept, so replaying a track allocates nothing.
    std::unique_ptr<AudioStream> stream;
  };
  static void Start(Voice& v, const std::shared_ptr<AudioClip>& c, float scale);
  static constexpr int kOneShots = 8;
  Voice main_;
  std::array<Voice, kOneShots> oneShots_;
  bool registered_ = false;
};

class AudioSystem final : public System {
 public:
  // Opens a device through the runtime's AudioDeviceOpener unless told not to, once the
  // runtime's first frame is done (its first Update from the second frame on); falls back to
  // the virtual device, which also plays until then.
  explicit AudioSystem(bool useDevice);
  // Feeds the given device (null: the virtual one).
  explicit AudioSystem(std::unique_ptr<AudioDevice> device);
  ~AudioSystem() override;

  void Update() override;

  AudioMixer& Mixer() { return mixer_; }
  bool HasDevice() const { return device_ != nullptr; }
  // Cached by path; ".ogg" files stream, anything else is read whole as WAV (wav_reader.h). A
  // missing or bad file logs a warning and gives null.
  std::shared_ptr<AudioClip> LoadClip(const std::string& path);
  std::size_t ActiveVoices() const;

  // Tops up the ring of every playing stream. The frame loop calls it before Mix.
  void Feed();
  // Mixes `frames` frames of every playing voice into out (stereo, interleaved), reading
  // streams from their rings only. Exposed for tests and the benchmark; the frame loop calls it
  // with what the device needs.
  void Mix(float* out, int frames);
  // Mixes in which a stream ran dry before its end (each is heard as a gap of silence).
  std::size_t Underruns() const { return underruns_; }

  static AudioSystem* Get();

 private:
  friend class AudioSource;
  void Advance(int frames);
  void OpenDevice();

  AudioMixer mixer_;
  AudioMixerGroup* master_;
  std::unique_ptr<AudioDevice> device_;
  std::vector<AudioSource*> sources_;
  std::vector<float> buffer_;
  double pending_ = 0.0;       // fractional frames owed to the virtual device
  bool deviceWanted_ = false;  // a device is still to be asked for
  std::size_t underruns_ = 0;
  std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips_;
};

}  // namespace engine
