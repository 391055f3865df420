/*
 * Checks that the button click raised by the game controller reaches the audio system only while
 * an audio controller object exists. The fixture builds a temporary asset folder holding one
 * generated sound, points the global asset root at it, and registers the sound as the click
 * effect. The test then counts active voices before the click, after it, and once the controller
 * is gone.
 */
#include "game/audio/audio_controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/asset_path.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/app.h"
#include "game/frame/game_controller.h"

namespace {

// A tenth of a second of 16-bit mono silence.
void WriteWav(const std::filesystem::path& file) {
  // 4410 samples at 44100 per second last 0.1 s and take 8820 bytes.
  const std::uint32_t rate = 44100, samples = 4410, bytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
  // for the data header make 36, so 8856 here.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  std::string silence(bytes, '\0');
  out.write(silence.data(), bytes);
}

class AudioControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetLogEchoLevel(engine::LogLevel::Error);
    std::string pattern = (std::filesystem::temp_directory_path() / "stoker-audio-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable string.
    folder_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(folder_ / "audio");
    WriteWav(folder_ / "audio" / "click.wav");
    engine::SetGeneratedAssetRoot(folder_);
    engine::SetUrlOpener([](const std::string&) { return true; });
    audio_ = rt.AddSystem(std::make_unique<engine::AudioSystem>(false));
    asset_.SoundEffectDictionary.Set(game::SoundEffectType::ButtonClick,
                                     {"click.wav", 1.f, {}, "SoundEffects"});
  }
  void TearDown() override {
    // The asset root and the URL opener are set through free functions, not on the fixture, so
    // they are reset here.
    engine::SetGeneratedAssetRoot({});
    engine::SetUrlOpener({});
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  std::filesystem::path folder_;
  engine::Runtime rt{{.headless = true}};
  engine::AudioSystem* audio_ = nullptr;
  game::AudioAsset asset_;
};

TEST_F(AudioControllerTest, RateGameClicksThroughTheAudioControllerWhileItLives) {
  auto* gc = engine::CreateObject("Game Controller")->AddComponent<game::GameController>();
  engine::GameObject* audioObject = engine::CreateObject("Audio Controller");
  audioObject->AddComponent<game::AudioController>(&asset_);
  rt.RunFrames(2);  // past the short hush after the scene loads
  ASSERT_EQ(audio_->ActiveVoices(), 0u);
  gc->RateGame();
  EXPECT_EQ(audio_->ActiveVoices(), 1u);

  // Half a second outlasts the 0.1 s clip, so the final zero can't be spoiled by the first click.
  rt.RunSeconds(0.5);  // the click has ended
  engine::Destroy(audioObject);
  rt.Frame();
  gc->RateGame();  // no controller, no sound, and nothing left pointing at the old one
  EXPECT_EQ(audio_->ActiveVoices(), 0u);
}

}  // namespace
