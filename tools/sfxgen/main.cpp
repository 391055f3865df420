// stoker_sfxgen OUTDIR: renders every sound effect into OUTDIR as WAV and every music track as
// Ogg Vorbis, checking each one's levels first (music again after decoding, since that is what
// the game plays). A sound that fails its checks fails the build.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "ogg.h"
#include "sounds.h"
#include "wav.h"

namespace {

double Decibels(float level) {
  return level > 0.0f ? 20.0 * std::log10(level) : -120.0;
}

// What a finished file must satisfy: real numbers, no clipping, no DC, and silent edges for
// one-shots (a loop's edges are its seam and carry sound).
std::string Problems(const sfxgen::Recipe& recipe, const sfxgen::Levels& levels) {
  std::string problems;
  if (!levels.finite) problems += " not a number;";
  if (levels.peak > 0.95f) problems += " peak too high;";
  if (levels.peak < 0.1f) problems += " nearly silent;";
  if (levels.dc > 0.005f) problems += " DC offset;";
  if (!recipe.loops && levels.edge > 1.0f / 32768.0f)
    problems += " does not start and end on silence;";
  return problems;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path outDir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    std::fprintf(stderr, "stoker_sfxgen: cannot create %s: %s\n", outDir.c_str(),
                 ec.message().c_str());
    return 1;
  }

  int failures = 0;
  for (const sfxgen::Recipe& recipe : sfxgen::Recipes()) {
    sfxgen::Sound sound;
    try {
      sound = recipe.render();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "stoker_sfxgen: %s: %s\n", recipe.fileName, e.what());
      ++failures;
      continue;
    }
    const sfxgen::Levels levels = sfxgen::Measure(sound);
    const std::string problems = Problems(recipe, levels);
    const double seconds = static_cast<double>(sound.Frames()) / sfxgen::kSampleRate;
    std::printf(
        "%-22s %6.3f s %s peak %6.2f dBFS rms %6.2f dBFS dc %.5f edge %.5f seam %.5f (median "
        "step %.5f)%s\n",
        recipe.fileName, seconds, sound.channels == 2 ? "stereo" : "mono  ", Decibels(levels.peak),
        Decibels(levels.rms), levels.dc, levels.edge, levels.seamStep, levels.medianStep,
        problems.empty() ? "" : (" FAILED:" + problems).c_str());
    if (!problems.empty()) {
      ++failures;
      continue;
    }
    const std::string path = (outDir / recipe.fileName).string();
    std::string error;
    if (!recipe.loops) {
      if (!sfxgen::WriteWav(path, sound, error)) {
        std::fprintf(stderr, "stoker_sfxgen: %s\n", error.c_str());
        ++failures;
      }
      continue;
    }
    const std::vector<std::uint8_t> bytes = sfxgen::EncodeMusic(sound, recipe.fileName, error);
    sfxgen::Sound decoded;
    if (bytes.empty() || !sfxgen::DecodeOggVorbis(bytes, decoded, error)) {
      std::fprintf(stderr, "stoker_sfxgen: %s: %s\n", recipe.fileName, error.c_str());
      ++failures;
      continue;
    }
    const sfxgen::Levels heard = sfxgen::Measure(decoded);
    std::string codecProblems;
    if (decoded.samples.size() != sound.samples.size()) codecProblems += " length changed;";
    // The codec's ripple may lift a peak a little; it must not reach the clipping point.
    if (heard.peak >= 1.0f) codecProblems += " clips after encoding;";
    if (heard.seamStep > 2.0f * heard.medianStep + 0.02f) codecProblems += " seam clicks;";
    std::printf("%-22s %6zu kB peak %6.2f dBFS seam %.5f%s\n", "  encoded", bytes.size() / 1000,
                Decibels(heard.peak), heard.seamStep,
                codecProblems.empty() ? "" : (" FAILED:" + codecProblems).c_str());
    if (!codecProblems.empty()) {
      ++failures;
      continue;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
      std::fprintf(stderr, "stoker_sfxgen: cannot write %s\n", path.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
