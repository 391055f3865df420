#pragma once
// SaveGameController keeps the one SaveGameData record and persists it as GameData.dat in
// the data folder (see save_game_format.h for the text and its digest).
//   - On creation it registers as the instance (a second copy destroys its own object),
//     survives scene loads and loads the file; everything else reads the record after that.
//   - A file whose digest does not match is still loaded and used, but is marked Hacked and
//     never written again during this run of the app.
//   - A file that cannot be read or parsed is kept beside it as GameData.dat.unreadable (the
//     newest one) before a new save replaces it; if it cannot be moved aside it is left alone
//     and nothing is written this run.
//   - Writes replace the file atomically; a failed write leaves the old file in place and is
//     logged once until a write succeeds again.
// Main thread only. A save serialises the record here and hands the text to the background
// writer, which syncs it to the disk off the frame; a save queued while an older one still
// waits replaces it. Results are taken at a poll each frame; Flush() waits for the disk, and
// LoadGame, EraseGame and the store's destruction flush.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/platform/background_writer.h"
#include "game/frame/save_game_data.h"

namespace game {

class SaveGameController : public engine::Component {
 public:
  static SaveGameController* Instance() { return instance_; }

  // The live record; callers change its fields directly and call SaveGame().
  game::SaveGameData& SaveGameData() { return _saveGameData; }
  const game::SaveGameData& SaveGameData() const { return _saveGameData; }
  // The loaded file failed its digest check; never cleared during the app run.
  bool Hacked() const { return _hacked; }

  // Persists the record (not while Hacked): stamps the app version and the digest.
  void SaveGame();
  // Reads the file into the record, or starts a new save when there is none.
  void LoadGame();
  // A new save becomes the record, is written and read back.
  void EraseGame();

  // The last completed write failed (disk full, read-only folder), as of the last poll; the
  // previous file is intact.
  bool LastSaveFailed() const { return _writeFailing; }
  // Waits until the queued save is on the disk, then takes its result.
  void Flush();

  static std::filesystem::path SaveFilePath();
  static std::filesystem::path UnreadableFilePath();

  // The whole-file writer, run on the background writer's thread; by default the platform's
  // atomic replace. Tests put a failing or interrupted writer here (and flush before changing
  // what it reads); an empty function restores the default.
  using FileWriter = std::function<bool(const std::filesystem::path& path, std::string_view text,
                                        std::string* error)>;
  static void SetFileWriter(FileWriter writer);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void WriteFile(std::string& text);
  void PollWrites();
  void OnWriteDone(bool ok, const std::string& error);
  const std::string& SavePath();
  void HandleUnreadableFile(const std::filesystem::path& path, const std::string& reason);
  void RemoveStaleTemporaryFiles(const std::filesystem::path& path);

  static inline SaveGameController* instance_ = nullptr;

  game::SaveGameData _saveGameData;
  std::string _saveText;  // reused by every save
  bool _hacked = false;
  bool _writeFailing = false;   // a failure has been reported; quiet until a write succeeds
  bool _writesBlocked = false;  // an unreadable file could not be moved aside: never replace it
  int _eraseDepth = 0;          // EraseGame's read-back must not start another erase
  std::string _saveFolder, _savePath;  // rebuilt only when the data folder moves
  engine::BackgroundWriter _writer;
};

}  // namespace game
