#pragma once
// The rolling debug log: `Debug.dat` in the persistent data folder, one entry per line
// ("12/23/2026 2:27:27 AM - LogWarning: message"), never more than `_maxMessages` lines,
// oldest first. Lives on the developer overlay's object; the game reaches it through Debug.
// Entries are stamped when logged and written by the background writer, in order; reading
// and trimming the file happen there, off the frame. The component flushes when it goes.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/platform/background_writer.h"

namespace game {

class DebugFile : public engine::Component {
 public:
  enum class LogType { Log = 0, LogWarning = 1, LogError = 2, LogException = 3 };

  static constexpr std::string_view kFileName = "Debug.dat";

  explicit DebugFile(int maxMessages = 15) : _maxMessages(maxMessages) {}
  ~DebugFile() override;

  int MaxMessages() const { return _maxMessages; }
  void SetMaxMessages(int maxMessages) { _maxMessages = maxMessages; }

  // Queues one entry; the oldest lines are dropped so that the file ends up with at most
  // `_maxMessages` lines. Does nothing while the component is disabled. A file that cannot
  // be written is reported on the engine log once, at the first poll that sees it (each
  // frame and each entry), until a write succeeds again; its entries are dropped.
  void Log(std::string_view message, LogType log);
  // Waits for the queued entries to be written, then polls.
  void Flush();

  // The oldest DebugFile still alive, the one Debug writes to; null when there is none.
  static DebugFile* Current();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void PollWrites();

  int _maxMessages;
  bool _writeFailing = false;
  std::string _entry;  // reused by every entry
  engine::BackgroundWriter _writer;
};

}  // namespace game
