#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tools/sfxgen/ogg.h"

using namespace engine;

namespace {

std::shared_ptr<AudioClip> Tone(float seconds, float level = 0.5f) {
  std::vector<float> s(static_cast<std::size_t>(seconds * AudioClip::kRate) * 2, level);
  return AudioClip::FromSamples("tone", std::move(s));
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() { audio = rt.AddSystem(std::make_unique<AudioSystem>(false)); }
  AudioSource* Source() { return CreateObject("S")->AddComponent<AudioSource>(); }
  float Peak(int frames) {
    std::vector<float> out(frames * 2);
    audio->Mix(out.data(), frames);
    float p = 0.f;
    for (float v : out) p = std::max(p, std::fabs(v));
    return p;
  }
  Runtime rt{{.headless = true}};
  AudioSystem* audio;
};

TEST_F(AudioTest, DecibelsMapToGain) {
  struct Case {
    float dB, gain;
  } cases[] = {{0.f, 1.f}, {-6.0206f, 0.5f}, {-20.f, 0.1f}, {-80.f, 0.f}, {-108.7f, 0.f}};
  for (auto c : cases) {
    AudioMixerGroup g{"G", "P", c.dB};
    EXPECT_NEAR(g.Gain(), c.gain, 1e-4) << c.dB;
  }
}

TEST_F(AudioTest, GroupsFollowTheirParameterAndANewSourceInAMutedGroupIsSilent) {
  AudioMixer& m = audio->Mixer();
  ASSERT_TRUE(m.SetFloat("SFXControllerVolume", -80.f));
  EXPECT_TRUE(m.SetFloat("BGMControllerVolume", -6.0206f));
  EXPECT_FALSE(m.SetFloat("NoSuchParameter", 0.f));
  AudioSource* sfx = Source();
  sfx->outputAudioMixerGroup = m.FindGroup("SFX");
  sfx->PlayOneShot(Tone(0.5f));
  EXPECT_FLOAT_EQ(Peak(256), 0.f);
  EXPECT_TRUE(sfx->IsPlaying());

  sfx->Stop();
  AudioSource* music = Source();
  music->outputAudioMixerGroup = m.FindGroup("BGM");
  music->clip = Tone(0.5f, 0.8f);
  music->Play();
  EXPECT_NEAR(Peak(256), 0.4f, 1e-3);
}

TEST_F(AudioTest, ClipsEndOnTheSilentDeviceByRealTimeEvenWhenPaused) {
  AudioSource* s = Source();
  s->clip = Tone(0.5f);
  s->Play();
  s->PlayOneShot(Tone(1.0f));
  Time::SetTimeScale(0.f);  // audio ignores the game's pause
  rt.RunSeconds(0.6);
  EXPECT_TRUE(s->IsPlaying());  // the one-shot still sounds
  rt.RunSeconds(0.5);
  EXPECT_FALSE(s->IsPlaying());

  AudioSource* looped = Source();
  looped->clip = Tone(0.2f);
  looped->loop = true;
  looped->Play();
  rt.RunSeconds(1.0);
  EXPECT_TRUE(looped->IsPlaying());
  looped->pitch = 2.f;
  looped->loop = false;
  looped->Play();
  rt.RunSeconds(0.15);  // double speed: a 0.2 s clip lasts 0.1 s
  EXPECT_FALSE(looped->IsPlaying());
}

// --- streamed music ---------------------------------------------------------------------------

// Two unrelated tones with a slow swell, so any frame out of place shows.
sfxgen::Sound Fixture(int channels, std::size_t frames) {
  sfxgen::Sound sound;
  sound.channels = channels;
  for (std::size_t f = 0; f < frames; ++f) {
    const double swell = 0.3 + 0.2 * static_cast<double>(f) / static_cast<double>(frames);
    for (int c = 0; c < channels; ++c)
      sound.samples.push_back(static_cast<float>(
          swell * std::sin(2.0 * M_PI * (261.0 + 97.0 * c) * static_cast<double>(f) / 44100.0)));
  }
  return sound;
}

struct Encoded {
  std::vector<std::uint8_t> bytes;
  std::vector<float> stereo;  // every frame, decoded in one pass and made stereo
};

Encoded Encode(int channels, std::size_t frames, std::size_t loopStart) {
  Encoded e;
  std::string error;
  sfxgen::VorbisTags tags;
  tags.comments.push_back({"LOOPSTART", std::to_string(loopStart)});
  e.bytes = sfxgen::EncodeOggVorbis(Fixture(channels, frames), 0.3f, tags, 1, error);
  sfxgen::Sound decoded;
  EXPECT_TRUE(sfxgen::DecodeOggVorbis(e.bytes, decoded, error)) << error;
  for (std::size_t f = 0; f < decoded.Frames(); ++f) {
    e.stereo.push_back(decoded.samples[f * channels]);
    e.stereo.push_back(decoded.samples[f * channels + channels - 1]);
  }
  return e;
}

class StreamTest : public AudioTest {
 protected:
  std::shared_ptr<AudioClip> Clip(const Encoded& e) {
    std::string error;
    auto clip = AudioClip::FromVorbis("fixture.ogg", e.bytes, error);
    EXPECT_TRUE(clip) << error;
    return clip;
  }
  // Feeds and mixes `frames` frames in uneven pieces, as a run of frames of the game would.
  std::vector<float> Play(std::size_t frames) {
    static constexpr int kPieces[] = {735, 4096, 17, 1500, 2048, 1};
    std::vector<float> out(frames * 2);
    for (std::size_t at = 0, k = 0; at < frames; ++k) {
      const int n = static_cast<int>(std::min<std::size_t>(kPieces[k % 6], frames - at));
      audio->Feed();
      audio->Mix(out.data() + at * 2, n);
      at += static_cast<std::size_t>(n);
    }
    return out;
  }
};

// The streamed loop must be the decoded file played through and then, from the loop start to
// the end, over and over: nothing dropped, doubled or shifted where the ring or the file wraps.
TEST_F(StreamTest, LoopWrapsToItsStartExactlyAsALinearDecodeWrappedByHand) {
  struct Case {
    int channels;
    std::size_t frames, loopStart;
  };
  for (const Case c : {Case{2, 30000, 0}, Case{2, 30000, 11025}, Case{1, 20000, 7}}) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, loop from " << c.loopStart);
    const Encoded e = Encode(c.channels, c.frames, c.loopStart);
    ASSERT_EQ(e.stereo.size(), c.frames * 2);
    AudioSource* s = Source();
    s->clip = Clip(e);
    ASSERT_TRUE(s->clip && s->clip->Streamed());
    EXPECT_EQ(s->clip->Frames(), c.frames);
    s->loop = true;
    s->Play();
    const std::size_t total = c.frames + 3 * (c.frames - c.loopStart) + 100;
    const std::vector<float> heard = Play(total);
    std::size_t mismatches = 0, first = total;
    for (std::size_t f = 0; f < total; ++f) {
      const std::size_t src =
          f < c.frames ? f : c.loopStart + (f - c.frames) % (c.frames - c.loopStart);
      for (int ch = 0; ch < 2; ++ch)
        if (heard[f * 2 + ch] != e.stereo[src * 2 + ch]) {
          ++mismatches;
          first = std::min(first, f);
        }
    }
    EXPECT_EQ(mismatches, 0u) << "first at frame " << first;
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time() * AudioClip::kRate,
                static_cast<float>(c.loopStart + (total - c.frames) % (c.frames - c.loopStart)),
                1.f);
    EXPECT_EQ(audio->Underruns(), 0u);
    s->Stop();
  }
}

TEST_F(StreamTest, ANonLoopingStreamPlaysEveryFrameOnceThenStops) {
  const Encoded e = Encode(2, 20000, 0);
  AudioSource* s = Source();
  s->clip = Clip(e);
  s->Play();
  const std::vector<float> heard = Play(26000);
  EXPECT_TRUE(std::equal(e.stereo.begin(), e.stereo.end(), heard.begin()));
  EXPECT_TRUE(std::all_of(heard.begin() + 40000, heard.end(), [](float v) { return v == 0.f; }));
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(audio->Underruns(), 0u);

  // Played again, it starts from the top.
  s->Play();
  const std::vector<float> again = Play(1000);
  EXPECT_TRUE(std::equal(again.begin(), again.end(), e.stereo.begin()));
}

// The ring is only read while mixing: with nothing decoded yet the mix is silent and counted, and
// no sound is skipped — the stream goes on from where it was once it is fed.
TEST_F(StreamTest, AStarvedMixIsSilentAndCountedAndLosesNothing) {
  const Encoded e = Encode(2, 20000, 0);
  AudioSource* s = Source();
  s->clip = Clip(e);
  s->Play();
  std::vector<float> out(512 * 2, 1.f);
  audio->Mix(out.data(), 512);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.f; }));
  EXPECT_EQ(audio->Underruns(), 1u);
  EXPECT_TRUE(s->IsPlaying());
  const std::vector<float> heard = Play(2000);
  EXPECT_TRUE(std::equal(heard.begin(), heard.end(), e.stereo.begin()));
  EXPECT_EQ(audio->Underruns(), 1u);
}

// Headless, the silent device moves music along by the clock and decodes nothing; should it ever
// be mixed, it carries on from the frame the clock reached.
TEST_F(StreamTest, TheSilentDeviceMovesAStreamWithoutDecodingAndMixingPicksItUp) {
  const Encoded e = Encode(2, 30000, 11025);
  AudioSource* s = Source();
  s->clip = Clip(e);
  s->loop = true;
  s->Play();
  rt.RunSeconds(1.0);  // 44100 frames: through the end once and round from the loop start
  ASSERT_TRUE(s->IsPlaying());
  const auto at = static_cast<std::size_t>(std::lround(s->Time() * AudioClip::kRate));
  EXPECT_GE(at, 11025u);
  EXPECT_LT(at, 30000u);
  const std::vector<float> heard = Play(1000);
  EXPECT_TRUE(std::equal(heard.begin(), heard.end(), e.stereo.begin() + at * 2));

  s->loop = false;
  rt.RunSeconds(1.0);
  EXPECT_FALSE(s->IsPlaying());
}

// A broken music file is a warning and silence; the game goes on.
TEST_F(StreamTest, MissingOrDamagedMusicWarnsAndPlaysSilence) {
  std::vector<std::string> warnings;
  const int listener = AddLogListener([&](const LogEntry& entry) {
    if (entry.level == LogLevel::Warning) warnings.emplace_back(entry.message);
  });
  SetLogEchoEnabled(false);
  const auto dir = std::filesystem::temp_directory_path() / "stoker_audio_stream_test";
  std::filesystem::create_directories(dir);
  const Encoded e = Encode(2, 20000, 0);
  auto write = [&](const char* name, std::vector<std::uint8_t> bytes) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return (dir / name).string();
  };
  std::vector<std::uint8_t> garbage(5000, 0x5A);
  std::vector<std::uint8_t> headerOnly(e.bytes.begin(), e.bytes.begin() + 200);

  for (const std::string& path : {(dir / "missing.ogg").string(), write("garbage.ogg", garbage),
                                  write("cut.ogg", headerOnly)}) {
    SCOPED_TRACE(path);
    warnings.clear();
    EXPECT_EQ(audio->LoadClip(path), nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(path), std::string::npos) << warnings[0];
  }

  // Sound pages spoiled in the middle: the decoder skips them, the track still ends, and nothing
  // wild comes out.
  std::vector<std::uint8_t> spoiled = Encode(2, 200000, 0).bytes;
  for (std::size_t i = spoiled.size() / 2; i < spoiled.size() * 6 / 10; ++i) spoiled[i] ^= 0xA5;
  AudioSource* s = Source();
  s->clip = audio->LoadClip(write("spoiled.ogg", spoiled));
  ASSERT_TRUE(s->clip);
  s->Play();
  const std::vector<float> heard = Play(200000);
  EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](float v) { return std::isfinite(v); }));
  EXPECT_FALSE(s->IsPlaying());

  RemoveLogListener(listener);
  SetLogEchoEnabled(true);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Plays nothing: counts what it was given and lets the test drain it as a sound card would.
struct FakeDevice final : AudioDevice {
  std::vector<float>* heard;
  int queued = 0;
  explicit FakeDevice(std::vector<float>* h) : heard(h) {}
  int QueuedFrames() const override { return queued; }
  void Queue(const float* stereo, int frames) override {
    heard->insert(heard->end(), stereo, stereo + frames * 2);
    queued += frames;
  }
};

}  // namespace

// The mixer tops the device's queue up to its target each frame, with exactly what it mixes.
TEST(AudioDeviceFeed, TheQueueIsToppedUpWithTheMixAndNeverOverfilled) {
  Runtime rt{{.headless = true}};
  std::vector<float> heard;
  auto device = std::make_unique<FakeDevice>(&heard);
  FakeDevice* fake = device.get();
  auto* audio = rt.AddSystem(std::make_unique<AudioSystem>(std::move(device)));
  ASSERT_TRUE(audio->HasDevice());
  AudioSource* s = CreateObject("S")->AddComponent<AudioSource>();
  s->clip = Tone(1.f, 0.25f);
  s->Play();

  rt.Frame();
  const std::size_t first = heard.size() / 2;
  EXPECT_GT(first, 0u);
  EXPECT_EQ(fake->queued, static_cast<int>(first));
  EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](float v) { return v == 0.25f; }));

  rt.Frame();  // nothing played since: nothing more is queued
  EXPECT_EQ(heard.size() / 2, first);

  fake->queued -= 1000;  // the card played 1000 frames
  rt.Frame();
  EXPECT_EQ(heard.size() / 2, first + 1000);
  EXPECT_EQ(fake->queued, static_cast<int>(first));
}

// A mixer asked for a device takes the one the backend's opener gives, once the first frame is
// done; with no opener, or an opener with nothing to give, it keeps the silent device.
TEST(AudioDeviceFeed, TheDeviceComesFromTheRuntimesOpenerAfterTheFirstFrame) {
  struct Case {
    const char* name;
    bool opener;
    bool gives;
  };
  for (const Case c : {Case{"no opener", false, false}, Case{"opener fails", true, false},
                       Case{"opener gives a device", true, true}}) {
    SCOPED_TRACE(c.name);
    Runtime rt{{.headless = true}};
    std::vector<float> heard;
    int asked = 0;
    if (c.opener)
      rt.Service<AudioDeviceOpener>().open = [&](int rate) -> std::unique_ptr<AudioDevice> {
        ++asked;
        EXPECT_EQ(rate, AudioClip::kRate);
        if (!c.gives) return nullptr;
        return std::make_unique<FakeDevice>(&heard);
      };
    auto* audio = rt.AddSystem(std::make_unique<AudioSystem>(true));
    AudioSource* s = CreateObject("S")->AddComponent<AudioSource>();
    s->clip = Tone(1.f, 0.25f);
    s->Play();
    rt.Frame();
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(audio->HasDevice());
    for (int i = 0; i < 3; ++i) rt.Frame();
    EXPECT_EQ(asked, c.opener ? 1 : 0);
    EXPECT_EQ(audio->HasDevice(), c.gives);
    // What started before the device came is heard on it, still playing.
    EXPECT_EQ(heard.empty(), !c.gives);
    EXPECT_TRUE(s->IsPlaying());
  }
}
