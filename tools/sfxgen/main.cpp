// stoker_sfxgen OUTDIR: renders every sound effect and music track into OUTDIR as WAV files,
// checking each one's levels first. A sound that fails its checks fails the build.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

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
    std::string error;
    if (!sfxgen::WriteWav((outDir / recipe.fileName).string(), sound, error)) {
      std::fprintf(stderr, "stoker_sfxgen: %s\n", error.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
