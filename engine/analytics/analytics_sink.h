#pragma once
// Where the game's named analytics events go: one JSON line each,
// {"time":"2026-12-23T02:27:27.123","name":"UIGame"}, appended to "Analytics.log" in the
// data folder. The privacy gate is the caller's; the sink records whatever it is given.
// The lines are written by the background writer, in order; the sink flushes when it goes.
// Main thread.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/platform/background_writer.h"

namespace engine {

class AnalyticsSink {
 public:
  // The file is "Analytics.log" in the data folder at the time of the first event.
  AnalyticsSink() = default;
  // An explicit file (tests, tools).
  explicit AnalyticsSink(std::filesystem::path file);
  ~AnalyticsSink();
  AnalyticsSink(const AnalyticsSink&) = delete;
  AnalyticsSink& operator=(const AnalyticsSink&) = delete;

  // Queues one event; names that are not valid UTF-8 are kept with the bad bytes replaced.
  // A write failure is logged once per sink, at the first poll that sees it, then the
  // events are dropped quietly.
  void CustomEvent(std::string_view name);

  // Takes the results of the writes done so far (each event does this too).
  void Poll();
  // Waits for every queued event to be written, then polls.
  void Flush();

  // When the file passes this size it is moved to "Analytics.old.log" (replacing an older
  // one) and a new file begins, so the log never grows without bound. 0: never.
  void SetMaxFileBytes(std::uintmax_t bytes) { maxFileBytes_ = bytes; }

  const std::filesystem::path& File();
  // A write has failed, as of the last poll.
  bool WriteFailed() const { return failureLogged_; }

 private:
  std::filesystem::path file_;
  std::uintmax_t maxFileBytes_ = 1u << 20;
  bool failureLogged_ = false;
  std::string line_;  // reused by every event
  BackgroundWriter writer_;
};

}  // namespace engine
