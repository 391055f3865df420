#pragma once
// The engine's log stream. Every engine facility and the game's debug router write here;
// listeners (the debug file, the on-screen log) subscribe. Main thread only.
#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception, Assert };

struct LogEntry {
  LogLevel level = LogLevel::Info;
  std::string_view message;
  // For exceptions: where it was thrown from, e.g. "TrainController.Update ()".
  std::string_view stackTrace;
};

using LogListener = std::function<void(const LogEntry&)>;

// Returns an id for RemoveLogListener. Listeners may not add or remove listeners while called.
int AddLogListener(LogListener listener);
void RemoveLogListener(int id);

void Log(LogLevel level, std::string_view message, std::string_view stackTrace = {});
inline void LogInfo(std::string_view m) {
  Log(LogLevel::Info, m);
}
inline void LogWarning(std::string_view m) {
  Log(LogLevel::Warning, m);
}
inline void LogError(std::string_view m) {
  Log(LogLevel::Error, m);
}

// "info", "warning", "error", "exception", "assert": the tag of an echoed line ("[warning] ...").
const char* LogLevelName(LogLevel level);

// Echo of entries at or above this level to stderr (default: Warning). Tests may raise it.
// The app turns the echo off for a player's build (see app/console.h).
void SetLogEchoLevel(LogLevel level);
void SetLogEchoEnabled(bool enabled);

}  // namespace engine
