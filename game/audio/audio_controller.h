#pragma once
// Background music as an endless playlist and sound effects as one-shots on a small,
// growing set of sources. Loudness lives on the mixer's two parameters, so a whole category
// can be silenced at once (options, ads, the age gate). Nothing plays while the age gate is
// the screen on top.
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "game/frame/audio_asset.h"
#include "game/frame/data_enums.h"
#include "game/frame/singleton_component.h"

namespace game {

class AudioController : public SingletonComponent<AudioController> {
 public:
  using BackgroundMusicType = game::BackgroundMusicType;
  using SoundEffectType = game::SoundEffectType;

  float _waitTimeSinceSceneLoad = 0.01f;
  BackgroundMusicType _firstBackgroundMusicToPlay = BackgroundMusicType::BackgroundMusic1;

  explicit AudioController(const AudioAsset* asset = nullptr) : _audioAsset(asset) {}

  void Awake() override;
  void Update() override;
  // Silent while the app is in the background or has lost focus; back to what it was after.
  void OnApplicationPause(bool paused) override;
  void OnInstanceDestroy() override;

  void PlayBackgroundMusic(BackgroundMusicType type);
  void PlayBackgroundMusicAndStopOthers(BackgroundMusicType type);
  void StopBackgroundMusic(BackgroundMusicType type);
  void StopAllBackgroundMusic();
  void StopAllBackgroundMusicExcept(BackgroundMusicType type);
  void SetBackgroundMusicVolume(float volume);
  void SetSoundEffectsVolume(float volume);
  void PlaySoundEffect(SoundEffectType type);
  // Null-safe: silence without an audio controller.
  static void Play(SoundEffectType type) {
    if (AudioController* audio = Instance()) audio->PlaySoundEffect(type);
  }
  void StopAudio();
  void SetAudioToNormalValue();
  // Start-up once the first screen is known: the saved volumes (or on/off flags) and the
  // playlist from its first track.
  void StartUp();

  BackgroundMusicType FirstBackgroundMusicToPlay() const { return _firstBackgroundMusicToPlay; }
  BackgroundMusicType CurrentBackgroundMusicType() const { return _currentBackgroundMusicType; }
  int PlayingBackgroundMusicIndex() const { return _playingBackgroundMusicIndex; }
  const std::vector<engine::AudioSource*>& SoundEffectSources() const {
    return _soundEffectsAudioSourceList;
  }
  const std::vector<engine::AudioSource*>& MusicSources() const {
    return _backgroundMusicAudioSourceList;
  }

  // The decibel value a 0..1 volume maps to (volume^e, floored at 0.0001, in dB).
  static float VolumeToDecibels(float volume);

 private:
  bool IsBackgroundMusicPlaying() const;
  bool PrivacyOnTop() const;
  engine::AudioMixerGroup* Group(const std::string& name) const;
  std::shared_ptr<engine::AudioClip> Clip(const std::string& file) const;

  const AudioAsset* _audioAsset;
  BackgroundMusicType _currentBackgroundMusicType = BackgroundMusicType::BackgroundMusic1;
  int _playingBackgroundMusicIndex = 0;
  std::vector<engine::AudioSource*> _backgroundMusicAudioSourceList;
  std::vector<engine::AudioSource*> _soundEffectsAudioSourceList;
  std::vector<std::shared_ptr<engine::AudioClip>> effectClips_;  // by SoundEffectType
  // The mixer's two levels when the app went away, restored as they were (an ad may have
  // had them silent).
  bool _appPaused = false;
  float _musicDecibelsBeforePause = 0.f;
  float _effectsDecibelsBeforePause = 0.f;
};

}  // namespace game
