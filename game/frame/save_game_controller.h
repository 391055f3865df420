#pragma once
// SaveGameController keeps the one SaveGameData record and persists it as GameData.dat in
// the data folder (see save_game_format.h for the text and its digest).
//   - On creation it registers as the instance (a second copy destroys its own object),
//     survives scene loads and loads the file; everything else reads the record after that.
//   - A file whose digest does not match is still loaded and used, but is marked Hacked and
//     never written again during this run of the app.
//   - A file that cannot be read or parsed (any fault: syntax, numbers out of range, wrong
//     types, invalid UTF-8) is kept beside it before a new save replaces it: the newest as
//     GameData.dat.unreadable, older ones as .unreadable.1 to .unreadable.3, the oldest
//     dropped. If it cannot be moved aside it is left alone and nothing is written this run.
//     Log lines show at most a short, escaped excerpt of what the file held.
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
#include "game/frame/singleton_component.h"

namespace game {

class SaveGameController : public SingletonComponent<SaveGameController> {
 public:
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
  // Whether the file holds the record as last saved (or as loaded, before any save). When
  // it does not, the reason says why nothing reaches it: the tamper mark, a blocked file or
  // the last write's error.
  struct SaveStatus {
    bool Saved = true;
    std::string Reason;
  };
  SaveStatus CurrentSaveStatus() const;
  // Waits until the queued save is on the disk, then takes its result.
  void Flush();

  // How many unreadable files are kept aside, the newest first.
  static constexpr int kKeptUnreadableFiles = 4;
  static std::filesystem::path SaveFilePath();
  // The newest kept-aside file (age 0), or an older one.
  static std::filesystem::path UnreadableFilePath(int age = 0);

  // The whole-file writer, run on the background writer's thread; by default the platform's
  // atomic replace. Tests put a failing or interrupted writer here (and flush before changing
  // what it reads); an empty function restores the default.
  using FileWriter = std::function<bool(const std::filesystem::path& path, std::string_view text,
                                        std::string* error)>;
  static void SetFileWriter(FileWriter writer);

  void Awake() override;
  void Update() override;
  void OnInstanceDestroy() override;

 private:
  void WriteFile(std::string& text);
  void PollWrites();
  void OnWriteDone(bool ok, const std::string& error);
  const std::string& SavePath();
  void HandleUnreadableFile(const std::filesystem::path& path, const std::string& reason);
  bool KeepAside(const std::filesystem::path& path, std::string* error);
  void RemoveStaleTemporaryFiles(const std::filesystem::path& path);

  game::SaveGameData _saveGameData;
  std::string _saveText;  // reused by every save
  bool _hacked = false;
  bool _writeFailing = false;   // a failure has been reported; quiet until a write succeeds
  std::string _writeError;      // why the last write failed
  bool _writesBlocked = false;  // an unreadable file could not be moved aside: never replace it
  int _eraseDepth = 0;          // EraseGame's read-back must not start another erase
  std::string _saveFolder, _savePath;  // rebuilt only when the data folder moves
  engine::BackgroundWriter _writer;
};

}  // namespace game
