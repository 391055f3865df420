#pragma once
// The designer's audio table: every music track and sound effect with its clip, volume,
// pitch range and mixer group.
#include <array>
#include <string>
#include <string_view>

#include "game/frame/data_enums.h"
#include "game/frame/enum_dictionary.h"

namespace game {

// The mixer groups a sound may be routed to; the group decides which of the two volume
// parameters ("BGMControllerVolume", "SFXControllerVolume") governs it.
inline constexpr std::array<std::string_view, 2> kAudioMixerGroups = {"Music", "SoundEffects"};

struct PitchRange {
  float Min = 1.f;
  float Max = 1.f;
  bool operator==(const PitchRange&) const = default;
};

// BackgroundMusicData and SoundEffectData share their fields.
struct AudioClipData {
  std::string AudioClip;        // file name in the generated audio folder, e.g. "whoosh.wav"
  float Volume = 1.f;           // 0..1
  game::PitchRange PitchRange;  // drawn uniformly for each play
  std::string AudioMixerGroup;  // one of kAudioMixerGroups
};
using BackgroundMusicData = AudioClipData;
using SoundEffectData = AudioClipData;

struct AudioAsset {
  // Keyed 0, 1, … without gaps: the playlist walks them by position.
  EnumDictionary<BackgroundMusicType, BackgroundMusicData> BackgroundMusicDictionary;
  EnumDictionary<SoundEffectType, SoundEffectData> SoundEffectDictionary;
};

}  // namespace game
