#pragma once
// The menu screens' runtime (menu_screens_fixture.h) with an HTTP client, the game services
// pointed at a local feed server (tools/feedserver) started on an ephemeral port of
// 127.0.0.1 over a data folder of the test's own, and a recorder in place of the URL opener.
// Requests take real time, so RunUntil steps frames with short real pauses.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/crypto/base64.h"
#include "engine/net/http_system.h"
#include "engine/platform/app.h"
#include "feed_server.h"
#include "game/frame/game_controller.h"
#include "tests/game/ui/menu_screens_fixture.h"

namespace game::test {

inline constexpr const char* kFeedKey = "0123456789abcdefghijklmnopqrstuv";
// Base64 of the 32 bytes 0x00..0x1f.
inline std::string FeedIV() {
  engine::crypto::Bytes iv(32);
  for (int i = 0; i < 32; ++i) iv[i] = static_cast<std::uint8_t>(i);
  return engine::crypto::Base64Encode(iv);
}

// An icon as the server serves it: icons/NAME.svg comes out as NAME.png.
inline const char* kIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
    R"(<rect width="64" height="64" rx="10" fill="#d9a23d"/></svg>)";

struct FeedFixture : MenuFixture {
  FeedFixture() {
    runtime.AddSystem(std::make_unique<engine::HttpSystem>());
    std::filesystem::create_directories(serverFolder / "icons");
    engine::SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  ~FeedFixture() { StopServer(); }

  void WriteServerFile(const std::string& name, std::string_view content) {
    ::test::WriteFile(serverFolder / name, content);
  }

  // Starts the server; the game services then point at it with the game's own id 5.
  void StartServer() {
    feedserver::FeedServerOptions o;
    o.dataFolder = serverFolder.path();
    o.cipher = *feedserver::FeedCipher::FromText(kFeedKey, FeedIV());
    server = std::make_unique<feedserver::FeedServer>(std::move(o));
    std::string why;
    ASSERT_TRUE(server->Start(&why)) << why;
  }
  void StopServer() {
    if (server) server->Stop();
  }

  DeploymentSettings Deployment() const {
    DeploymentSettings d;
    d.AdFeedHost = server ? server->BaseUrl() : std::string();
    d.AndroidFeedId = 5;
    d.IOSFeedId = 5;
    d.FeedKey = kFeedKey;
    d.FeedIV = FeedIV();
    return d;
  }
  GameController* AddGameServices() {
    return runtime.CreateObject("Game Controller")
        ->AddComponent<GameController>(GameControllerSettings{}, Deployment());
  }

  // Frames until `done` holds, for at most `seconds` of real time.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      runtime.Frame();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  ::test::TempFolder serverFolder;
  std::unique_ptr<feedserver::FeedServer> server;
  std::vector<std::string> opened;
};

}  // namespace game::test
