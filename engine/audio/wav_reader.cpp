/*
 * Turns the bytes of a WAV file into stereo floats at the rate asked for. DecodeWav walks the
 * chunks to find the format and the data, checks the format fields against each other, converts
 * frame by frame through Sample, then resamples if the rates differ. The output is filled in at
 * the very end, so each early return leaves it empty.
 */
#include "engine/audio/wav_reader.h"

#include <cstring>

namespace engine {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

// Assembles the value byte by byte, so neither host byte order nor alignment matters: 44 AC (hex)
// reads as 0xAC44, or 44100. Nothing here checks bounds; callers must know the bytes exist, and at
// most 4 fit the result.
std::uint32_t Le(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  return v;
}

bool Tag(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}

// The usual scale factors (SDL's too), so 16-bit effects convert exactly as SDL converts them.
float Sample(const std::uint8_t* p, std::uint16_t format, int bytes) {
  if (format == kFloat) {
    float f;
    std::uint32_t u = Le({p, 4}, 0, 4);
    std::memcpy(&f, &u, 4);
    return f;
  }
  switch (bytes) {
    case 1:
      // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
      // about 0.992.
      return static_cast<float>(p[0]) * (1.f / 128.f) - 1.f;
    case 2:
      return static_cast<float>(static_cast<std::int16_t>(Le({p, 2}, 0, 2))) * (1.f / 32768.f);
    case 3: {
      // Shifting up and back down copies the sign bit of the 24-bit value into the top byte: FF FF
      // FF becomes -1, not 16777215.
      const auto v = static_cast<std::int32_t>(Le({p, 3}, 0, 3) << 8) >> 8;
      return static_cast<float>(v) * (1.f / 8388608.f);
    }
    default:
      // Drops the lowest 8 bits, since a float holds 24 bits of precision, and then shares the
      // 24-bit scale.
      return static_cast<float>(static_cast<std::int32_t>(Le({p, 4}, 0, 4)) >> 8) *
             (1.f / 8388608.f);
  }
}

}  // namespace

bool DecodeWav(std::span<const std::uint8_t> b, int rate, WavSamples& out, std::string& error) {
  out = {};
  if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) {
    error = "is not a RIFF/WAVE file";
    return false;
  }
  // The RIFF size is not trusted: writers that stream often leave it wrong.
  std::size_t fmtAt = 0, fmtSize = 0, dataAt = 0, dataSize = 0;
  bool haveFmt = false, haveData = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::size_t size = Le(b, at + 4, 4);
    const std::size_t body = at + 8;
    const std::size_t left = b.size() - body;
    if (Tag(b, at, "fmt ") && !haveFmt) {
      if (size > left) break;
      fmtAt = body, fmtSize = size, haveFmt = true;
    } else if (Tag(b, at, "data") && !haveData) {
      // A data chunk that claims more than the file holds is cut to what is left, whereas a cut
      // format chunk ends the walk and fails below.
      dataAt = body, dataSize = size < left ? size : left, haveData = true;
    }
    if (size > left) break;
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  // The fields read below take up the first 16 bytes of the chunk.
  if (!haveFmt || fmtSize < 16) {
    error = "has no usable format chunk";
    return false;
  }
  if (!haveData) {
    error = "has no data chunk";
    return false;
  }
  std::uint16_t format = static_cast<std::uint16_t>(Le(b, fmtAt, 2));
  const int channels = static_cast<int>(Le(b, fmtAt + 2, 2));
  const int sourceRate = static_cast<int>(Le(b, fmtAt + 4, 4));
  const int blockAlign = static_cast<int>(Le(b, fmtAt + 12, 2));
  const int bits = static_cast<int>(Le(b, fmtAt + 14, 2));
  if (format == kExtensible) {
    if (fmtSize < 40) {
      error = "has a short extensible format chunk";
      return false;
    }
    format = static_cast<std::uint16_t>(Le(b, fmtAt + 24, 2));  // first bytes of the sub-format
  }
  // Rounds up to whole bytes, so 12-bit samples are read as 2 bytes.
  const int bytes = (bits + 7) / 8;
  const bool pcmOk = format == kPcm && bytes >= 1 && bytes <= 4;
  const bool floatOk = format == kFloat && bits == 32;
  if (!pcmOk && !floatOk) {
    error = "has an unsupported sample format (" + std::to_string(format) + ", " +
            std::to_string(bits) + " bits)";
    return false;
  }
  if (channels < 1 || channels > 2) {
    error = "has " + std::to_string(channels) + " channels (mono or stereo only)";
    return false;
  }
  // Rates above the int range turn negative and stop here. A matching blockAlign is also at least
  // 1, which the division below needs.
  if (sourceRate <= 0 || blockAlign != channels * bytes) {
    error = "has an inconsistent format chunk";
    return false;
  }
  const std::size_t frames = dataSize / static_cast<std::size_t>(blockAlign);
  if (frames == 0) {
    error = "has no samples";
    return false;
  }

  std::vector<float> stereo(frames * 2);
  const std::uint8_t* p = b.data() + dataAt;
  for (std::size_t f = 0; f < frames; ++f, p += blockAlign) {
    const float left = Sample(p, format, bytes);
    stereo[f * 2] = left;
    stereo[f * 2 + 1] = channels == 2 ? Sample(p + bytes, format, bytes) : left;
  }
  if (sourceRate != rate && rate > 0) {
    // Source frames per output frame: from 22050 to 44100 Hz the step is 0.5, so 100 frames become
    // 200 and output frame 3 lies halfway between source frames 1 and 2.
    const double step = static_cast<double>(sourceRate) / rate;
    const auto outFrames = static_cast<std::size_t>(static_cast<double>(frames) / step);
    std::vector<float> resampled(outFrames * 2);
    for (std::size_t f = 0; f < outFrames; ++f) {
      const double at = static_cast<double>(f) * step;
      const auto i0 = static_cast<std::size_t>(at);
      // The last source frame has no successor, so it is blended with itself instead of reading
      // past the end.
      const std::size_t i1 = i0 + 1 < frames ? i0 + 1 : i0;
      const auto t = static_cast<float>(at - static_cast<double>(i0));
      for (int c = 0; c < 2; ++c)
        resampled[f * 2 + c] = stereo[i0 * 2 + c] + (stereo[i1 * 2 + c] - stereo[i0 * 2 + c]) * t;
    }
    stereo = std::move(resampled);
  }
  out.sourceRate = sourceRate;
  out.sourceChannels = channels;
  out.stereo = std::move(stereo);
  return true;
}

}  // namespace engine
