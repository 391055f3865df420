#pragma once
// The one entry point for the game's own log lines. Each line goes onto the engine log
// stream at its level (so engine listeners and the console echo see it), and into the
// rolling Debug.dat through the oldest live DebugFile while the runtime is running; with no
// DebugFile the file part is simply skipped. Never throws. Main thread only.
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "engine/core/object.h"

namespace game {

class Debug {
 public:
  Debug() = delete;

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);

  // Any other message is written as its text ("{}" formatting).
  template <class T>
  requires(!std::is_convertible_v<const T&, std::string_view>) static void Log(const T& message) {
    Log(std::string_view(fmt::format("{}", message)));
  }
  template <class T>
  requires(!std::is_convertible_v<const T&, std::string_view>) static void LogWarning(
      const T& message) {
    LogWarning(std::string_view(fmt::format("{}", message)));
  }
  template <class T>
  requires(!std::is_convertible_v<const T&, std::string_view>) static void LogError(
      const T& message) {
    LogError(std::string_view(fmt::format("{}", message)));
  }

  // The context object is accepted for the callers' convenience and not used.
  template <class T>
  static void Log(const T& message, const engine::Object* /*context*/) {
    Log(message);
  }
  template <class T>
  static void LogWarning(const T& message, const engine::Object* /*context*/) {
    LogWarning(message);
  }
  template <class T>
  static void LogError(const T& message, const engine::Object* /*context*/) {
    LogError(message);
  }
};

}  // namespace game
