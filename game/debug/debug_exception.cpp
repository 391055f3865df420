/*
 * Listens to the engine log from Awake until destruction and passes exceptions on to the DebugFile
 * and DebugScreen found beside it in Awake.
 */
#include "game/debug/debug_exception.h"

#include <string>

#include "game/debug/debug_file.h"
#include "game/debug/debug_screen.h"
#include "game/util/string_extension.h"

namespace game {

DebugException::~DebugException() {
  Unsubscribe();
}

void DebugException::Awake() {
  // A nonzero id means a listener is already registered, so a repeated Awake does not add a second
  // one that would copy each exception twice.
  if (!Enabled() || _listenerId != 0) return;
  _debugFile = GetComponent<DebugFile>();
  _debugScreen = GetComponent<DebugScreen>();
  // The listener holds a Ref rather than `this`, so a call after the component is gone does
  // nothing.
  engine::Ref<DebugException> self(this);
  _listenerId = engine::AddLogListener([self](const engine::LogEntry& entry) {
    if (DebugException* e = self.Get())
      e->HandlePlatformLog(entry.message, entry.stackTrace, entry.level);
  });
}

void DebugException::OnDestroy() {
  Unsubscribe();
}

void DebugException::Unsubscribe() {
  // OnDestroy and the destructor both come here; the zeroed id makes the second call harmless.
  if (_listenerId == 0) return;
  engine::RemoveLogListener(_listenerId);
  _listenerId = 0;
}

void DebugException::HandlePlatformLog(std::string_view logString, std::string_view stackTrace,
                                       engine::LogLevel type) {
  if (type != engine::LogLevel::Exception) return;
  // The trace up to the first ")" is the frame that threw.
  std::string trace = StringExtension::RemoveEverythingAfterFirst(stackTrace, ")");
  if (DebugFile* file = _debugFile.Get()) {
    file->Log(logString, DebugFile::LogType::LogException);
    file->Log(trace, DebugFile::LogType::LogException);
  }
  if (DebugScreen* screen = _debugScreen.Get()) {
    screen->LogException(logString);
    screen->LogException(trace);
  }
}

}  // namespace game
