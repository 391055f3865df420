/*
 * Tests a sound generator from single bytes up to finished tracks. The WAV tests read headers and
 * samples back through small little-endian helpers, the synth tests probe notes, envelopes,
 * filters and pulses, and the Ogg tests send sine waves through the encoder and decoder. The
 * recipe tests share one set of renders made before the first of them runs, so index i in
 * Recipes() and in Rendered() must mean the same sound. The loop tests then compare a single pass
 * with a two-repeat performance, first as rendered and then after decoding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tools/sfxgen/ogg.h"
#include "tools/sfxgen/sounds.h"
#include "tools/sfxgen/synth.h"
#include "tools/sfxgen/wav.h"

namespace sfxgen {
namespace {

// Low byte first, as WAV stores numbers: 0x44 then 0xAC gives 0xAC44, which is 44100. at() throws
// past the end, so a short buffer fails the test instead of reading stray memory.
std::uint16_t Read16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Each half is widened before the shift, because a 16-bit value would otherwise become a signed
  // int and could be shifted into its sign bit.
  return static_cast<std::uint32_t>(Read16(b, at)) |
         (static_cast<std::uint32_t>(Read16(b, at + 2)) << 16);
}

// The iterators are not bounds-checked, so the caller must already know that four bytes exist at
// this place; the header test asserts the size first.
std::string Tag(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

TEST(SfxgenWav, HeaderDescribesTheSamples) {
  struct Case {
    int channels;
    std::size_t frames;
  };
  // The empty sound must still give a full 44-byte header. Two channels of 3 frames make 6
  // samples, so 12 data bytes and a file of 56.
  for (const Case c : {Case{1, 0}, Case{1, 5}, Case{2, 3}}) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.frames << " frames");
    Sound sound;
    sound.channels = c.channels;
    sound.samples.assign(c.frames * c.channels, 0.25f);
    const std::vector<std::uint8_t> bytes = EncodeWav(sound);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(c.frames * c.channels * 2);

    ASSERT_EQ(bytes.size(), 44u + dataBytes);
    EXPECT_EQ(Tag(bytes, 0), "RIFF");
    // The RIFF length leaves out its own tag and length field, 8 bytes, hence 36 and not 44.
    EXPECT_EQ(Read32(bytes, 4), 36u + dataBytes);
    EXPECT_EQ(Tag(bytes, 8), "WAVE");
    EXPECT_EQ(Tag(bytes, 12), "fmt ");
    EXPECT_EQ(Read32(bytes, 16), 16u);
    EXPECT_EQ(Read16(bytes, 20), 1u);  // integer PCM
    EXPECT_EQ(Read16(bytes, 22), c.channels);
    EXPECT_EQ(Read32(bytes, 24), 44100u);
    // Bytes per second: 176400 for stereo, at 2 bytes per sample and 2 samples per frame.
    EXPECT_EQ(Read32(bytes, 28), 44100u * 2 * c.channels);
    EXPECT_EQ(Read16(bytes, 32), 2 * c.channels);
    EXPECT_EQ(Read16(bytes, 34), 16u);
    EXPECT_EQ(Tag(bytes, 36), "data");
    EXPECT_EQ(Read32(bytes, 40), dataBytes);
  }
}

TEST(SfxgenWav, SamplesAreRoundedClampedAndKeptInterleaved) {
  Sound sound;
  sound.channels = 2;
  sound.samples = {0.0f,  1.0f, -1.0f, 0.5f, 2.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(),
                   -0.25f};
  // Full scale is 32767 on both sides: 0.5 gives 16383.5 and rounds to 16384, -0.25 gives -8191.75
  // and rounds to -8192. Only an overdriven -2.0 reaches -32768, and NaN becomes silence.
  const std::vector<std::int16_t> expected = {0, 32767, -32767, 16384, 32767, -32768, 0, -8192};
  const std::vector<std::uint8_t> bytes = EncodeWav(sound);
  ASSERT_EQ(bytes.size(), 44u + 2 * expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(static_cast<std::int16_t>(Read16(bytes, 44 + 2 * i)), expected[i]) << "sample " << i;
}

TEST(SfxgenSynth, NoteNames) {
  struct Case {
    const char* name;
    int midi;
  };
  // Numbers follow 12 * (octave + 1) + semitone, so c#5 is 72 + 1 = 73. In "bb3" the first b is
  // the note and the second the flat, 59 - 1 = 58. A missing or two-digit octave, an unknown
  // letter or an empty name gives -1.
  const Case cases[] = {{"c4", 60},  {"a4", 69},  {"C4", 60},  {"c#5", 73}, {"bb3", 58},
                        {"b3", 59},  {"f#2", 42}, {"h4", -1},  {"c", -1},   {"c#", -1},
                        {"cx4", -1}, {"", -1},    {"c10", -1}, {"r", -1}};
  for (const Case& c : cases) EXPECT_EQ(ParseNoteName(c.name), c.midi) << c.name;
}

TEST(SfxgenSynth, EnvelopeStartsAndEndsOnSilenceWithoutSteps) {
  struct Case {
    Adsr envelope;
    double gate;
  };
  const Case cases[] = {
      {{0.01, 0.1, 0.5, 0.2}, 0.5},     // held past the decay
      {{0.01, 0.1, 0.5, 0.2}, 0.05},    // released during the decay
      {{0.05, 0.1, 0.5, 0.2}, 0.02},    // released before the attack peaks
      {{0.002, 0.08, 0.0, 0.04}, 0.1},  // decays to nothing while held
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attack " << c.envelope.attack << " gate " << c.gate);
    const Adsr& e = c.envelope;
    EXPECT_EQ(e.Level(0.0, c.gate), 0.0);
    EXPECT_EQ(e.Level(e.Length(c.gate), c.gate), 0.0);
    EXPECT_EQ(e.Level(e.Length(c.gate) + 1.0, c.gate), 0.0);
    // Looks just before and just after the release begins. The release must start from the level
    // reached by then, not from the sustain level or the peak, or an early release would click.
    EXPECT_NEAR(e.Level(c.gate - 1e-7, c.gate), e.Level(c.gate + 1e-7, c.gate), 1e-4);
    double previous = 0.0;
    // Steps one sample at a time and a little past the end, so the final drop to zero is checked
    // as well. The shortest attack, 0.002 s, lasts about 88 samples, so a straight rise would move
    // about 0.011 per sample, within the limit of 0.02.
    for (double t = 0.0; t < e.Length(c.gate) + 0.01; t += 1.0 / kSampleRate) {
      const double level = e.Level(t, c.gate);
      EXPECT_GE(level, 0.0);
      EXPECT_LE(level, 1.0);
      EXPECT_LT(std::fabs(level - previous), 0.02) << "at " << t;
      previous = level;
    }
  }
  const Adsr held{0.01, 0.1, 0.5, 0.2};
  // Attack and decay are over at 0.11 s and the gate is open until 1.0 s, so 0.2 s lies on the
  // sustain level.
  EXPECT_DOUBLE_EQ(held.Level(0.2, 1.0), 0.5);
}

// Steady-state amplitude of a unit sine after the filter has settled.
double Gain(Biquad& filter, double hz) {
  // The first 4096 samples are left out while the filter settles. The rest last about 93 ms, some
  // 9 cycles at 100 Hz, enough to catch the peak. The filter keeps its state between calls, so
  // each measurement needs a new one.
  double peak = 0.0;
  for (int n = 0; n < 8192; ++n) {
    const double y = filter.Process(std::sin(kTwoPi * hz * n / kSampleRate));
    if (n >= 4096) peak = std::max(peak, std::fabs(y));
  }
  return peak;
}

TEST(SfxgenSynth, FiltersPassAndStopTheRightBands) {
  struct Case {
    Biquad::Kind kind;
    double q;
    double probeHz;
    double minGain, maxGain;
  };
  // Probes lie a factor of ten from the 1000 Hz corner. A second-order filter falls with the
  // square of that ratio, to about 0.01, which leaves room under 0.02. The band-pass falls more
  // slowly, to about 0.05 at a q of 2, so its limit is 0.1.
  const Case cases[] = {
      {Biquad::Kind::Lowpass, 0.707, 100.0, 0.95, 1.05},
      {Biquad::Kind::Lowpass, 0.707, 10000.0, 0.0, 0.02},
      {Biquad::Kind::Highpass, 0.707, 100.0, 0.0, 0.02},
      {Biquad::Kind::Highpass, 0.707, 10000.0, 0.95, 1.05},
      {Biquad::Kind::Bandpass, 2.0, 1000.0, 0.95, 1.05},
      {Biquad::Kind::Bandpass, 2.0, 100.0, 0.0, 0.1},
      {Biquad::Kind::Bandpass, 2.0, 10000.0, 0.0, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " at " << c.probeHz);
    Biquad filter;
    filter.Set(c.kind, 1000.0, c.q);
    const double gain = Gain(filter, c.probeHz);
    EXPECT_GE(gain, c.minGain);
    EXPECT_LE(gain, c.maxGain);
  }
}

TEST(SfxgenSynth, OnePoleHighpassRemovesAnOffset) {
  OnePole dcBlock;
  dcBlock.SetLowpass(20.0);
  // Starts away from zero, so the check can only pass if the filter brings the value down. A 20 Hz
  // corner has a time constant of about 8 ms, so one second is far more than enough.
  double y = 1.0;
  for (int n = 0; n < kSampleRate; ++n) y = dcBlock.Highpass(0.5);
  EXPECT_NEAR(y, 0.0, 1e-4);
}

// A plain pulse between -1 and 1 averages 2 * duty - 1, which is -0.75 at a duty of 0.125, so the
// generator has to take that offset out.
TEST(SfxgenSynth, PulseHasNoOffsetAtAnyDuty) {
  for (const double duty : {0.125, 0.25, 0.5, 0.8}) {
    Phase phase;
    double sum = 0.0;
    // At 44100 Hz a 441 Hz cycle takes 100 samples. A partial cycle at the end would leave an
    // average of its own.
    const int samples = 100 * 100;  // exactly 100 cycles at 441 Hz
    for (int n = 0; n < samples; ++n) {
      const double p = phase.Advance(441.0);
      sum += Pulse(p, phase.increment, duty);
    }
    EXPECT_NEAR(sum / samples, 0.0, 0.01) << "duty " << duty;
  }
}

// Interleaved test tones, each channel 110 Hz above the one before, so swapped or mixed channels
// would show up in a comparison.
Sound Sines(int channels, std::size_t frames) {
  Sound sound;
  sound.channels = channels;
  for (std::size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      sound.samples.push_back(
          static_cast<float>(0.5 * std::sin(kTwoPi * (330.0 + 110.0 * c) * f / kSampleRate)));
  return sound;
}

// Vorbis pads to whole blocks inside; the stream's end marker must trim it back exactly, or a
// loop would gain a gap of silence on every turn.
TEST(SfxgenOgg, DecodesToTheSameLengthAndEncodesTheSameEveryTime) {
  struct Case {
    int channels;
    std::size_t frames;
  };
  // A single frame and odd lengths such as 777 and 3001 do not fill whole codec blocks, so they
  // test the trimming; one second is long enough to compare the sound itself.
  for (const Case c : {Case{1, 1}, Case{1, 3001}, Case{2, 777}, Case{2, 44100}}) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.frames << " frames");
    const Sound sound = Sines(c.channels, c.frames);
    std::string error;
    const std::vector<std::uint8_t> bytes = EncodeOggVorbis(sound, 0.3f, {}, 7, error);
    ASSERT_FALSE(bytes.empty()) << error;
    EXPECT_EQ(EncodeOggVorbis(sound, 0.3f, {}, 7, error), bytes);
    Sound decoded;
    ASSERT_TRUE(DecodeOggVorbis(bytes, decoded, error)) << error;
    EXPECT_EQ(decoded.channels, c.channels);
    ASSERT_EQ(decoded.samples.size(), sound.samples.size());
    // Below 22050 frames only the length and channel count are checked, so of these cases only the
    // last goes on.
    if (c.frames < kSampleRate / 2) continue;
    double worst = 0.0;  // well inside the signal, away from the codec's start-up
    // The bound is written as a sum because the sizes are unsigned, and subtracting 4096 from a
    // smaller one would wrap round.
    for (std::size_t i = 4096; i + 4096 < sound.samples.size(); ++i)
      worst =
          std::max(worst, static_cast<double>(std::fabs(decoded.samples[i] - sound.samples[i])));
    EXPECT_LT(worst, 0.05);
  }
}

TEST(SfxgenOgg, RefusesWhatItCannotEncodeOrDecode) {
  std::string error;
  EXPECT_TRUE(EncodeOggVorbis(Sines(3, 100), 0.3f, {}, 1, error).empty());
  EXPECT_FALSE(error.empty());
  Sound decoded;
  // Cleared so that the message from the refused encode cannot satisfy the check on the decode.
  error.clear();
  EXPECT_FALSE(DecodeOggVorbis(EncodeWav(Sines(2, 100)), decoded, error));
  EXPECT_FALSE(error.empty());
}

class SfxgenRecipes : public testing::Test {
 protected:
  // Runs once for the whole suite, so tests that only read the sounds do not render them again.
  // Results are stored in recipe order, which Rendered relies on.
  static void SetUpTestSuite() {
    rendered_ = new std::vector<Sound>();
    for (const Recipe& r : Recipes()) rendered_->push_back(r.render());
  }
  static void TearDownTestSuite() {
    delete rendered_;
    rendered_ = nullptr;
  }
  static const Sound& Rendered(std::size_t i) { return rendered_->at(i); }

  static std::vector<Sound>* rendered_;
};

std::vector<Sound>* SfxgenRecipes::rendered_ = nullptr;

TEST_F(SfxgenRecipes, EffectsAreShortMonoAndStartAndEndSilent) {
  for (std::size_t i = 0; i < Recipes().size(); ++i) {
    const Recipe& recipe = Recipes()[i];
    if (recipe.loops) continue;
    SCOPED_TRACE(recipe.fileName);
    const Sound& sound = Rendered(i);
    EXPECT_EQ(sound.channels, 1);
    const double seconds = static_cast<double>(sound.Frames()) / kSampleRate;
    EXPECT_GE(seconds, 0.03);
    EXPECT_LE(seconds, 1.0);
    const Levels levels = Measure(sound);
    EXPECT_TRUE(levels.finite);
    EXPECT_GE(levels.peak, 0.3f);
    EXPECT_LE(levels.peak, 0.95f);
    // Exactly zero at both ends, since a sound that begins or stops at another level makes a
    // click.
    EXPECT_EQ(sound.samples.front(), 0.0f);
    EXPECT_EQ(sound.samples.back(), 0.0f);
    EXPECT_LT(levels.dc, 0.005f);
  }
}

TEST_F(SfxgenRecipes, EffectsComeOutTheSameEveryTime) {
  for (std::size_t i = 0; i < Recipes().size(); ++i) {
    const Recipe& recipe = Recipes()[i];
    if (recipe.loops) continue;  // the loop test below renders the music again
    // Renders afresh and compares with the suite's copy, so state left over from an earlier render
    // would show. The comparison is made on 16-bit output, so differences lost in rounding do not
    // count.
    EXPECT_EQ(EncodeWav(recipe.render()), EncodeWav(Rendered(i))) << recipe.fileName;
  }
}

TEST_F(SfxgenRecipes, MusicIsStereoInTheAgreedLengthAndSize) {
  for (std::size_t i = 0; i < Recipes().size(); ++i) {
    const Recipe& recipe = Recipes()[i];
    if (!recipe.loops) continue;
    SCOPED_TRACE(recipe.fileName);
    const Sound& sound = Rendered(i);
    EXPECT_EQ(sound.channels, 2);
    const double seconds = static_cast<double>(sound.Frames()) / kSampleRate;
    EXPECT_GE(seconds, 16.0);
    EXPECT_LE(seconds, 32.0);
    std::string error;
    const std::vector<std::uint8_t> ogg = EncodeMusic(sound, recipe.fileName, error);
    EXPECT_GT(ogg.size(), 0u) << error;
    EXPECT_LT(ogg.size(), 450u * 1000);  // both tracks well under a megabyte
    const Levels levels = Measure(sound);
    EXPECT_TRUE(levels.finite);
    EXPECT_GE(levels.peak, 0.5f);
    EXPECT_LE(levels.peak, 0.95f);
    EXPECT_LT(levels.dc, 0.005f);
  }
}

// A seamless loop is one that, played twice, is indistinguishable from the band playing the
// piece twice without stopping: so the file must match both halves of a two-repeat performance,
// seam included.
TEST_F(SfxgenRecipes, MusicLoopMatchesAnUnbrokenPerformance) {
  struct Case {
    const char* fileName;
    Sound (*render)(int);
  };
  for (const Case c : {Case{"music_1.ogg", Music1}, Case{"music_2.ogg", Music2}}) {
    SCOPED_TRACE(c.fileName);
    // Looked up by file name, so the order of the recipes may change, but both names must stay in
    // the list for this search to end.
    std::size_t index = 0;
    while (std::string(Recipes()[index].fileName) != c.fileName) ++index;
    const Sound& once = Rendered(index);
    const Sound twice = c.render(2);
    ASSERT_EQ(twice.channels, once.channels);
    ASSERT_EQ(twice.samples.size(), 2 * once.samples.size());
    const std::size_t n = once.samples.size();
    double worst = 0.0;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < twice.samples.size(); ++i) {
      // The remainder plays the single render round again: sample n of the long performance is
      // compared with sample 0 of the loop.
      const double diff = std::fabs(twice.samples[i] - once.samples[i % n]);
      if (diff > worst) {
        worst = diff;
        worstAt = i;
      }
    }
    // Within one 16-bit step.
    EXPECT_LT(worst, 1.0 / 32768.0) << "at sample " << worstAt << " of " << twice.samples.size();
  }
}

// The same, as the game hears it: the decoded file, played round twice, must stay as close to
// the unbroken performance across the seam as the codec manages anywhere else in the track.
TEST_F(SfxgenRecipes, DecodedMusicLoopMatchesAnUnbrokenPerformance) {
  struct Case {
    const char* fileName;
    Sound (*render)(int);
  };
  for (const Case c : {Case{"music_1.ogg", Music1}, Case{"music_2.ogg", Music2}}) {
    SCOPED_TRACE(c.fileName);
    std::size_t index = 0;
    while (std::string(Recipes()[index].fileName) != c.fileName) ++index;
    std::string error;
    Sound decoded;
    ASSERT_TRUE(DecodeOggVorbis(EncodeMusic(Rendered(index), c.fileName, error), decoded, error))
        << error;
    ASSERT_EQ(decoded.channels, 2);
    ASSERT_EQ(decoded.samples.size(), Rendered(index).samples.size());  // not a frame gained
    const Sound twice = c.render(2);
    const std::size_t n = decoded.samples.size();

    // RMS error in windows of 1024 frames; the seam sits in the middle of one of them.
    constexpr std::size_t kWindow = 2048;  // samples
    // Only the decoded loop is wrapped; the performance holds 2 * n samples, so a window may run
    // across the seam but must end within the second pass.
    auto windowError = [&](std::size_t from) {
      double sum = 0.0;
      for (std::size_t i = from; i < from + kWindow; ++i) {
        const double d = twice.samples[i] - decoded.samples[i % n];
        sum += d * d;
      }
      return std::sqrt(sum / kWindow);
    };
    std::vector<double> errors;
    for (std::size_t at = 0; at + kWindow <= n; at += kWindow) errors.push_back(windowError(at));
    // Puts just the middle element in its sorted place, which is all a median needs. A few
    // unusually hard windows move a median far less than they would an average.
    std::nth_element(errors.begin(), errors.begin() + errors.size() / 2, errors.end());
    const double median = errors[errors.size() / 2];
    // Starts 1024 samples before the end, so it covers the last 512 stereo frames of one pass and
    // the first 512 of the next.
    const double atSeam = windowError(n - kWindow / 2);
    // A click or a lost frame at the seam stands far out of the codec's usual error.
    EXPECT_LE(atSeam, 1.5 * median) << "median window error " << median;
  }
}

}  // namespace
}  // namespace sfxgen
