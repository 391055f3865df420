/*
 * Turns each message into a timestamped, tagged entry and hands it to the writer, whose results
 * are collected later by PollWrites. Update, Log and Flush all poll, so a failed write is reported
 * some time after the Log call that caused it. Awake enters the file in a shared list and the
 * destructor takes it out.
 */
#include "game/debug/debug_file.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/date_time.h"
#include "engine/platform/files.h"

namespace game {
namespace {

// Every live DebugFile in the order they woke; Debug uses the first.
std::vector<DebugFile*>& Files() {
  static std::vector<DebugFile*> files;
  return files;
}

std::string_view Separator(DebugFile::LogType log) {
  switch (log) {
    case DebugFile::LogType::Log:
      return " - Log: ";
    case DebugFile::LogType::LogWarning:
      return " - LogWarning: ";
    case DebugFile::LogType::LogError:
      return " - LogError: ";
    case DebugFile::LogType::LogException:
      return " - LogException: ";
  }
  return {};
}

}  // namespace

DebugFile::~DebugFile() {
  std::erase(Files(), this);
}

void DebugFile::Awake() {
  auto& files = Files();
  if (std::find(files.begin(), files.end(), this) == files.end()) files.push_back(this);
}

DebugFile* DebugFile::Current() {
  auto& files = Files();
  return files.empty() ? nullptr : files.front();
}

void DebugFile::Update() {
  PollWrites();
}

void DebugFile::OnDestroy() {
  Flush();
}

void DebugFile::Flush() {
  _writer.Flush();
  PollWrites();
}

void DebugFile::PollWrites() {
  for (engine::WriteResult result; _writer.Poll(result);) {
    // Reports the first failure of a row: ok, fail, fail, ok, fail gives two reports, not three.
    if (!result.ok && !_writeFailing)
      engine::LogError("DebugFile - File does not exist! (" + result.error + ")");
    _writeFailing = !result.ok;
  }
}

void DebugFile::Log(std::string_view message, LogType log) {
  if (!Enabled()) return;
  PollWrites();

  auto path = engine::DataFilePath(kFileName);
  if (!path) {
    // Goes straight to the engine log, since Debug::LogError would lead back into this method and
    // recurse for as long as the path is missing.
    engine::LogError("DebugFile - File does not exist!");
    return;
  }

  _entry.clear();
  std::string_view separator = Separator(log);
  // A type outside the enumeration has no separator, and its entry is a bare line break.
  if (!separator.empty()) {
    _entry = engine::FormatGeneralDateTime(engine::LocalNow());
    _entry += separator;
    _entry += message;
  }
  _entry += '\n';
  // A limit below one still keeps the newest entry.
  _writer.Append(path->native(), _entry, {.maxLines = std::max(_maxMessages, 1)});
}

}  // namespace game
