#pragma once
// The services the continue and game-over screens talk to, on a headless runtime with a
// 1280 x 720 canvas: a save in a fresh folder, the game services, analytics (read back to
// count what the world did), audio with a real click clip (a click is a voice), the registry
// with a run on screen, and a bare world director whose run-end decisions are counted.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/asset_path.h"
#include "engine/core/log.h"
#include "engine/platform/background_writer.h"
#include "engine/platform/files.h"
#include "engine/time/time.h"
#include "game/audio/audio_controller.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/scenes/screens.h"
#include "game/services/analytics_controller.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_screen.h"
#include "game/world/world_controller.h"
#include "game/world/world_screens.h"
#include "tests/game/frame/temp_folder.h"
#include "tests/game/ui/widget_fixture.h"

namespace game::test {

// A tenth of a second of 16-bit mono silence.
inline void WriteClickWav(const std::filesystem::path& file) {
  const std::uint32_t rate = 44100, samples = 4410, bytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  std::string silence(bytes, '\0');
  out.write(silence.data(), bytes);
}

class EndScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetLogEchoLevel(engine::LogLevel::Error);
    ASSERT_TRUE(engine::SetDataFolder(folder_.path()));
    std::filesystem::create_directories(folder_ / "audio");
    WriteClickWav(folder_ / "audio" / "click.wav");
    engine::SetGeneratedAssetRoot(folder_.path());
    audio_ = f.runtime.AddSystem(std::make_unique<engine::AudioSystem>(false));
    asset_.SoundEffectDictionary.Set(SoundEffectType::ButtonClick,
                                     {"click.wav", 1.f, {}, "SoundEffects"});

    save_ = engine::CreateObject("Save")->AddComponent<SaveGameController>();
    gc_ = engine::CreateObject("Game")->AddComponent<GameController>();
    engine::CreateObject("Analytics")->AddComponent<AnalyticsController>();
    audioController_ = engine::CreateObject("Audio")->AddComponent<AudioController>(&asset_);
    ui_ = engine::CreateObject("UI")->AddComponent<UIController>();
    world_ = engine::CreateObject("World")->AddComponent<WorldController>();
    WorldScreens::Get().runNeedsDecision = [this] { ++decisions_; };

    context_ = {f.canvasObject, ui_, {}};
    // Plain stand-ins for the screens the end screens lead to.
    for (UIController::UIType type : {UIController::UIType::Game, UIController::UIType::MainMenu})
      ui_->RegisterScreen(
          f.canvasObject->CreateChild(UITypeName(type))->AddComponent<UIScreen>(type));
    f.runtime.RunFrames(2);  // past the hush after the scene loads
    ui_->PushUI(UIController::UIType::Game);
  }
  void TearDown() override {
    engine::BackgroundWriter::FlushAll();
    engine::SetGeneratedAssetRoot({});
  }

  // Frames of real time at the fixture's 1/60 s clock.
  void RunSeconds(double seconds) { f.runtime.RunSeconds(seconds); }
  // One frame that takes `seconds` of real time.
  void LongFrame(double seconds) {
    auto* clock = dynamic_cast<engine::ManualClock*>(&f.runtime.GetClock());
    ASSERT_NE(clock, nullptr);
    clock->Advance(seconds - 1.0 / 60.0);
    f.runtime.Frame();
  }
  // Waits for the clicks so far to end, so that the next ones can be counted.
  void Quiet() {
    while (audio_->ActiveVoices() > 0) f.runtime.Frame();
  }
  int Clicks() const { return static_cast<int>(audio_->ActiveVoices()); }

  // How often the analytics log holds the event `name`.
  int Events(const std::string& name) {
    engine::BackgroundWriter::FlushAll();
    std::ifstream in(folder_ / "Analytics.log");
    int n = 0;
    for (std::string line; std::getline(in, line);)
      n += line.find("\"name\":\"" + name + "\"") != std::string::npos ? 1 : 0;
    return n;
  }

  UIController::UIType Active() const { return ui_->ActiveUI(); }

  ::test::TempFolder folder_;
  WidgetFixture f;
  engine::AudioSystem* audio_ = nullptr;
  AudioAsset asset_;
  SaveGameController* save_ = nullptr;
  GameController* gc_ = nullptr;
  AudioController* audioController_ = nullptr;
  UIController* ui_ = nullptr;
  WorldController* world_ = nullptr;
  ScreenContext context_;
  int decisions_ = 0;
};

}  // namespace game::test
