#include "game/frame/save_game_controller.h"

#include <system_error>

#include "engine/core/runtime.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"
#include "game/debug/debug.h"
#include "game/frame/data_json.h"
#include "game/frame/save_game_format.h"

namespace game {
namespace fs = std::filesystem;
namespace {

// A save is a couple of kilobytes; anything far larger is not ours.
constexpr std::size_t kMaxSaveBytes = 1u << 20;
constexpr std::string_view kUnreadableSuffix = ".unreadable";
constexpr std::string_view kTemporaryInfix = ".tmp";

SaveGameController::FileWriter& Writer() {
  static SaveGameController::FileWriter writer;
  return writer;
}

fs::path KeptAsidePath(const fs::path& path, int age) {
  std::string name = path.string() + std::string(kUnreadableSuffix);
  if (age > 0) {
    name += '.';
    name += std::to_string(age);
  }
  return name;
}

}  // namespace

fs::path SaveGameController::SaveFilePath() {
  return engine::DataFolder() / kSaveFileName;
}

fs::path SaveGameController::UnreadableFilePath(int age) {
  return KeptAsidePath(SaveFilePath(), age);
}

SaveGameController::SaveStatus SaveGameController::CurrentSaveStatus() const {
  if (_hacked)
    return {false, "the save file failed its digest check, so this run does not write it"};
  if (_writesBlocked)
    return {false, "an unreadable save file could not be kept aside, so it is not replaced"};
  if (_writeFailing) return {false, "the last write failed (" + _writeError + ")"};
  return {};
}

void SaveGameController::SetFileWriter(FileWriter writer) {
  Writer() = std::move(writer);
}

void SaveGameController::Awake() {
  if (!Claim()) return;
  engine::DontDestroyOnLoad(gameObject());
  LoadGame();
}

void SaveGameController::Update() {
  PollWrites();
}

void SaveGameController::OnInstanceDestroy() {
  Flush();  // quitting must not lose the last save
}

void SaveGameController::Flush() {
  _writer.Flush();
  PollWrites();
}
void SaveGameController::SaveGame() {
  if (_hacked) return;
  if (_writesBlocked) return;  // reported when the block was set
  _saveGameData.Version = engine::AppVersion();
  SerializeWithDigest(_saveGameData, _saveText);
  WriteFile(_saveText);
}

void SaveGameController::WriteFile(std::string& text) {
  // The writer hands back a spare buffer, so the next save serialises without allocating.
  text = _writer.Replace(SavePath(), std::move(text), Writer());
}

const std::string& SaveGameController::SavePath() {
  const fs::path& folder = engine::DataFolder();
  if (folder.native() != _saveFolder) {
    _saveFolder = folder.native();
    _savePath = SaveFilePath().native();
  }
  return _savePath;
}

void SaveGameController::PollWrites() {
  for (engine::WriteResult result; _writer.Poll(result);) OnWriteDone(result.ok, result.error);
}

void SaveGameController::OnWriteDone(bool ok, const std::string& error) {
  if (!ok && !_writeFailing) {
    Debug::LogError("SaveGameController: GameData.dat could not be written (" + error +
                    "); the previous file is kept. Further failures are not reported until a save "
                    "succeeds.");
  } else if (ok && _writeFailing) {
    Debug::Log("SaveGameController: GameData.dat is written again.");
  }
  _writeFailing = !ok;
  _writeError = ok ? std::string() : error;
}

void SaveGameController::LoadGame() {
  Flush();  // read what was saved last, and leave no write of ours in flight
  const fs::path path = SaveFilePath();
  RemoveStaleTemporaryFiles(path);
  if (!engine::FileExists(path)) {
    if (_eraseDepth > 0) return;  // a new save that could not be written stays in memory
    EraseGame();
    return;
  }

  _saveGameData = {};
  std::string error;
  auto text = engine::ReadTextFile(path, &error, kMaxSaveBytes);
  if (!text) {
    HandleUnreadableFile(path, "cannot be read: " + error);
    return;
  }
  auto parsed = ParseSaveGameData(*text, &error);
  if (!parsed) {
    HandleUnreadableFile(path, "is not a valid save: " + error);
    return;
  }
  _saveGameData = std::move(parsed->data);
  for (const auto& w : parsed->warnings) Debug::LogWarning("SaveGameController: GameData.dat " + w);

  if (SaveDigest(*text) != _saveGameData.HashOfContents) {
    if (!_hacked)
      Debug::LogWarning(
          "SaveGameController: GameData.dat failed its digest check; it is used as it is "
          "and not written again during this run.");
    _hacked = true;
  }
  // An update offers the rate prompt again; the new version reaches the file with the
  // next save.
  if (_saveGameData.Version != engine::AppVersion()) _saveGameData.UIRateGameEnabled = true;
}

void SaveGameController::EraseGame() {
  _saveGameData = {};
  ++_eraseDepth;
  SaveGame();
  Flush();  // the read-back needs the file written, or to know that it was not
  const bool written = !_hacked && !_writesBlocked && !_writeFailing;
  // Reading back a file we could not write would bring back the save just erased.
  if (written || _hacked) LoadGame();
  --_eraseDepth;
}

void SaveGameController::HandleUnreadableFile(const fs::path& path, const std::string& rawReason) {
  _saveGameData = {};
  // The reason may quote the file; only a short, escaped excerpt reaches the log.
  const std::string reason = PrintableExcerpt(rawReason, 200);
  if (_eraseDepth > 0) {
    // The file we have just written does not read back; keep the new save in memory rather
    // than go round again.
    Debug::LogError("SaveGameController: the new GameData.dat " + reason +
                    "; playing on a new save.");
    return;
  }
  std::string error;
  if (!KeepAside(path, &error)) {
    _writesBlocked = true;
    Debug::LogError("SaveGameController: GameData.dat " + reason +
                    ", and it could not be kept aside (" + error +
                    "). It is left untouched; this run plays on a new save that is not "
                    "written.");
    return;
  }
  Debug::LogWarning("SaveGameController: GameData.dat " + reason + ". It is kept as " +
                    KeptAsidePath(path, 0).filename().string() + " and replaced by a new save.");
  EraseGame();
}

bool SaveGameController::KeepAside(const fs::path& path, std::string* error) {
  // Older copies move one place up first, the oldest dropping out. Only files are moved:
  // anything else in the way stops the keep-aside, and so the replacement.
  std::error_code ec;
  for (int age = kKeptUnreadableFiles - 1; age > 0; --age) {
    const fs::path from = KeptAsidePath(path, age - 1);
    const fs::file_status st = fs::symlink_status(from, ec);
    if (st.type() == fs::file_type::not_found) continue;
    if (ec || !fs::is_regular_file(st)) {
      *error = from.filename().string() + " is in the way and is not a file";
      return false;
    }
    fs::rename(from, KeptAsidePath(path, age), ec);
    if (ec) {
      *error = from.filename().string() + ": " + ec.message();
      return false;
    }
  }
  fs::rename(path, KeptAsidePath(path, 0), ec);
  if (ec) {
    *error = ec.message();
    return false;
  }
  return true;
}

void SaveGameController::RemoveStaleTemporaryFiles(const fs::path& path) {
  // A write cut off between its temporary file and the rename leaves that file behind.
  const std::string prefix = path.filename().string() + std::string(kTemporaryInfix);
  std::error_code ec;
  for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
      std::error_code removeError;
      fs::remove(it->path(), removeError);
    }
  }
}

}  // namespace game
