#pragma once
// Copies every exception on the engine log stream into the DebugFile and onto the on-screen
// log (DebugScreen) of its own object, either of which may be missing: the message, then the
// first frame of the trace (up to and including its first ")"). Warnings and errors on the
// stream are not copied. Subscribes on creation when enabled.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace game {

class DebugFile;
class DebugScreen;

class DebugException : public engine::Component {
 public:
  ~DebugException() override;

  void Awake() override;
  void OnDestroy() override;

  // The subscriber to the engine log stream.
  void HandlePlatformLog(std::string_view logString, std::string_view stackTrace,
                         engine::LogLevel type);

 private:
  void Unsubscribe();

  engine::Ref<DebugFile> _debugFile;
  engine::Ref<DebugScreen> _debugScreen;
  int _listenerId = 0;
};

}  // namespace game
