/*
 * Funnels the three severities through Route, which passes the message to the DebugFile first and
 * to the engine log second, so the file entry is made before log listeners hear of the message.
 */
#include "game/debug/debug.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/debug/debug_file.h"

namespace game {
namespace {

void Route(std::string_view message, engine::LogLevel level, DebugFile::LogType type) {
  if (engine::Runtime::Current() != nullptr) {
    if (DebugFile* file = DebugFile::Current()) file->Log(message, type);
  }
  engine::Log(level, message);
}

}  // namespace

void Debug::Log(std::string_view message) {
  Route(message, engine::LogLevel::Info, DebugFile::LogType::Log);
}

void Debug::LogWarning(std::string_view message) {
  Route(message, engine::LogLevel::Warning, DebugFile::LogType::LogWarning);
}

void Debug::LogError(std::string_view message) {
  Route(message, engine::LogLevel::Error, DebugFile::LogType::LogError);
}

}  // namespace game
