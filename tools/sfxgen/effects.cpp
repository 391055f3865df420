// The one-shot effects: short, mono, normalised, starting and ending on silence.
#include <algorithm>
#include <cmath>
#include <vector>

#include "sounds.h"

namespace sfxgen {

namespace {

std::vector<double> Buffer(double seconds) {
  return std::vector<double>(static_cast<std::size_t>(seconds * kSampleRate + 0.5), 0.0);
}

double TimeOf(std::size_t n) {
  return static_cast<double>(n) / kSampleRate;
}

double Ramp(double t, double seconds) {
  return std::clamp(t / seconds, 0.0, 1.0);
}

// DC out, level set, edges faded so the mixer never starts or stops on a step.
Sound Finish(const std::vector<double>& mono, float peak) {
  Sound sound;
  sound.channels = 1;
  sound.samples.resize(mono.size());
  OnePole dcBlock;
  dcBlock.SetLowpass(20.0);
  for (std::size_t n = 0; n < mono.size(); ++n)
    sound.samples[n] = static_cast<float>(dcBlock.Highpass(mono[n]));
  Normalise(sound, peak);
  FadeEdges(sound, 0.0005, 0.006);
  return sound;
}

// A struck metal body: inharmonic partials, each a slightly detuned pair so it shimmers.
struct Partial {
  double ratio;
  double level;
  double decay;
};

double Ring(const std::vector<Partial>& partials, std::vector<Phase>& phases, double baseHz,
            double t, double length, double detune) {
  double sum = 0.0;
  for (std::size_t i = 0; i < partials.size(); ++i) {
    const Partial& p = partials[i];
    const double hz = baseHz * p.ratio;
    const double a = Sine(phases[2 * i].Advance(hz * (1.0 - detune)));
    const double b = Sine(phases[2 * i + 1].Advance(hz * (1.0 + detune)));
    sum += 0.5 * (a + b) * p.level * Decay(t, p.decay, length);
  }
  return sum;
}

// Peak levels: effects that fire in quick bursts (clicks, coins) sit lower than the big hits.
constexpr float kLoud = 0.89f;  // -1 dBFS
constexpr float kSoft = 0.6f;

}  // namespace

Sound ButtonClick() {
  constexpr double kLength = 0.06;
  std::vector<double> out = Buffer(kLength);
  Rng rng(11);
  Phase tone, body;
  OnePole air;
  air.SetLowpass(3000.0);
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = TimeOf(n);
    const double pitch = 1500.0 + 1100.0 * std::exp(-t / 0.004);
    const double tick = Sine(tone.Advance(pitch)) * Decay(t, 0.009, kLength);
    const double knock = 0.35 * Sine(body.Advance(720.0)) * Decay(t, 0.014, kLength);
    const double snap = 0.5 * air.Highpass(rng.Bipolar()) * Decay(t, 0.0015, kLength);
    out[n] = (tick + knock + snap) * Ramp(t, 0.0004);
  }
  return Finish(out, kSoft);
}

Sound MissionComplete() {
  constexpr double kLength = 0.86;
  std::vector<double> out = Buffer(kLength);
  struct Voice {
    double start, gate, midi, level;
    Phase pulse, sub;
  };
  // C major climbing to a held chord, then a quick sparkle over the top.
  std::vector<Voice> voices = {
      {0.00, 0.07, 72, 0.8, {}, {}}, {0.07, 0.07, 76, 0.8, {}, {}},  {0.14, 0.07, 79, 0.8, {}, {}},
      {0.21, 0.45, 84, 1.0, {}, {}}, {0.21, 0.45, 79, 0.45, {}, {}}, {0.21, 0.45, 88, 0.35, {}, {}},
  };
  const Adsr brass{0.004, 0.08, 0.7, 0.18};
  struct Spark {
    double start, midi;
    Phase phase;
  };
  std::vector<Spark> sparks;
  const double sparkNotes[] = {91, 96, 100, 103, 108, 103};
  for (int i = 0; i < 6; ++i) sparks.push_back({0.30 + 0.045 * i, sparkNotes[i], {}});

  Biquad tone;
  tone.Set(Biquad::Kind::Lowpass, 7000.0, 0.7);
  Echo echo(0.11, 0.3, 5000.0);
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = TimeOf(n);
    double sum = 0.0;
    for (Voice& v : voices) {
      const double local = t - v.start;
      const double env = brass.Level(local, v.gate);
      if (env <= 0.0) continue;
      // The pulse opens up as the note sounds, which reads as brass; vibrato only on long notes.
      const double duty = 0.125 + 0.3 * Ramp(local, 0.12);
      const double vibrato = 0.2 * Ramp(local - 0.12, 0.1) * Sine(6.0 * local);
      const double hz = MidiToHz(v.midi + vibrato);
      const double p = v.pulse.Advance(hz);
      const double s = Pulse(p, v.pulse.increment, duty) + 0.5 * Triangle(v.sub.Advance(hz / 2));
      sum += s * env * v.level;
    }
    for (Spark& s : sparks)
      sum += 0.18 * Triangle(s.phase.Advance(MidiToHz(s.midi))) * Decay(t - s.start, 0.03, 0.12) *
             Ramp(t - s.start, 0.001);
    const double dry = tone.Process(sum);
    double echoLeft = 0.0, echoRight = 0.0;
    echo.Process(dry, dry, echoLeft, echoRight);
    out[n] = dry + 0.25 * (echoLeft + echoRight) * 0.5;
  }
  return Finish(out, kLoud);
}

Sound MissionClaim() {
  constexpr double kLength = 0.25;
  std::vector<double> out = Buffer(kLength);
  // The classic two-step coin: a short low note and a ringing fifth-and-a-half above it.
  struct Strike {
    double start, gate, midi;
    Adsr envelope;
    Phase body, clinkA, clinkB;
  };
  // The first note stops as the second sounds; only the second one rings.
  std::vector<Strike> strikes = {{0.0, 0.045, 83, {0.001, 0.05, 0.5, 0.008}, {}, {}, {}},
                                 {0.05, 0.05, 88, {0.001, 0.05, 0.5, 0.14}, {}, {}, {}}};
  OnePole soften;
  soften.SetLowpass(9000.0);
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = TimeOf(n);
    double sum = 0.0;
    for (Strike& s : strikes) {
      const double local = t - s.start;
      if (local < 0.0) continue;
      const double hz = MidiToHz(s.midi);
      const double p = s.body.Advance(hz);
      sum += 0.6 * Pulse(p, s.body.increment, 0.5) * s.envelope.Level(local, s.gate);
      // High inharmonic partials on the strike make it metal rather than a beep.
      sum += 0.5 * Sine(s.clinkA.Advance(hz * 2.76)) * Decay(local, 0.02, 0.15) +
             0.3 * Sine(s.clinkB.Advance(hz * 5.4)) * Decay(local, 0.01, 0.08);
    }
    out[n] = soften.Lowpass(sum);
  }
  return Finish(out, kSoft);
}

Sound CollectGear() {
  constexpr double kLength = 0.32;
  std::vector<double> out = Buffer(kLength);
  Rng rng(23);
  const std::vector<Partial> ping = {{1.0, 1.0, 0.16},
                                     {1.506, 0.55, 0.11},
                                     {2.213, 0.45, 0.075},
                                     {2.93, 0.3, 0.05},
                                     {4.07, 0.18, 0.03}};
  std::vector<Phase> phases(ping.size() * 2);
  OnePole strikeFilter;
  strikeFilter.SetLowpass(5000.0);
  struct Grain {
    double start, hz, level;
    Phase phase;
  };
  // A rising run of E major pentatonic sparkles after the ping.
  const double grainNotes[] = {88, 90, 92, 95, 97, 100, 102};
  std::vector<Grain> grains;
  for (int i = 0; i < 7; ++i)
    grains.push_back({0.045 + 0.03 * i + rng.Range(-0.006, 0.006),
                      MidiToHz(grainNotes[i]),
                      0.22 - 0.02 * i,
                      {}});
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = TimeOf(n);
    double sum = Ring(ping, phases, 1320.0, t, kLength, 0.005);
    sum += 0.4 * strikeFilter.Highpass(rng.Bipolar()) * Decay(t, 0.0015, 0.02);
    for (Grain& g : grains) {
      const double local = t - g.start;
      if (local < 0.0) continue;
      sum += g.level * Sine(g.phase.Advance(g.hz)) * Decay(local, 0.02, 0.1) * Ramp(local, 0.001);
    }
    out[n] = sum * Ramp(t, 0.0003);
  }
  return Finish(out, kLoud);
}

Sound CoalInBucket() {
  constexpr double kLength = 0.45;
  std::vector<double> out = Buffer(kLength);
  Rng rng(37);
  Phase thud, knockLow, knockHigh;
  // Pebbles: tiny band-passed noise bursts, each with its own colour.
  struct Pebble {
    double start, decay, level;
    Biquad filter;
  };
  std::vector<Pebble> pebbles;
  const double pebbleTimes[] = {0.0, 0.012, 0.03, 0.045, 0.07, 0.09, 0.115, 0.14};
  double pebbleLevel = 0.5;
  for (const double when : pebbleTimes) {
    Pebble p{when + rng.Range(0.0, 0.005), rng.Range(0.006, 0.012), pebbleLevel, {}};
    p.filter.Set(Biquad::Kind::Bandpass, rng.Range(900.0, 3200.0), 4.0);
    pebbles.push_back(p);
    pebbleLevel *= 0.8;
  }
  Biquad flame1, flame2, crackle;
  crackle.Set(Biquad::Kind::Bandpass, 3000.0, 2.0);
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = TimeOf(n);
    // The lump lands: a falling low thud and the bucket's hollow knock.
    const double thudHz = 50.0 + 150.0 * std::exp(-t / 0.05);
    double sum = 0.9 * Sine(thud.Advance(thudHz)) * Decay(t, 0.06, kLength) * Ramp(t, 0.001);
    sum += 0.35 * Sine(knockLow.Advance(380.0)) * Decay(t, 0.018, 0.15);
    sum += 0.15 * Sine(knockHigh.Advance(1150.0)) * Decay(t, 0.01, 0.1);
    const double noise = rng.Bipolar();
    for (Pebble& p : pebbles) {
      const double local = t - p.start;
      if (local < 0.0 || local > 0.08) continue;
      sum += p.level * 3.0 * p.filter.Process(noise) * Decay(local, p.decay, 0.08);
    }
    // Then the fire catches: a swell of low noise that brightens as it grows.
    const double rise = Ramp(t - 0.02, 0.11);
    const double flameEnv =
        rise * rise * (3.0 - 2.0 * rise) * (t < 0.13 ? 1.0 : Decay(t - 0.13, 0.1, kLength - 0.13));
    const double cutoff = 180.0 + 1400.0 * flameEnv;
    flame1.Set(Biquad::Kind::Lowpass, cutoff, 0.9);
    flame2.Set(Biquad::Kind::Lowpass, cutoff * 1.2, 0.7);
    sum += 0.9 * flame2.Process(flame1.Process(rng.Bipolar())) * flameEnv;
    // A few sparks pop in the flame.
    const double pop = (t > 0.08 && rng.Unit() < 40.0 / kSampleRate) ? rng.Range(0.5, 1.0) : 0.0;
    sum += 4.0 * crackle.Process(pop) * flameEnv;
    out[n] = sum;
  }
  return Finish(out, kLoud);
}

Sound HitTrain() {
  constexpr double kLength = 0.55;
  std::vector<double> out = Buffer(kLength);
  Rng rng(41);
  const std::vector<Partial> plate = {
      {1.0, 1.0, 0.4},
      {1.47, 0.8, 0.3},
      {2.09, 0.7, 0.26},
      {2.56, 0.55, 0.2},
      {3.24, 0.5, 0.16},
      {4.13, 0.4, 0.12},
      {5.4, 0.3, 0.08},
      {6.9, 0.2, 0.06},
      // The high, quickly dying modes are what make it iron rather than a bell.
      {8.6, 0.25, 0.09},
      {11.2, 0.2, 0.07},
      {13.9, 0.15, 0.05},
      {17.3, 0.1, 0.035}};
  std::vector<Phase> phases(plate.size() * 2);
  Phase thump;
  Biquad impact;
  impact.Set(Biquad::Kind::Bandpass, 2200.0, 0.8);
  OnePole tame;
  tame.SetLowpass(9000.0);
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = TimeOf(n);
    // Struck metal starts a touch sharp and settles.
    const double glide = 1.0 + 0.03 * std::exp(-t / 0.015);
    double sum = 0.6 * Ring(plate, phases, 196.0 * glide, t, kLength, 0.004);
    sum += 1.2 * impact.Process(rng.Bipolar()) * Decay(t, 0.005, 0.05);
    sum += 0.8 * Sine(thump.Advance(85.0)) * Decay(t, 0.07, 0.45);
    out[n] = tame.Lowpass(std::tanh(1.6 * sum)) * Ramp(t, 0.0005);
  }
  return Finish(out, kLoud);
}

Sound HitEnemy() {
  constexpr double kLength = 0.2;
  std::vector<double> out = Buffer(kLength);
  Rng rng(53);
  Phase body;
  Biquad slap, smack;
  smack.Set(Biquad::Kind::Bandpass, 1200.0, 1.2);
  OnePole crackFilter;
  crackFilter.SetLowpass(4000.0);
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = TimeOf(n);
    const double hz = 70.0 + 200.0 * std::exp(-t / 0.012);
    double sum = 0.8 * Sine(body.Advance(hz)) * Decay(t, 0.05, kLength);
    // The slap's brightness closes fast; that is what makes it a thwack and not a hiss.
    slap.Set(Biquad::Kind::Lowpass, 500.0 + 6000.0 * std::exp(-t / 0.012), 0.7);
    const double noise = rng.Bipolar();
    sum += 1.1 * slap.Process(noise) * Decay(t, 0.03, kLength);
    sum += 0.8 * smack.Process(noise) * Decay(t, 0.015, 0.1);
    sum += 0.3 * crackFilter.Highpass(noise) * Decay(t, 0.002, 0.02);
    out[n] = std::tanh(2.0 * sum) * Ramp(t, 0.0005);
  }
  return Finish(out, kLoud);
}

Sound Whoosh() {
  constexpr double kLength = 0.32;
  std::vector<double> out = Buffer(kLength);
  Rng rng(67);
  Biquad band, band2, air;
  OnePole body;
  body.SetLowpass(200.0);
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = TimeOf(n);
    const double u = t / kLength;
    // The swing peaks a third of the way in and trails off, pitch following loudness.
    const double bell = std::sin(kPi * std::pow(u, 0.75));
    const double level = std::pow(std::sin(kPi * std::pow(u, 0.7)), 2.0);
    const double centre = 350.0 * std::pow(8.0, bell);
    // Two band-passes in a row: a narrow enough band that the sweep is heard as a pitch.
    band.Set(Biquad::Kind::Bandpass, centre, 2.2);
    band2.Set(Biquad::Kind::Bandpass, centre, 2.2);
    air.Set(Biquad::Kind::Bandpass, centre * 2.1, 3.0);
    const double noise = rng.Bipolar();
    const double sum = 2.0 * band2.Process(band.Process(noise)) + 0.3 * air.Process(noise) +
                       0.15 * body.Lowpass(noise);
    out[n] = sum * level;
  }
  return Finish(out, kLoud);
}

}  // namespace sfxgen
