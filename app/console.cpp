#include "app/console.h"

#include <dlfcn.h>

#include <cstdio>

namespace app {
namespace {

constexpr std::size_t kMostHeldLines = 200;

// ALSA's error handler type; declared here so that the game needs no ALSA headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void SetConsoleEcho(bool shown) {
  engine::SetLogEchoLevel(engine::LogLevel::Warning);
  engine::SetLogEchoEnabled(shown);
}

void QuietSoundLibrary() {
  // SDL opens the same library by the same name, so it shares this handler. The handle stays
  // open for the process's life: closing it could unload the library and lose the handler.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;  // no ALSA here: nothing to quieten
  auto set = reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(IgnoreAlsaError);
}

StartupLines::StartupLines() {
  listener_ = engine::AddLogListener([this](const engine::LogEntry& e) {
    if (e.level >= engine::LogLevel::Warning && lines_.size() < kMostHeldLines)
      lines_.emplace_back(e.level, std::string(e.message));
  });
}

StartupLines::~StartupLines() {
  engine::RemoveLogListener(listener_);
}

void StartupLines::Print(engine::LogLevel least) const {
  for (const auto& [level, message] : lines_)
    if (level >= least)
      std::fprintf(stderr, "[%s] %s\n", engine::LogLevelName(level), message.c_str());
}

}  // namespace app
