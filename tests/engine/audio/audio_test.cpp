#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
