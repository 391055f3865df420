// RIFF/WAVE writer and level measurements.
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace sfxgen {

namespace {

// Turns a sound into a 16-bit WAVE image, saves that image to a file, and measures levels on the
// float samples. The small helpers append to one growing vector, low byte first, so EncodeWav must
// call them in the exact order of the header fields. WriteWav stores the finished image, while
// Measure leaves the sound untouched and passes no verdict on what it finds.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

// The array type accepts a four-character literal; its terminating zero is not written.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::int16_t ToPcm(float s) {
  // NaN would pass through the clamp, and converting it to an integer is undefined. Infinities are
  // caught by the clamp.
  if (std::isnan(s)) return 0;
  // 1.0 becomes 32767 and -1.0 becomes -32767; only input below -1 can reach -32768.
  const double scaled = std::round(static_cast<double>(s) * 32767.0);
  return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const Sound& sound, int sampleRate) {
  const auto channels = static_cast<std::uint16_t>(sound.channels);
  const std::uint16_t blockAlign = channels * 2;
  const auto dataBytes = static_cast<std::uint32_t>(sound.Frames() * blockAlign);

  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // Counts everything after the first 8 bytes: the 44-byte header less 8, plus the data.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // integer PCM
  Put16(out, channels);
  Put32(out, static_cast<std::uint32_t>(sampleRate));
  // Bytes per second: 44100 Hz stereo gives 44100 * 4 = 176400.
  Put32(out, static_cast<std::uint32_t>(sampleRate) * blockAlign);
  Put16(out, blockAlign);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  // A trailing partial frame is dropped rather than shifting every channel after it.
  const std::size_t count = sound.Frames() * sound.channels;
  for (std::size_t i = 0; i < count; ++i)
    Put16(out, static_cast<std::uint16_t>(ToPcm(sound.samples[i])));
  return out;
}

bool WriteWav(const std::string& path, const Sound& sound, std::string& error) {
  const std::vector<std::uint8_t> bytes = EncodeWav(sound);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    error = "cannot open " + path + " for writing";
    return false;
  }
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

Levels Measure(const Sound& sound) {
  Levels levels;
  const std::size_t frames = sound.Frames();
  const int channels = sound.channels;
  // Keeps the defaults and avoids dividing by zero frames.
  if (frames == 0) return levels;

  double squares = 0.0;
  std::vector<float> steps;
  steps.reserve(frames * channels);
  for (int c = 0; c < channels; ++c) {
    double sum = 0.0;
    for (std::size_t f = 0; f < frames; ++f) {
      const float s = sound.samples[f * channels + c];
      // Flagged separately, because the peak comparison below ignores NaN.
      if (!std::isfinite(s)) levels.finite = false;
      sum += s;
      squares += static_cast<double>(s) * s;
      levels.peak = std::max(levels.peak, std::fabs(s));
      if (f > 0) steps.push_back(std::fabs(s - sound.samples[(f - 1) * channels + c]));
    }
    // Taken per channel so that opposite offsets cannot cancel: means of 0.1 and -0.1 report 0.1.
    levels.dc = std::max(levels.dc, static_cast<float>(std::fabs(sum / frames)));
    const float first = sound.samples[c];
    const float last = sound.samples[(frames - 1) * channels + c];
    levels.edge = std::max({levels.edge, std::fabs(first), std::fabs(last)});
    levels.seamStep = std::max(levels.seamStep, std::fabs(first - last));
  }
  levels.rms = static_cast<float>(std::sqrt(squares / (frames * channels)));
  // A single frame has no neighbours, so `medianStep` stays 0.
  if (!steps.empty()) {
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    // Finds the middle element without a full sort. With an even count it is the upper of the two
    // middle values: index 2 of 4.
    std::nth_element(steps.begin(), middle, steps.end());
    levels.medianStep = *middle;
  }
  return levels;
}

}  // namespace sfxgen
