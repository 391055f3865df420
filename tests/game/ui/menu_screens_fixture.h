/*
 * Lets menu tests click widgets and read back what was saved and which clicks sound. The
 * constructor redirects the data folder, asset root and save writer before it creates the
 * components that use them. Tests build their screens from `context`, reach widgets by path under
 * the canvas, and look in `writes` after a Flush. The destructor puts the shared settings back for
 * the next test.
 */
#pragma once
// The menu screens on a headless runtime: a 1280 x 720 canvas at scale 1, the mixer, a save
// store in a fresh folder counting its writes, and an audio controller with a click sound.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/asset_path.h"
#include "engine/platform/app.h"
#include "engine/platform/background_writer.h"
#include "engine/platform/files.h"
#include "game/audio/audio_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/scenes/screens.h"
#include "game/ui/ui_controller.h"
#include "tests/game/frame/temp_folder.h"
#include "tests/game/ui/widget_fixture.h"

namespace game::test {

struct MenuFixture : WidgetFixture {
  MenuFixture() {
    engine::SetLogEchoLevel(engine::LogLevel::Error);
    (void)engine::SetDataFolder(folder.path());
    std::filesystem::create_directories(folder / "audio");
    WriteSilence(folder / "audio" / "click.wav");
    engine::SetGeneratedAssetRoot(folder.path());
    // Saves land in memory, one entry per write, and returning true reports success.
    SaveGameController::SetFileWriter(
        [this](const std::filesystem::path&, std::string_view text, std::string*) {
          writes.emplace_back(text);
          return true;
        });
    audioSystem = runtime.AddSystem(std::make_unique<engine::AudioSystem>(false));
    asset.SoundEffectDictionary.Set(SoundEffectType::ButtonClick,
                                    {"click.wav", 1.f, {}, "SoundEffects"});
    save = runtime.CreateObject("Save Game")->AddComponent<SaveGameController>();
    runtime.CreateObject("Audio")->AddComponent<AudioController>(&asset);
    ui = canvasObject->AddComponent<UIController>();
    context = {canvasObject, ui, {}};
    runtime.RunFrames(2);  // past the hush after the scene loads
    // Pushes out the pending first save so that the clear below drops it; otherwise it could turn
    // up in a test's count.
    Flush();
    writes.clear();  // the fresh save written on creation
  }
  ~MenuFixture() {
    // Queued writes finish while the temp folder still exists, since members are destroyed after
    // this body.
    engine::BackgroundWriter::FlushAll();
    // The recorder captures `this`, so it has to go before `writes` does.
    SaveGameController::SetFileWriter({});
    engine::SetGeneratedAssetRoot({});
    engine::ResetAppServices();
  }

  void Flush() { save->Flush(); }
  SaveGameData& Data() { return save->SaveGameData(); }
  float Decibels(const char* parameter) {
    float dB = 1.f;
    audioSystem->Mixer().GetFloat(parameter, dB);
    return dB;
  }
  // Clicks that are still sounding.
  std::size_t Sounding() const { return audioSystem->ActiveVoices(); }
  // Thirty frames at 1/60 s make half a second, well past the click's 0.1 s (4410 samples at 44100
  // Hz).
  void LetSoundsEnd() { runtime.RunFrames(30); }

  // Null means either that no object has this path or that it lacks a T.
  template <class T>
  T* Find(const std::string& path) {
    engine::GameObject* o = canvasObject->Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // A failed ASSERT leaves this helper but not the calling test.
  void ClickOn(const std::string& name) {
    auto* rect = Find<engine::RectTransform>(name);
    ASSERT_NE(rect, nullptr) << name;
    Click(Center(rect));
  }

  // Writes a minimal PCM WAV: 4410 samples of 2 bytes give 8820 data bytes and a RIFF size of
  // 8856. Numbers go out in the host's byte order, so the host must be little-endian, as RIFF is.
  static void WriteSilence(const std::filesystem::path& file) {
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

  ::test::TempFolder folder;
  AudioAsset asset;
  engine::AudioSystem* audioSystem = nullptr;
  SaveGameController* save = nullptr;
  UIController* ui = nullptr;
  ScreenContext context;
  std::vector<std::string> writes;
};

}  // namespace game::test
