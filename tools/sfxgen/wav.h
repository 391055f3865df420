// WAV files and the level checks run on every generated sound before it is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "synth.h"

namespace sfxgen {

// 16-bit PCM RIFF/WAVE image of the sound, little-endian whatever the host.
std::vector<std::uint8_t> EncodeWav(const Sound& sound, int sampleRate = kSampleRate);
// Writes EncodeWav's bytes; false (with `error` filled) when the file cannot be written.
bool WriteWav(const std::string& path, const Sound& sound, std::string& error);

struct Levels {
  bool finite = true;       // no NaN or infinity anywhere
  float peak = 0.0f;        // largest absolute sample
  float rms = 0.0f;         // over all channels
  float dc = 0.0f;          // largest absolute mean of one channel
  float edge = 0.0f;        // largest absolute sample of the first and last frames
  float seamStep = 0.0f;    // largest jump from the last frame back to the first, per channel
  float medianStep = 0.0f;  // median jump between neighbouring frames, for comparison
};

Levels Measure(const Sound& sound);

}  // namespace sfxgen
