#pragma once
// The rolling debug log: `Debug.dat` in the persistent data folder, one entry per line
// ("12/23/2026 2:27:27 AM - LogWarning: message"), never more than `_maxMessages` lines,
// oldest first. Lives on the developer overlay's object; the game reaches it through Debug.
// Every entry reads the file and may rewrite it, which the small limit keeps cheap.
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace game {

class DebugFile : public engine::Component {
 public:
  enum class LogType { Log = 0, LogWarning = 1, LogError = 2, LogException = 3 };

  static constexpr std::string_view kFileName = "Debug.dat";

  explicit DebugFile(int maxMessages = 15) : _maxMessages(maxMessages) {}
  ~DebugFile() override;

  int MaxMessages() const { return _maxMessages; }
  void SetMaxMessages(int maxMessages) { _maxMessages = maxMessages; }

  // Appends one entry, first dropping the oldest lines so that the file ends up with at most
  // `_maxMessages` lines. Does nothing while the component is disabled. A file that cannot
  // be created is reported on the engine log and the entry is dropped.
  void Log(std::string_view message, LogType log);

  // The oldest DebugFile still alive, the one Debug writes to; null when there is none.
  static DebugFile* Current();

  void Awake() override;

 private:
  int _maxMessages;
};

}  // namespace game
