// Saves the game in a tight loop for the crash test, which kills it at random moments.
//   save_hammer DATA_FOLDER
// Prints "loaded N" once the store has read the file (N its coins), then each save's coin
// count once that save is on the disk. Every save changes the coins and the recent scores,
// so the file's length moves too. Stops by itself after a while, or when nobody reads.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/files.h"
#include "game/frame/save_game_controller.h"

namespace {

bool Say(const std::string& line) {
  // Straight to the pipe: a line the test reads is a save that is on the disk.
  const std::string text = line + "\n";
  return ::write(STDOUT_FILENO, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: save_hammer DATA_FOLDER\n");
    return 2;
  }
  engine::SetLogEchoLevel(engine::LogLevel::Error);
  std::string error;
  if (!engine::SetDataFolder(argv[1], &error)) {
    std::fprintf(stderr, "save_hammer: %s\n", error.c_str());
    return 2;
  }
  engine::Runtime runtime({.headless = true});
  auto* store = runtime.CreateObject("Save Game")->AddComponent<game::SaveGameController>();
  game::SaveGameData& data = store->SaveGameData();
  if (!Say("loaded " + std::to_string(data.Coin))) return 1;
  for (int i = 0; i < 200000; ++i) {
    ++data.Coin;
    data.GameOverScoreList.insert(data.GameOverScoreList.begin(), data.Coin % 977 * 1009);
    if (data.GameOverScoreList.size() > 10) data.GameOverScoreList.resize(data.Coin % 10);
    store->SaveGame();
    store->Flush();
    if (store->LastSaveFailed()) {
      std::fprintf(stderr, "save_hammer: %s\n", store->CurrentSaveStatus().Reason.c_str());
      return 1;
    }
    if (!Say(std::to_string(data.Coin))) return 1;
  }
  return 0;
}
