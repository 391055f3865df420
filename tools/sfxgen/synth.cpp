// Oscillators, envelopes, filters and effects for the sound generator.
#include "synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sfxgen {

namespace {

// Scrambles the seed so that neighbouring seeds (one per note) start far apart.
std::uint64_t Mix64(std::uint64_t z) {
  // Without this addition seed 0 would stay 0 through the steps below. Each step is reversible, so
  // two different seeds never give the same state.
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Rng::Rng(std::uint64_t seed) : _state(Mix64(seed)) {}

std::uint32_t Rng::Next() {
  // 64-bit LCG with an xorshift-rotate output, as in PCG.
  const std::uint64_t old = _state;
  _state = old * 6364136223846793005ull + 1442695040888963407ull;
  // The output comes from the state before the step, and its top five bits choose a rotation of 0
  // to 31.
  const auto shifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<std::uint32_t>(old >> 59u);
  // The mask turns a left shift of 32 into 0 when rotation is 0; shifting a 32-bit value by 32 is
  // undefined.
  return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

double Rng::Unit() {
  // Keeps the high 24 bits, so the largest result is 16777215/16777216 and 1.0 cannot occur.
  return (Next() >> 8) * (1.0 / 16777216.0);
}

double Rng::Bipolar() {
  return 2.0 * Unit() - 1.0;
}

namespace {

// Smooths the step of a naive waveform that sits at phase 0 (poly-BLEP residual).
double Blep(double t, double dt) {
  // A zero increment means no smoothing, and would otherwise divide by zero below.
  if (dt <= 0.0) return 0.0;
  // Just after the step the correction runs from -1 to 0 within one sample; just before it, the
  // other branch runs from 0 to 1. A saw at phase 0 becomes -1 + 1 = 0, the middle of its jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double Wrap(double phase) {
  // Flooring also wraps negative phases upwards: -0.25 becomes 0.75.
  return phase - std::floor(phase);
}

}  // namespace

double Sine(double phase) {
  return std::sin(kTwoPi * phase);
}

double Triangle(double phase) {
  const double p = Wrap(phase);
  return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
}

double Saw(double phase, double increment) {
  const double p = Wrap(phase);
  return 2.0 * p - 1.0 - Blep(p, increment);
}

double Pulse(double phase, double increment, double duty) {
  // Keeps both a high and a low part in every cycle.
  duty = std::clamp(duty, 0.02, 0.98);
  const double p = Wrap(phase);
  double v = p < duty ? 1.0 : -1.0;
  v += Blep(p, increment);
  // Shifts the phase so the falling edge sits at 0, where Blep expects a step: with duty 0.25, p =
  // 0.25 wraps to 0.
  v -= Blep(Wrap(p + 1.0 - duty), increment);
  // Remove the DC a lopsided duty cycle carries.
  return v - (2.0 * duty - 1.0);
}

double MidiToHz(double midi) {
  // Note 69 is 440 Hz and 12 notes double it, so 81 gives 880 Hz.
  return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

int ParseNoteName(std::string_view name) {
  if (name.size() < 2) return -1;
  static constexpr int kPitchClass[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  if (letter < 'a' || letter > 'g') return -1;
  int pitch = kPitchClass[letter - 'a'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++pitch;
    ++i;
  } else if (name[i] == 'b' && name.size() > 2) {
    // A second 'b' is a flat only when something follows it: "bb3" is B flat, while "b3" never
    // gets here.
    --pitch;
    ++i;
  }
  // An accidental without an octave, such as "c#", ends here.
  if (i >= name.size()) return -1;
  int octave = 0;
  for (; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    octave = octave * 10 + (name[i] - '0');
    // Checked per digit, so a long run of digits cannot overflow.
    if (octave > 9) return -1;
  }
  // "bb3" gives 12 * 4 + 10 = 58. "cb4" has pitch -1 and gives 59, just below c4.
  return 12 * (octave + 1) + pitch;
}

double Adsr::Level(double t, double gate) const {
  // The level while the key is down. The release reuses it at the gate time, so a note let go
  // during its attack fades from the level it had reached.
  const auto held = [this](double time) {
    // With a zero attack this is never true for times from 0 on, so nothing divides by zero.
    if (time < attack) return time / attack;
    if (decay <= 0.0) return sustain;
    const double u = (time - attack) / decay;
    if (u >= 1.0) return sustain;
    // Falls quickly, then eases in: with sustain 0.7, halfway through the decay is 0.7 + 0.3 *
    // 0.25 = 0.775.
    return sustain + (1.0 - sustain) * (1.0 - u) * (1.0 - u);
  };
  // With a zero release, this returns before the division by `release` below.
  if (t < 0.0 || t >= gate + release) return 0.0;
  if (t < gate) return held(t);
  const double u = (t - gate) / release;
  if (u >= 1.0) return 0.0;
  return held(gate) * (1.0 - u) * (1.0 - u);
}

double Decay(double t, double timeConstant, double length) {
  if (t < 0.0 || t >= length) return 0.0;
  double level = std::exp(-t / timeConstant);
  // The last tenth is also scaled linearly to zero: for a length of 1 s, the factor at 0.95 s is
  // 0.5.
  const double taper = 0.1 * length;
  if (t > length - taper) level *= (length - t) / taper;
  return level;
}

void OnePole::SetLowpass(double cutoffHz) {
  _coefficient = 1.0 - std::exp(-kTwoPi * cutoffHz / kSampleRate);
}

double OnePole::Lowpass(double x) {
  // Each call advances the state, and Highpass goes through here too, so calling both for one
  // sample would step the filter twice.
  _state += _coefficient * (x - _state);
  return _state;
}

// Replaces the coefficients but keeps the delay state, so the cutoff can move during a sound
// without restarting the filter.
void Biquad::Set(Kind kind, double frequencyHz, double q) {
  // The ceiling is 19845 Hz, below half the sample rate.
  const double f = std::clamp(frequencyHz, 10.0, 0.45 * kSampleRate);
  const double w0 = kTwoPi * f / kSampleRate;
  const double c = std::cos(w0);
  const double alpha = std::sin(w0) / (2.0 * std::max(q, 0.05));
  double b0 = 0.0, b1 = 0.0, b2 = 0.0;
  switch (kind) {
    case Kind::Lowpass:
      b0 = b2 = (1.0 - c) / 2.0;
      b1 = 1.0 - c;
      break;
    case Kind::Highpass:
      b0 = b2 = (1.0 + c) / 2.0;
      b1 = -(1.0 + c);
      break;
    case Kind::Bandpass:
      b0 = alpha;
      b1 = 0.0;
      b2 = -alpha;
      break;
  }
  // Dividing everything by a0 here spares Process that division on every sample.
  const double a0 = 1.0 + alpha;
  _b0 = b0 / a0;
  _b1 = b1 / a0;
  _b2 = b2 / a0;
  _a1 = -2.0 * c / a0;
  _a2 = (1.0 - alpha) / a0;
}

double Biquad::Process(double x) {
  const double y = _b0 * x + _z1;
  // Must run before `_z2` is updated, since it needs the previous value.
  _z1 = _b1 * x - _a1 * y + _z2;
  _z2 = _b2 * x - _a2 * y;
  return y;
}

// `_left` is declared before `_right`, so its size is ready to copy. The delay rounds to whole
// frames, 0.25 s being 11025, and is at least 1 so the modulo in Process never divides by zero.
Echo::Echo(double delaySeconds, double feedback, double dampingHz)
    : _left(std::max<std::size_t>(1, static_cast<std::size_t>(delaySeconds * kSampleRate + 0.5))),
      _right(_left.size()),
      _feedback(feedback) {
  _dampLeft.SetLowpass(dampingHz);
  _dampRight.SetLowpass(dampingHz);
}

void Echo::Process(double inLeft, double inRight, double& outLeft, double& outRight) {
  // Both outputs are read before their slots are overwritten; they hold what went in one full
  // delay ago.
  outLeft = _left[_index];
  outRight = _right[_index];
  // Each echo crosses to the other side, so repeats bounce between the speakers.
  _left[_index] = inLeft + _feedback * _dampLeft.Lowpass(outRight);
  _right[_index] = inRight + _feedback * _dampRight.Lowpass(outLeft);
  _index = (_index + 1) % _left.size();
}

// The default room of 0.8 gives a feedback of 0.84. It must stay below 1, or the combs would never
// die away.
Reverb::Reverb(double roomSize, double dampingHz) : _feedback(0.6 + 0.3 * roomSize) {
  // Unequal lengths keep the repeats of the four combs from landing together.
  static constexpr std::size_t kCombLengths[4] = {1117, 1229, 1327, 1433};
  static constexpr std::size_t kPassLengths[2] = {347, 131};
  for (int side = 0; side < 2; ++side) {
    // The right side's combs are 29 samples longer and its all-passes 14, so the first comb has
    // 1117 on the left and 1146 on the right.
    const std::size_t spread = side == 0 ? 0 : 29;
    for (int i = 0; i < 4; ++i) {
      _combs[side][i].line.assign(kCombLengths[i] + spread, 0.0);
      _combs[side][i].damp.SetLowpass(dampingHz);
    }
    for (int i = 0; i < 2; ++i) _passes[side][i].line.assign(kPassLengths[i] + spread / 2, 0.0);
  }
}

double Reverb::Run(Comb& comb, double in, double feedback) {
  const double out = comb.line[comb.index];
  comb.line[comb.index] = in + feedback * comb.damp.Lowpass(out);
  comb.index = (comb.index + 1) % comb.line.size();
  return out;
}

double Reverb::Run(AllPass& pass, double in) {
  constexpr double kGain = 0.5;
  const double delayed = pass.line[pass.index];
  // The same gain with opposite signs here and in the stored value smears echoes in time while
  // passing all frequencies equally loudly.
  const double out = delayed - kGain * in;
  pass.line[pass.index] = in + kGain * out;
  pass.index = (pass.index + 1) % pass.line.size();
  return out;
}

void Reverb::Process(double in, double& outLeft, double& outRight) {
  double out[2];
  for (int side = 0; side < 2; ++side) {
    double sum = 0.0;
    for (auto& comb : _combs[side]) sum += Run(comb, in, _feedback);
    // Averages the four combs, which all receive the same input.
    sum *= 0.25;
    for (auto& pass : _passes[side]) sum = Run(pass, sum);
    out[side] = sum;
  }
  outLeft = out[0];
  outRight = out[1];
}

float Peak(const Sound& sound) {
  float peak = 0.0f;
  // std::max keeps `peak` when compared with NaN, so NaN samples do not count.
  for (const float s : sound.samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

void Normalise(Sound& sound, float target) {
  const float peak = Peak(sound);
  if (peak <= 0.0f) return;
  const float gain = target / peak;
  for (float& s : sound.samples) s *= gain;
}

void FadeEdges(Sound& sound, double fadeInSeconds, double fadeOutSeconds) {
  const std::size_t frames = sound.Frames();
  const auto fadeIn = std::min(frames, static_cast<std::size_t>(fadeInSeconds * kSampleRate));
  const auto fadeOut = std::min(frames, static_cast<std::size_t>(fadeOutSeconds * kSampleRate));
  for (std::size_t f = 0; f < frames; ++f) {
    double gain = 1.0;
    // Where the fades overlap, the smaller gain wins. A fade-out of 4 frames over 10 gives frames
    // 6 to 9 gains of 0.75, 0.5, 0.25 and 0.
    if (f < fadeIn) gain = std::min(gain, static_cast<double>(f) / fadeIn);
    // The last frame lands on exactly zero.
    if (fadeOut > 0 && f + fadeOut >= frames)
      gain = std::min(gain, static_cast<double>(frames - 1 - f) / fadeOut);
    for (int c = 0; c < sound.channels; ++c) sound.samples[f * sound.channels + c] *= gain;
  }
}

}  // namespace sfxgen
