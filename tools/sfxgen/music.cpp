// The two music tracks: a small sequencer over note text, a handful of chip/folk instruments and a
// loop-aware mix. Each track is rendered once with a long tail; the tail (note releases, echoes
// and reverb running past the last bar) is then laid back over the first bars, which is exactly
// what is heard when the loop comes round, so the last frame runs on into the first.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sounds.h"

namespace sfxgen {

namespace {

constexpr double kTailSeconds = 4.0;

struct Song {
  double bpm;
  int bars;
  double swing;  // how far, in beats, the off-beat eighth is played late
  int beatsPerBar = 4;

  double Beats() const { return static_cast<double>(bars) * beatsPerBar; }
  double SecondsPerBeat() const { return 60.0 / bpm; }
  std::size_t Frames(int repeats = 1) const {
    return static_cast<std::size_t>(
        std::llround(repeats * Beats() * SecondsPerBeat() * kSampleRate));
  }
  // Swing stretches the first half of every beat and squeezes the second.
  double Seconds(double beat) const {
    const double whole = std::floor(beat);
    const double f = beat - whole;
    const double late = 0.5 + swing;
    const double warped = f < 0.5 ? f / 0.5 * late : late + (f - 0.5) / 0.5 * (1.0 - late);
    return (whole + warped) * SecondsPerBeat();
  }
  std::size_t Frame(double beat) const {
    return static_cast<std::size_t>(std::llround(Seconds(beat) * kSampleRate));
  }
  double Span(double beat, double beats) const { return Seconds(beat + beats) - Seconds(beat); }
  // Shortens a gate so the note has died away by the loop point. The loop is seamless either
  // way, but a file whose first frame is near silence also starts cleanly from cold.
  double GateBeforeEnd(double beat, double gate, double release) const {
    return std::max(0.0, std::min(gate, Seconds(Beats()) - Seconds(beat) - release));
  }
};

struct Note {
  double beat;
  double beats;
  int midi;
};

struct Chord {
  double beat;
  double beats;
  int root;  // pitch class, c = 0
  std::vector<int> intervals;
};

std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) tokens.push_back(text.substr(i, j - i));
    i = j;
  }
  return tokens;
}

// Walks "name:length" tokens; '|' marks a bar line and must fall on one, and the line must fill
// the song exactly, so a miscounted bar stops the build instead of shifting everything after it.
template <typename OnToken>
void WalkLine(std::string_view text, double unitBeats, const Song& song, OnToken onToken) {
  double beat = 0.0;
  for (const std::string_view token : Tokens(text)) {
    if (token == "|") {
      const double bar = beat / song.beatsPerBar;
      if (std::fabs(bar - std::round(bar)) > 1e-9)
        throw std::invalid_argument("bar line at beat " + std::to_string(beat) + " in \"" +
                                    std::string(text.substr(0, 40)) + "...\"");
      continue;
    }
    const std::size_t colon = token.find(':');
    int units = 0;
    if (colon == std::string_view::npos ||
        std::from_chars(token.data() + colon + 1, token.data() + token.size(), units).ec !=
            std::errc{} ||
        units <= 0)
      throw std::invalid_argument("bad token \"" + std::string(token) + "\"");
    const double beats = units * unitBeats;
    onToken(token.substr(0, colon), beat, beats);
    beat += beats;
  }
  if (std::fabs(beat - song.Beats()) > 1e-9)
    throw std::invalid_argument("line lasts " + std::to_string(beat) + " beats, the song " +
                                std::to_string(song.Beats()));
}

std::vector<Note> ParseNotes(std::string_view text, double unitBeats, const Song& song) {
  std::vector<Note> notes;
  WalkLine(text, unitBeats, song, [&](std::string_view name, double beat, double beats) {
    if (name == "r") return;
    const int midi = ParseNoteName(name);
    if (midi < 0) throw std::invalid_argument("bad note \"" + std::string(name) + "\"");
    notes.push_back({beat, beats, midi});
  });
  return notes;
}

std::vector<Chord> ParseChords(std::string_view text, const Song& song) {
  std::vector<Chord> chords;
  WalkLine(text, 1.0, song, [&](std::string_view name, double beat, double beats) {
    // Root as a note name in octave 0, then the quality.
    std::size_t rootLength = name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1;
    const int root = ParseNoteName(std::string(name.substr(0, rootLength)) + "0");
    const std::string_view quality = name.substr(rootLength);
    std::vector<int> intervals;
    if (quality.empty())
      intervals = {0, 4, 7};
    else if (quality == "m")
      intervals = {0, 3, 7};
    else if (quality == "7")
      intervals = {0, 4, 7, 10};
    else if (quality == "m7")
      intervals = {0, 3, 7, 10};
    if (root < 0 || intervals.empty())
      throw std::invalid_argument("bad chord \"" + std::string(name) + "\"");
    chords.push_back({beat, beats, root % 12, intervals});
  });
  return chords;
}

const Chord& ChordAt(const std::vector<Chord>& chords, double beat) {
  for (const Chord& c : chords)
    if (beat >= c.beat - 1e-9 && beat < c.beat + c.beats - 1e-9) return c;
  return chords.back();
}

// The chord's tones placed in the octave starting at `low`, lowest first.
std::vector<int> Voicing(const Chord& chord, int low) {
  std::vector<int> notes;
  for (const int interval : chord.intervals) {
    int n = low + ((chord.root + interval - low) % 12 + 12) % 12;
    notes.push_back(n);
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

int RootIn(const Chord& chord, int low) {
  return low + ((chord.root - low) % 12 + 12) % 12;
}

// ---- Instruments: each renders one note, dry and mono, from its own start. ----

std::vector<double> Samples(double seconds) {
  return std::vector<double>(static_cast<std::size_t>(seconds * kSampleRate) + 1, 0.0);
}

double TimeOf(std::size_t n) {
  return static_cast<double>(n) / kSampleRate;
}

double Ramp(double t, double seconds) {
  return std::clamp(t / seconds, 0.0, 1.0);
}

struct LeadVoice {
  double pulseMix = 0.6;
  double triangleMix = 0.5;
  double duty = 0.3;
  double dutyDepth = 0.1;
  double dutyRate = 0.8;
  double vibratoDepth = 0.15;  // semitones
  double vibratoRate = 5.5;
  double vibratoDelay = 0.18;
  double cutoff = 4500.0;
  double detuneCents = 0.0;
  Adsr envelope{0.006, 0.12, 0.65, 0.09};
};

std::vector<double> Lead(const LeadVoice& voice, int midi, double gate) {
  std::vector<double> out = Samples(voice.envelope.Length(gate));
  Phase phase;
  Biquad tone;
  tone.Set(Biquad::Kind::Lowpass, voice.cutoff, 0.7);
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = TimeOf(n);
    const double vibrato =
        voice.vibratoDepth * Ramp(t - voice.vibratoDelay, 0.15) * Sine(voice.vibratoRate * t);
    // A quick scoop up into each note, as a whistler or a fiddler plays it.
    const double scoop = -0.3 * std::exp(-t / 0.012);
    const double hz = MidiToHz(midi + vibrato + scoop + voice.detuneCents / 100.0);
    const double p = phase.Advance(hz);
    const double duty = voice.duty + voice.dutyDepth * Sine(voice.dutyRate * t);
    const double s =
        voice.pulseMix * Pulse(p, phase.increment, duty) + voice.triangleMix * Triangle(p);
    out[n] = tone.Process(s) * voice.envelope.Level(t, gate);
  }
  return out;
}

std::vector<double> Bass(int midi, double gate) {
  const Adsr envelope{0.003, 0.12, 0.55, 0.05};
  std::vector<double> out = Samples(envelope.Length(gate));
  Phase phase;
  Biquad tone;
  tone.Set(Biquad::Kind::Lowpass, 900.0, 0.8);
  const double hz = MidiToHz(midi);
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = TimeOf(n);
    const double p = phase.Advance(hz);
    const double s = 0.8 * Triangle(p) + 0.3 * Pulse(p, phase.increment, 0.5);
    out[n] = tone.Process(s) * envelope.Level(t, gate);
  }
  return out;
}

// The off-beat "chick": a fast downward strum of bright saws with a closing filter.
std::vector<double> Chop(const std::vector<int>& notes, double gate) {
  const Adsr envelope{0.002, 0.08, 0.15, 0.04};
  constexpr double kStrum = 0.006;
  std::vector<double> out = Samples(envelope.Length(gate) + kStrum * notes.size());
  std::vector<Phase> phases(notes.size());
  Biquad tone;
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = TimeOf(n);
    double s = 0.0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      const double local = t - kStrum * i;
      if (local < 0.0) continue;
      const double p = phases[i].Advance(MidiToHz(notes[i]));
      s += Saw(p, phases[i].increment) * envelope.Level(local, gate);
    }
    tone.Set(Biquad::Kind::Lowpass, 800.0 + 2500.0 * std::exp(-t / 0.03), 0.9);
    out[n] = tone.Process(s);
  }
  return out;
}

constexpr double kArpRelease = 0.04;

std::vector<double> Arp(int midi, double gate, double duty) {
  const Adsr envelope{0.002, 0.07, 0.2, kArpRelease};
  std::vector<double> out = Samples(envelope.Length(gate));
  Phase phase;
  Biquad tone;
  tone.Set(Biquad::Kind::Lowpass, 5000.0, 0.7);
  const double hz = MidiToHz(midi);
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double p = phase.Advance(hz);
    out[n] = tone.Process(Pulse(p, phase.increment, duty)) * envelope.Level(TimeOf(n), gate);
  }
  return out;
}

// Each hit draws its noise from a seed of its own, so a hit sounds the same however many times
// and in whatever order the song is rendered.
std::uint64_t Seed(std::uint64_t track, double beat, int voice) {
  return (track << 40) ^ (static_cast<std::uint64_t>(std::llround(beat * 48.0)) << 8) ^
         static_cast<std::uint64_t>(voice);
}

std::vector<double> Kick(std::uint64_t seed) {
  Rng rng(seed);
  constexpr double kLength = 0.35;
  std::vector<double> out = Samples(kLength);
  Phase phase;
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = TimeOf(n);
    const double hz = 50.0 + 110.0 * std::exp(-t / 0.03);
    const double body = Sine(phase.Advance(hz)) * Decay(t, 0.12, kLength);
    const double click = 0.3 * rng.Bipolar() * Decay(t, 0.001, 0.006);
    out[n] = (body + click) * Ramp(t, 0.0005);
  }
  return out;
}

// `brush` trades the drum's tone for a soft hiss, for the gentler track.
std::vector<double> Snare(std::uint64_t seed, bool brush) {
  Rng rng(seed);
  constexpr double kLength = 0.22;
  std::vector<double> out = Samples(kLength);
  Phase phase;
  Biquad rattle;
  rattle.Set(brush ? Biquad::Kind::Highpass : Biquad::Kind::Bandpass, brush ? 2500.0 : 1800.0, 0.9);
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = TimeOf(n);
    const double noise = rattle.Process(rng.Bipolar()) * Decay(t, brush ? 0.07 : 0.06, kLength);
    const double tone = brush ? 0.0 : 0.4 * Sine(phase.Advance(190.0)) * Decay(t, 0.04, 0.15);
    out[n] = (noise + tone) * Ramp(t, brush ? 0.004 : 0.0005);
  }
  return out;
}

// One puff of the engine: a breath of band-passed noise; accents are louder and brighter.
std::vector<double> Chuff(std::uint64_t seed, double accent, double length) {
  Rng rng(seed);
  std::vector<double> out = Samples(length);
  Biquad steam;
  steam.Set(Biquad::Kind::Bandpass, 1100.0 + 900.0 * accent, 0.6);
  OnePole hiss;
  hiss.SetLowpass(6000.0);
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = TimeOf(n);
    const double s = hiss.Lowpass(steam.Process(rng.Bipolar()));
    out[n] = s * Ramp(t, 0.004) * Decay(t, 0.02 + 0.02 * accent, length);
  }
  return out;
}

// A three-chime steam whistle that bends up to pitch as the steam builds.
std::vector<double> Whistle(std::uint64_t seed, const std::vector<int>& notes, double gate) {
  Rng rng(seed);
  const Adsr envelope{0.04, 0.1, 0.85, 0.12};
  std::vector<double> out = Samples(envelope.Length(gate));
  std::vector<Phase> phases(notes.size());
  std::vector<Biquad> breath(notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i)
    breath[i].Set(Biquad::Kind::Bandpass, MidiToHz(notes[i]), 12.0);
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = TimeOf(n);
    const double bend = -1.5 * std::exp(-t / 0.03) + 0.05 * Sine(5.3 * t);
    const double noise = rng.Bipolar();
    double s = 0.0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      s += Sine(phases[i].Advance(MidiToHz(notes[i] + bend)));
      s += 1.5 * breath[i].Process(noise);
    }
    out[n] = s * envelope.Level(t, gate) / notes.size();
  }
  return out;
}

// ---- Mixing ----

struct Space {
  double echoBeats;
  double echoFeedback;
  double echoReturn;
  double reverbRoom;
  double reverbReturn;
};

// The loop played `repeats` times in a row into one long buffer with room for the tail after it.
// Every note is rendered once and placed in each repeat.
class Stage {
 public:
  Stage(const Song& song, int repeats)
      : _song(song),
        _repeats(repeats),
        _left(Length()),
        _right(Length()),
        _echo(Length()),
        _reverb(Length()) {}

  // Constant-power pan, -1 left to 1 right; the sends feed the echo and the reverb.
  void Play(const std::vector<double>& mono, double beat, double gain, double pan, double echoSend,
            double reverbSend) {
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    const double l = std::cos(angle) * gain;
    const double r = std::sin(angle) * gain;
    for (int repeat = 0; repeat < _repeats; ++repeat) {
      const std::size_t start = _song.Frame(beat + repeat * _song.Beats());
      const std::size_t end = std::min(_left.size(), start + mono.size());
      for (std::size_t f = start; f < end; ++f) {
        const double s = mono[f - start];
        _left[f] += s * l;
        _right[f] += s * r;
        _echo[f] += s * gain * echoSend;
        _reverb[f] += s * gain * reverbSend;
      }
    }
  }

  Sound Finish(const Space& space);

 private:
  std::size_t Length() const {
    return _song.Frames(_repeats) + static_cast<std::size_t>(kTailSeconds * kSampleRate);
  }

  const Song& _song;
  int _repeats;
  std::vector<double> _left, _right, _echo, _reverb;
};

Sound Stage::Finish(const Space& space) {
  Echo echo(space.echoBeats * _song.SecondsPerBeat(), space.echoFeedback, 3500.0);
  Reverb reverb(space.reverbRoom, 4500.0);
  for (std::size_t f = 0; f < _left.size(); ++f) {
    double echoLeft = 0.0, echoRight = 0.0, roomLeft = 0.0, roomRight = 0.0;
    echo.Process(_echo[f], 0.0, echoLeft, echoRight);
    reverb.Process(_reverb[f] + 0.3 * (echoLeft + echoRight), roomLeft, roomRight);
    _left[f] += space.echoReturn * echoLeft + space.reverbReturn * roomLeft;
    _right[f] += space.echoReturn * echoRight + space.reverbReturn * roomRight;
  }

  // Lay the tail over the start: this is the loop coming round.
  const std::size_t frames = _song.Frames(_repeats);
  for (std::size_t f = frames; f < _left.size(); ++f) {
    _left[f - frames] += _left[f];
    _right[f - frames] += _right[f];
  }

  // Removing the mean keeps the loop seamless, which a running DC filter would not.
  double sumLeft = 0.0, sumRight = 0.0, peak = 0.0;
  for (std::size_t f = 0; f < frames; ++f) {
    sumLeft += _left[f];
    sumRight += _right[f];
  }
  const double meanLeft = sumLeft / frames, meanRight = sumRight / frames;
  for (std::size_t f = 0; f < frames; ++f) {
    _left[f] -= meanLeft;
    _right[f] -= meanRight;
    peak = std::max({peak, std::fabs(_left[f]), std::fabs(_right[f])});
  }

  // Round off the loudest peaks (kick on melody) so the whole track can sit louder.
  constexpr double kDrive = 1.3;
  const double norm = std::tanh(kDrive);
  Sound sound;
  sound.channels = 2;
  sound.samples.resize(frames * 2);
  for (std::size_t f = 0; f < frames; ++f) {
    sound.samples[2 * f] = static_cast<float>(std::tanh(kDrive * _left[f] / peak) / norm);
    sound.samples[2 * f + 1] = static_cast<float>(std::tanh(kDrive * _right[f] / peak) / norm);
  }
  Normalise(sound, 0.89f);
  return sound;
}

}  // namespace

// "Morning Line": G major at an easy, lightly swung 126 bpm. Boom-chick bass, brushed snare and
// chords on the back beat, the engine puffing on the off-beats, a whistle before the turnaround.
Sound Music1(int repeats) {
  const Song song{126.0, 16, 0.06};
  constexpr std::uint64_t kTrack = 1;

  const char* melody =
      "d5:2 b4:1 d5:1 g5:2 d5:2 | e5:1 d5:1 b4:1 a4:1 g4:2 b4:2 | c5:2 e5:1 g5:1 e5:2 c5:2 | "
      "d5:3 b4:1 g4:4 | b4:2 e5:1 g5:1 b5:2 g5:2 | a5:1 g5:1 e5:1 c5:1 e5:2 g5:2 | "
      "f#5:2 e5:1 d5:1 a4:2 f#5:2 | a5:3 f#5:1 d5:2 c5:2 | b4:2 d5:1 g5:1 b5:2 a5:1 g5:1 | "
      "a5:1 g5:1 f#5:1 e5:1 d5:4 | e5:1 f#5:1 g5:2 e5:2 c5:2 | c#5:2 e5:1 a5:1 g5:2 e5:2 | "
      "d5:2 g5:2 b4:2 d5:2 | c5:1 b4:1 a4:1 f#4:1 a4:2 d5:2 | g4:2 b4:1 d5:1 g5:4 | "
      "r:4 d5:1 c5:1 b4:1 c5:1 |";
  const char* chords =
      "G:4 | G:4 | C:4 | G:4 | Em:4 | C:4 | D:4 | D7:4 | "
      "G:4 | G:4 | C:4 | A7:4 | G:4 | D:4 | G:4 | D7:4 |";
  const char* bass =
      "g2:2 d3:2 | g2:2 d3:1 b2:1 | c3:2 g2:2 | g2:2 d3:2 | e2:2 b2:2 | c3:2 g2:2 | d3:2 a2:2 | "
      "d3:1 c3:1 a2:1 f#2:1 | g2:2 d3:2 | g2:2 b2:1 d3:1 | c3:2 g2:2 | a2:2 e2:1 c#3:1 | "
      "g2:2 d3:2 | d3:2 a2:1 f#2:1 | g2:2 b2:1 g2:1 | d3:1 c3:1 b2:1 a2:1 |";

  const std::vector<Chord> harmony = ParseChords(chords, song);
  Stage stage(song, repeats);

  const LeadVoice lead;
  for (const Note& n : ParseNotes(melody, 0.5, song))
    stage.Play(
        Lead(lead, n.midi,
             song.GateBeforeEnd(n.beat, 0.88 * song.Span(n.beat, n.beats), lead.envelope.release)),
        n.beat, 0.32, 0.0, 0.28, 0.18);

  // The bass plays short, so the chords' chick has room on the back beat.
  for (const Note& n : ParseNotes(bass, 1.0, song))
    stage.Play(Bass(n.midi, std::min(0.7, 0.8 * n.beats) * song.SecondsPerBeat()), n.beat, 0.36,
               0.0, 0.0, 0.05);

  for (int beat = 0; beat < song.Beats(); ++beat) {
    const Chord& chord = ChordAt(harmony, beat);
    const int inBar = beat % song.beatsPerBar;
    if (inBar == 0 || inBar == 2)
      stage.Play(Kick(Seed(kTrack, beat, 0)), beat, 0.4, 0.0, 0.0, 0.02);
    if (inBar == 1 || inBar == 3) {
      stage.Play(Chop(Voicing(chord, 55), 0.12), beat, 0.13, -0.5, 0.0, 0.15);
      stage.Play(Snare(Seed(kTrack, beat, 1), true), beat, 0.16, 0.15, 0.0, 0.12);
    }
    // Two puffs a beat, the second the strong one: chuff-CHUFF.
    stage.Play(Chuff(Seed(kTrack, beat, 2), 0.3, 0.1), beat, 0.10, 0.05, 0.0, 0.05);
    stage.Play(Chuff(Seed(kTrack, beat + 0.5, 2), 1.0, 0.14), beat + 0.5, 0.16, 0.05, 0.0, 0.05);

    // A rolling arpeggio of the chord under the tune, from the second phrase on, for lift.
    if (beat >= 32) {
      const std::vector<int> tones = Voicing(chord, 64);
      static constexpr int kPattern[4] = {0, 1, 2, 1};
      for (int half = 0; half < 2; ++half) {
        const int index = kPattern[(2 * beat + half) % 4] % static_cast<int>(tones.size());
        stage.Play(Arp(tones[index], 0.16, 0.125), beat + 0.5 * half, 0.06, 0.6, 0.3, 0.1);
      }
    }
  }

  // Toot, toooot over the rest before the turnaround.
  const std::vector<int> chime = {74, 78, 81};
  stage.Play(Whistle(Seed(kTrack, 60.0, 3), chime, 0.3), 60.0, 0.2, 0.25, 0.1, 0.5);
  stage.Play(Whistle(Seed(kTrack, 60.9, 3), chime, 0.55), 60.9, 0.2, 0.25, 0.1, 0.5);

  return stage.Finish({0.75, 0.35, 0.35, 0.75, 0.22});
}

// "Full Steam": D major reel at a straight 150 bpm. Four on the floor, octave-jumping bass,
// sixteenth-note puffing, a doubled lead and a running arpeggio throughout.
Sound Music2(int repeats) {
  const Song song{150.0, 16, 0.0};
  constexpr std::uint64_t kTrack = 2;

  const char* melody =
      "a4:2 d5:2 f#5:2 a5:2 f#5:2 d5:2 f#5:2 a5:2 | b5:2 a5:2 f#5:2 d5:2 e5:4 f#5:4 | "
      "g5:2 f#5:2 e5:2 d5:2 b4:2 d5:2 g5:4 | a5:3 g5:1 f#5:2 e5:2 c#5:2 e5:2 a4:4 | "
      "d5:2 f#5:2 a5:2 d6:2 c#6:2 a5:2 f#5:2 a5:2 | b5:4 f#5:2 d5:2 b4:4 d5:4 | "
      "g5:2 b5:2 g5:2 e5:2 a5:2 c#6:2 a5:2 e5:2 | d6:6 a5:2 f#5:4 d5:4 | "
      "b4:2 d5:2 g5:2 b5:2 a5:1 b5:1 a5:2 g5:4 | e5:2 g5:2 b5:2 g5:2 d5:4 b4:4 | "
      "a4:2 d5:2 f#5:2 a5:2 d6:4 a5:4 | f#5:1 g5:1 a5:2 f#5:2 d5:2 f#5:4 e5:4 | "
      "d5:2 e5:2 g5:2 b5:2 d6:4 b5:4 | c#6:2 b5:2 a5:2 g5:2 e5:4 c#5:4 | "
      "d5:2 f#5:2 b5:4 g5:2 b5:2 d6:4 | c#6:2 a5:2 g5:2 e5:2 c#5:2 e5:2 g5:1 f#5:1 e5:1 c#5:1 |";
  const char* chords =
      "D:4 | D:4 | G:4 | A:4 | D:4 | Bm:4 | G:2 A:2 | D:4 | "
      "G:4 | G:4 | D:4 | D:4 | G:4 | A:4 | Bm:2 G:2 | A7:4 |";

  const std::vector<Chord> harmony = ParseChords(chords, song);
  Stage stage(song, repeats);

  LeadVoice lead;
  lead.pulseMix = 0.7;
  lead.triangleMix = 0.3;
  lead.duty = 0.45;
  lead.dutyDepth = 0.05;
  lead.vibratoRate = 6.5;
  lead.vibratoDelay = 0.12;
  lead.cutoff = 5500.0;
  lead.envelope = {0.004, 0.09, 0.6, 0.07};
  LeadVoice twin = lead;
  twin.duty = 0.2;
  twin.detuneCents = 8.0;
  for (const Note& n : ParseNotes(melody, 0.25, song)) {
    const double gate =
        song.GateBeforeEnd(n.beat, 0.85 * song.Span(n.beat, n.beats), lead.envelope.release);
    stage.Play(Lead(lead, n.midi, gate), n.beat, 0.26, -0.2, 0.22, 0.15);
    stage.Play(Lead(twin, n.midi, gate), n.beat, 0.14, 0.45, 0.1, 0.15);
  }

  for (int beat = 0; beat < song.Beats(); ++beat) {
    const Chord& chord = ChordAt(harmony, beat);
    const int inBar = beat % song.beatsPerBar;
    // Root, root, fifth, root, each answered by its octave on the off-beat.
    const int root = RootIn(chord, 38);
    const int note = inBar == 2 ? root + 7 : root;
    stage.Play(Bass(note, 0.4 * song.SecondsPerBeat()), beat, 0.36, 0.0, 0.0, 0.04);
    stage.Play(Bass(note + 12, 0.3 * song.SecondsPerBeat()), beat + 0.5, 0.27, 0.0, 0.0, 0.04);

    stage.Play(Kick(Seed(kTrack, beat, 0)), beat, 0.42, 0.0, 0.0, 0.02);
    if (inBar == 1 || inBar == 3)
      stage.Play(Snare(Seed(kTrack, beat, 1), false), beat, 0.22, 0.2, 0.0, 0.15);
    stage.Play(Chop(Voicing(chord, 57), 0.08), beat + 0.5, 0.1, -0.5, 0.0, 0.12);

    // Sixteenth puffs, the off-beat one strongest: ch-a-CHUFF-a.
    static constexpr double kAccent[4] = {0.35, 0.1, 1.0, 0.1};
    for (int q = 0; q < 4; ++q) {
      const double at = beat + 0.25 * q;
      stage.Play(Chuff(Seed(kTrack, at, 2), kAccent[q], 0.08), at, 0.06 + 0.08 * kAccent[q], 0.05,
                 0.0, 0.04);
    }

    // Up and down the chord with its octave on top.
    std::vector<int> tones = Voicing(chord, 62);
    tones.push_back(tones.front() + 12);
    static constexpr int kPattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int q = 0; q < 4; ++q) {
      const int tone = tones[kPattern[(beat * 4 + q) % 8]];
      const double at = beat + 0.25 * q;
      stage.Play(Arp(tone, song.GateBeforeEnd(at, 0.08, kArpRelease), 0.25), at, 0.055, 0.6, 0.25,
                 0.08);
    }
  }

  return stage.Finish({0.75, 0.3, 0.28, 0.65, 0.18});
}

}  // namespace sfxgen
