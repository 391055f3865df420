/*
 * Plays background music as an endless playlist and sound effects from a small pool of sources,
 * and sets the loudness of both through the mixer. Awake creates one source per music entry and
 * loads the effect clips; Update starts the next track when the current one is no longer playing.
 * _playingBackgroundMusicIndex is the shared playlist position: the play methods set it and Update
 * advances it. Volumes from 0 to 1 become decibels before they reach the mixer, and pausing the
 * app saves and restores those decibel levels.
 */
#include "game/audio/audio_controller.h"

#include <cmath>

#include "engine/core/asset_path.h"
#include "engine/core/random.h"
#include "engine/time/time.h"
#include "game/frame/asset_controller.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_options.h"

namespace game {

namespace {
// Upper limit on effects sounding at once; each one needs a source of its own.
constexpr std::size_t kMaxEffectSources = 10;
}

// Raises the volume to the power e before converting, which makes the lower part of a slider fall
// off faster. 1 gives 0 dB, 0.5 about -16.4 dB. Zero has no logarithm, so it is replaced by
// 0.0001, which gives -80 dB; the negated test also catches NaN, which a negative volume would
// produce.
float AudioController::VolumeToDecibels(float volume) {
  float v = static_cast<float>(std::pow(static_cast<double>(volume), 2.718281828459045));
  if (!(v > 0.f)) v = 0.0001f;
  return 20.f * std::log10(v);
}

void AudioController::Awake() {
  // Nothing is built unless this instance wins the claim, so the hook and the sources belong to
  // one controller.
  if (!ClaimAndPersist()) return;
  // The game services sit below audio, so their click (RateGame) comes through this hook.
  GameController::SetSoundEffectPlayer([](SoundEffectType type) { AudioController::Play(type); });
  if (!_audioAsset)
    if (AssetController* assets = AssetController::Instance()) _audioAsset = &assets->AudioAsset();
  // Without an asset no sources or clips exist; PlaySoundEffect tests the asset before it indexes
  // effectClips_, which would still be empty.
  if (!_audioAsset) return;
  // Sources are added in the dictionary's order but looked up by the number of the
  // BackgroundMusicType, so the entries must come in enum order without gaps.
  for (const auto& [type, data] : _audioAsset->BackgroundMusicDictionary) {
    auto* source = gameObject()->AddComponent<engine::AudioSource>();
    // Looping is off because Update moves on only when a track ends; a looping track would hold
    // the playlist for ever.
    source->loop = false;
    source->clip = Clip(data.AudioClip);
    source->Prepare();
    source->outputAudioMixerGroup = Group(data.AudioMixerGroup);
    _backgroundMusicAudioSourceList.push_back(source);
  }
  // Clips are loaded once here, so playing an effect never touches the disk.
  effectClips_.resize(EnumCount<SoundEffectType>());
  // Indexed by the enum value, hence the resize to the enum's count above. Types without an entry
  // keep a null clip, and PlaySoundEffect skips those.
  for (const auto& [type, data] : _audioAsset->SoundEffectDictionary)
    effectClips_[static_cast<std::size_t>(type)] = Clip(data.AudioClip);
  _soundEffectsAudioSourceList.reserve(kMaxEffectSources);
}

// Empties the hook set in Awake, so the game services no longer call into audio once this instance
// is gone.
void AudioController::OnInstanceDestroy() {
  GameController::SetSoundEffectPlayer({});
}

std::shared_ptr<engine::AudioClip> AudioController::Clip(const std::string& file) const {
  engine::AudioSystem* sys = engine::AudioSystem::Get();
  if (!sys || file.empty()) return nullptr;
  return sys->LoadClip(engine::GeneratedAssetPath("audio/" + file).string());
}

engine::AudioMixerGroup* AudioController::Group(const std::string& name) const {
  engine::AudioSystem* sys = engine::AudioSystem::Get();
  if (!sys) return nullptr;
  // The designer's group names map onto the mixer's music and effects groups.
  if (name == "Music") return sys->Mixer().FindGroup("BGM");
  if (name == "SoundEffects") return sys->Mixer().FindGroup("SFX");
  return sys->Mixer().FindGroup(name);
}

// Holds back new effects and the playlist's advance while the privacy screen is up. A track
// already playing is not stopped, and without a UI controller nothing is held back.
bool AudioController::PrivacyOnTop() const {
  UIController* ui = UIController::Instance();
  return ui && ui->ActiveUI() == UIController::UIType::Privacy;
}

bool AudioController::IsBackgroundMusicPlaying() const {
  // A negative index becomes a huge unsigned value, so the single bounds test below rejects it
  // too.
  auto i = static_cast<std::size_t>(_playingBackgroundMusicIndex);
  return i < _backgroundMusicAudioSourceList.size() &&
         _backgroundMusicAudioSourceList[i]->IsPlaying();
}

void AudioController::Update() {
  if (PrivacyOnTop() || _backgroundMusicAudioSourceList.empty()) return;
  if (IsBackgroundMusicPlaying()) return;
  // With three tracks the index runs 0, 1, 2 and then wraps to 0. A track that was stopped counts
  // the same as one that ran out: either way the next one starts.
  ++_playingBackgroundMusicIndex;
  if (_playingBackgroundMusicIndex < static_cast<int>(_backgroundMusicAudioSourceList.size())) {
    PlayBackgroundMusic(static_cast<BackgroundMusicType>(_playingBackgroundMusicIndex));
  } else {
    _playingBackgroundMusicIndex = 0;
    PlayBackgroundMusic(BackgroundMusicType::BackgroundMusic1);
  }
}

void AudioController::PlayBackgroundMusic(BackgroundMusicType type) {
  auto i = static_cast<std::size_t>(type);
  if (i >= _backgroundMusicAudioSourceList.size()) return;
  engine::AudioSource* s = _backgroundMusicAudioSourceList[i];
  // A track that is already playing is left to run on, not restarted. Other tracks are not stopped
  // here; PlayBackgroundMusicAndStopOthers does that.
  if (s->IsPlaying()) return;
  _playingBackgroundMusicIndex = static_cast<int>(i);
  s->Play();
  _currentBackgroundMusicType = type;
}

void AudioController::PlayBackgroundMusicAndStopOthers(BackgroundMusicType type) {
  // Comes before the range check, so a type without a source still silences every track and starts
  // none.
  StopAllBackgroundMusicExcept(type);
  auto i = static_cast<std::size_t>(type);
  if (i >= _backgroundMusicAudioSourceList.size()) return;
  if (!_backgroundMusicAudioSourceList[i]->IsPlaying()) {
    _playingBackgroundMusicIndex = static_cast<int>(i);
    _backgroundMusicAudioSourceList[i]->Play();
  }
}

void AudioController::StopBackgroundMusic(BackgroundMusicType type) {
  auto i = static_cast<std::size_t>(type);
  if (i < _backgroundMusicAudioSourceList.size()) _backgroundMusicAudioSourceList[i]->Stop();
  _playingBackgroundMusicIndex = 0;
}

void AudioController::StopAllBackgroundMusic() {
  for (auto* s : _backgroundMusicAudioSourceList)
    if (s->IsPlaying()) s->Stop();
  _playingBackgroundMusicIndex = 0;
}

// Leaves the playlist index alone, unlike StopAllBackgroundMusic, because the excepted track may
// still be playing.
void AudioController::StopAllBackgroundMusicExcept(BackgroundMusicType type) {
  for (std::size_t i = 0; i < _backgroundMusicAudioSourceList.size(); ++i)
    if (i != static_cast<std::size_t>(type) && _backgroundMusicAudioSourceList[i]->IsPlaying())
      _backgroundMusicAudioSourceList[i]->Stop();
}

void AudioController::SetBackgroundMusicVolume(float volume) {
  if (engine::AudioSystem* sys = engine::AudioSystem::Get())
    sys->Mixer().SetFloat("BGMControllerVolume", VolumeToDecibels(volume));
}

void AudioController::SetSoundEffectsVolume(float volume) {
  if (engine::AudioSystem* sys = engine::AudioSystem::Get())
    sys->Mixer().SetFloat("SFXControllerVolume", VolumeToDecibels(volume));
}

// Mutes through the mixer only. The sources keep playing, so Update does not take the silence for
// the end of a track.
void AudioController::StopAudio() {
  SetBackgroundMusicVolume(0.f);
  SetSoundEffectsVolume(0.f);
}

void AudioController::SetAudioToNormalValue() {
  SaveGameController* save = SaveGameController::Instance();
  // Without saved data the mixer keeps the levels it has.
  if (!save) return;
  const SaveGameData& d = save->SaveGameData();
  // The options' slider layout counts the saved volumes, its on/off buttons the flags.
  if (UIOptions::CurrentUIOptions() == UIOptions::UIOptionsType::Default) {
    SetBackgroundMusicVolume(d.BackgroundMusicVolume);
    SetSoundEffectsVolume(d.SoundEffectsVolume);
  } else {
    SetBackgroundMusicVolume(d.BackgroundMusicEnabled ? 1.f : 0.f);
    SetSoundEffectsVolume(d.SoundEffectsEnabled ? 1.f : 0.f);
  }
}

// The volumes are set first so the first track starts at the saved loudness. Stopping everything
// before playing makes that track begin afresh, since PlayBackgroundMusic ignores one that is
// already playing.
void AudioController::StartUp() {
  SetAudioToNormalValue();
  StopAllBackgroundMusic();
  PlayBackgroundMusic(_firstBackgroundMusicToPlay);
}

void AudioController::OnApplicationPause(bool paused) {
  engine::AudioSystem* sys = engine::AudioSystem::Get();
  // Repeated notices of the same state are dropped. A second pause would otherwise read back the
  // muted -80 dB and save it as the level to restore.
  if (!sys || paused == _appPaused) return;
  _appPaused = paused;
  engine::AudioMixer& mixer = sys->Mixer();
  if (paused) {
    // If the mixer cannot report a level, 0 dB is restored later, the same as a volume of 1.
    if (!mixer.GetFloat("BGMControllerVolume", _musicDecibelsBeforePause))
      _musicDecibelsBeforePause = 0.f;
    if (!mixer.GetFloat("SFXControllerVolume", _effectsDecibelsBeforePause))
      _effectsDecibelsBeforePause = 0.f;
    StopAudio();
  } else {
    // The saved values are already decibels, so they go straight to the mixer and not through
    // VolumeToDecibels.
    mixer.SetFloat("BGMControllerVolume", _musicDecibelsBeforePause);
    mixer.SetFloat("SFXControllerVolume", _effectsDecibelsBeforePause);
  }
}

void AudioController::PlaySoundEffect(SoundEffectType type) {
  if (PrivacyOnTop() || !_audioAsset) return;
  if (const SoundEffectData* data = _audioAsset->SoundEffectDictionary.Find(type)) {
    // Effects asked for too soon after a level load are dropped, not queued.
    if (engine::Time::TimeSinceLevelLoad() < _waitTimeSinceSceneLoad) return;
    auto clip = effectClips_[static_cast<std::size_t>(type)];
    if (!clip) return;
    engine::AudioSource* source = nullptr;
    for (auto* s : _soundEffectsAudioSourceList)
      if (!s->IsPlaying()) {
        source = s;
        break;
      }
    if (!source) {
      // An idle source is reused first and a new one is added only when all are busy. With ten
      // busy the effect is dropped, so sounds already playing are not cut off.
      if (_soundEffectsAudioSourceList.size() >= kMaxEffectSources) return;
      source = gameObject()->AddComponent<engine::AudioSource>();
      _soundEffectsAudioSourceList.push_back(source);
    }
    // Volume, pitch and group are set on each play because a reused source still has those of its
    // last effect. For the pitch, a range of 0.9 to 1.1 and a random value of 0.25 give 0.95.
    source->volume = data->Volume;
    source->pitch = data->PitchRange.Min +
                    (data->PitchRange.Max - data->PitchRange.Min) * engine::Random::Value();
    source->outputAudioMixerGroup = Group(data->AudioMixerGroup);
    source->PlayOneShot(clip);
  }
}

}  // namespace game
