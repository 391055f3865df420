#pragma once
// Where the game's named analytics events go: one JSON line each,
// {"time":"2026-12-23T02:27:27.123","name":"UIGame"}, appended to "Analytics.log" in the
// data folder. The privacy gate is the caller's; the sink records whatever it is given.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace engine {

class AnalyticsSink {
 public:
  // The file is "Analytics.log" in the data folder at the time of the first event.
  AnalyticsSink() = default;
  // An explicit file (tests, tools).
  explicit AnalyticsSink(std::filesystem::path file);

  // Appends one event. A write failure is logged once per sink, then dropped quietly; names
  // that are not valid UTF-8 are kept with the bad bytes replaced.
  void CustomEvent(std::string_view name);

  // When the file passes this size it is moved to "Analytics.old.log" (replacing an older
  // one) and a new file begins, so the log never grows without bound.
  void SetMaxFileBytes(std::uintmax_t bytes) { maxFileBytes_ = bytes; }

  const std::filesystem::path& File();
  bool WriteFailed() const { return failureLogged_; }

 private:
  std::filesystem::path file_;
  std::uintmax_t maxFileBytes_ = 1u << 20;
  bool failureLogged_ = false;
};

}  // namespace engine
