// Ogg Vorbis for the music tracks: an encoder for the build, and a whole-file decoder so the
// build can check what the game will actually hear (the codec may lift peaks or soften a seam).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "synth.h"

namespace sfxgen {

// The music's encoding quality: about 100 kbit/s, so both tracks together stay well under a
// megabyte and still sound clean.
inline constexpr float kMusicQuality = 0.3f;

struct VorbisTags {
  std::vector<std::pair<std::string, std::string>> comments;  // e.g. {"LOOPSTART", "0"}
};

// Variable-bit-rate Vorbis at `quality` (-0.1 to 1; 0.35 is about 100 kbit/s for stereo). The
// same input and serial number give the same bytes on every run. Empty on failure, with `error`.
std::vector<std::uint8_t> EncodeOggVorbis(const Sound& sound, float quality, const VorbisTags& tags,
                                          std::uint32_t serial, std::string& error);
// A music track as the game ships it: kMusicQuality, looping from its first frame, with a
// serial number from the file name so the file is identical from build to build.
std::vector<std::uint8_t> EncodeMusic(const Sound& sound, const std::string& fileName,
                                      std::string& error);

// Every sample of the stream; false (with `error`) when the bytes are not Vorbis.
bool DecodeOggVorbis(const std::vector<std::uint8_t>& bytes, Sound& sound, std::string& error);

}  // namespace sfxgen
