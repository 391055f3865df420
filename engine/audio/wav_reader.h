#pragma once
// RIFF/WAVE reading for short effects: integer PCM (8, 16, 24 or 32 bits) and 32-bit float,
// mono or stereo, plain or in the extensible header, converted to interleaved stereo floats
// at the mixer's rate. Mono is copied to both sides; another rate is resampled linearly.
// Chunks it does not know are skipped; a truncated data chunk keeps its whole frames.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct WavSamples {
  int sourceRate = 0;
  int sourceChannels = 0;
  std::vector<float> stereo;  // interleaved, at the asked rate
};

// False with the reason in `error` (and `out` left empty) for anything that is not a WAV
// this can play.
bool DecodeWav(std::span<const std::uint8_t> bytes, int rate, WavSamples& out, std::string& error);

}  // namespace engine
