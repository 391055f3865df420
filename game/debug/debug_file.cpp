#include "game/debug/debug_file.h"

#include <algorithm>
#include <fstream>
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

// Lines as a text reader sees them: split at "\n", "\r\n" or "\r", no empty line after a
// final break.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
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

void DebugFile::Log(std::string_view message, LogType log) {
  if (!Enabled()) return;

  auto path = engine::DataFilePath(kFileName);
  if (path && !engine::FileExists(*path)) (void)engine::AppendTextFile(*path, "");
  if (!path || !engine::FileExists(*path)) {
    engine::LogError("DebugFile - File does not exist!");
    return;
  }

  std::string entry;
  std::string_view separator = Separator(log);
  if (!separator.empty()) {
    entry = engine::FormatGeneralDateTime(engine::LocalNow());
    entry += separator;
    entry += message;
  }
  entry += '\n';

  std::string text = engine::ReadTextFile(*path).value_or(std::string{});
  std::vector<std::string_view> lines = SplitLines(text);
  if (static_cast<long long>(lines.size()) < _maxMessages) {
    (void)engine::AppendTextFile(*path, entry);
    return;
  }
  // Full: keep the newest lines that leave room for this entry. Even a file left over from
  // a larger limit comes back to `_maxMessages` lines, and never at the cost of new lines.
  std::size_t keep = static_cast<std::size_t>(std::max(_maxMessages - 1, 0));
  std::string rewritten;
  for (std::size_t i = lines.size() - std::min(keep, lines.size()); i < lines.size(); ++i) {
    rewritten += lines[i];
    rewritten += '\n';
  }
  rewritten += entry;
  // A plain rewrite, not the flushed atomic one: losing the debug log to a crash mid-write
  // is fine, a disk flush on every line is not.
  std::ofstream out(*path, std::ios::binary | std::ios::trunc);
  out << rewritten;
}

}  // namespace game
