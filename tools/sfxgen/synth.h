// Building blocks of the build-time synthesiser: noise, band-limited oscillators, envelopes,
// filters and the echo and reverb used on the music bus. Everything is deterministic: the same
// calls produce the same samples on every run, so the generated WAVs never change by accident.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sfxgen {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// Interleaved float samples in [-1, 1]; one channel for effects, two for music.
struct Sound {
  int channels = 1;
  std::vector<float> samples;

  std::size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Our own generator: the standard distributions are not specified bit for bit, so two standard
// libraries would give two different sets of files.
class Rng {
 public:
  explicit Rng(std::uint64_t seed);
  std::uint32_t Next();
  double Unit();     // [0, 1)
  double Bipolar();  // [-1, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }

 private:
  std::uint64_t _state;
};

// A phase accumulator in cycles; Advance returns the phase before the step.
struct Phase {
  double value = 0.0;
  double increment = 0.0;

  double Advance(double hz) {
    increment = hz / kSampleRate;
    const double current = value;
    value += increment;
    value -= static_cast<double>(static_cast<long long>(value));
    return current;
  }
};

// Oscillators take a phase in cycles [0, 1). Saw and pulse take the per-sample increment too, to
// round off their edges (poly-BLEP) so high notes do not alias into a buzz.
double Sine(double phase);
double Triangle(double phase);
double Saw(double phase, double increment);
// Zero-mean pulse; duty is the fraction of the cycle spent high, 0.5 is a square.
double Pulse(double phase, double increment, double duty);

// Pitch helpers: MIDI note numbers, fractional for slides and vibrato.
double MidiToHz(double midi);
// "c4", "f#5", "bb3" -> MIDI number (c4 = 60); -1 for anything else.
int ParseNoteName(std::string_view name);

// Attack, decay, sustain, release in seconds (sustain is a level). The gate is how long the key
// is held; the level is exactly 0 from gate + release on, so a note never ends in a step.
struct Adsr {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 0.7;
  double release = 0.05;

  double Level(double t, double gate) const;
  double Length(double gate) const { return gate + release; }
};

// Exponential decay that reaches exactly zero at `length` (a short tail is faded out), for struck
// sounds whose decay time is the natural parameter.
double Decay(double t, double timeConstant, double length);

// One-pole smoothing filter; the high-pass variant removes DC from finished effects.
class OnePole {
 public:
  void SetLowpass(double cutoffHz);
  double Lowpass(double x);
  double Highpass(double x) { return x - Lowpass(x); }

 private:
  double _coefficient = 1.0;
  double _state = 0.0;
};

// Second-order filter with the usual audio recipes; the cutoff may change every sample.
class Biquad {
 public:
  enum class Kind { Lowpass, Highpass, Bandpass };

  void Set(Kind kind, double frequencyHz, double q);
  double Process(double x);

 private:
  double _b0 = 1.0, _b1 = 0.0, _b2 = 0.0, _a1 = 0.0, _a2 = 0.0;
  double _z1 = 0.0, _z2 = 0.0;
};

// Stereo ping-pong echo with a darkening feedback path.
class Echo {
 public:
  Echo(double delaySeconds, double feedback, double dampingHz);
  // Feeds one stereo frame in and returns the echoes only (no dry signal).
  void Process(double inLeft, double inRight, double& outLeft, double& outRight);

 private:
  std::vector<double> _left, _right;
  std::size_t _index = 0;
  double _feedback;
  OnePole _dampLeft, _dampRight;
};

// Small room: parallel damped combs into series all-passes, slightly different per channel so the
// tail is wide.
class Reverb {
 public:
  explicit Reverb(double roomSize = 0.8, double dampingHz = 5000.0);
  void Process(double in, double& outLeft, double& outRight);

 private:
  struct Comb {
    std::vector<double> line;
    std::size_t index = 0;
    OnePole damp;
  };
  struct AllPass {
    std::vector<double> line;
    std::size_t index = 0;
  };
  static double Run(Comb& comb, double in, double feedback);
  static double Run(AllPass& pass, double in);

  Comb _combs[2][4];
  AllPass _passes[2][2];
  double _feedback;
};

// Peak of the absolute sample value.
float Peak(const Sound& sound);
// Scales the sound so that its peak is `target` (silence is left alone).
void Normalise(Sound& sound, float target);
// Linear fades over the first and last `seconds` of every channel.
void FadeEdges(Sound& sound, double fadeInSeconds, double fadeOutSeconds);

}  // namespace sfxgen
