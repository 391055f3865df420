/*
 * Sends each log entry to stderr and then to the registered listeners. The two paths are
 * independent: the echo level and switch affect stderr alone, so listeners still get entries that
 * are not echoed. All of it shares one LogState, which has no locking.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Listener {
  int id;
  LogListener fn;
};

struct LogState {
  std::vector<Listener> listeners;
  int nextId = 1;
  LogLevel echoLevel = LogLevel::Warning;
  bool echo = true;
  bool dispatching = false;
};

// Built on first use, so logging works even while other files' static objects are being
// initialised.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Exception:
      return "exception";
    case LogLevel::Assert:
      return "assert";
  }
  return "log";
}

int AddLogListener(LogListener listener) {
  auto& s = State();
  // Ids count up from 1, so removing a listener does not free its id for another.
  int id = s.nextId++;
  s.listeners.push_back({id, std::move(listener)});
  return id;
}

void RemoveLogListener(int id) {
  auto& l = State().listeners;
  std::erase_if(l, [id](const Listener& x) { return x.id == id; });
}

void Log(LogLevel level, std::string_view message, std::string_view stackTrace) {
  auto& s = State();
  // Compares by the order of the LogLevel enumerators, so reordering them changes what is echoed.
  if (s.echo && level >= s.echoLevel) {
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                 message.data());
    if (!stackTrace.empty())
      std::fprintf(stderr, "  at %.*s\n", static_cast<int>(stackTrace.size()), stackTrace.data());
  }
  // A listener that logs would recurse forever; its own lines only reach stderr.
  if (s.dispatching) return;
  s.dispatching = true;
  // The entry only views the caller's text; a listener that keeps it must copy it.
  LogEntry entry{level, message, stackTrace};
  for (auto& l : s.listeners) l.fn(entry);
  s.dispatching = false;
}

void SetLogEchoLevel(LogLevel level) {
  State().echoLevel = level;
}
void SetLogEchoEnabled(bool enabled) {
  State().echo = enabled;
}

}  // namespace engine
