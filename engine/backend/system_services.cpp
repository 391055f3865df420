/*
 * Supplies SDL versions of three services as plain functions and registers them with the platform
 * layer, which calls them on demand.
 */
#include "engine/backend/system_services.h"

#include <SDL.h>

#include "engine/platform/app.h"
#include "engine/platform/device.h"

namespace engine {
namespace {

bool OpenOnDesktop(const std::string& url) {
  return SDL_OpenURL(url.c_str()) == 0;
}

// A desktop has no motor of its own; a game controller or a phone under SDL may.
void Rumble() {
  if (!SDL_WasInit(SDL_INIT_HAPTIC) && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  // The device is looked up once per run and the outcome kept, found or not. A device that cannot
  // rumble is closed and counts as none.
  static SDL_Haptic* haptic = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (SDL_NumHaptics() > 0) {
      haptic = SDL_HapticOpen(0);
      if (haptic && SDL_HapticRumbleInit(haptic) != 0) {
        SDL_HapticClose(haptic);
        haptic = nullptr;
      }
    }
  }
  if (haptic) SDL_HapticRumblePlay(haptic, 0.75f, 400);
}

DisplayMode CurrentDisplayMode() {
  DisplayMode d;
  // Without video, or when a query below fails, the affected fields keep DisplayMode's defaults.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return d;
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0) {
    d.width = mode.w;
    d.height = mode.h;
    d.refreshRate = mode.refresh_rate;
  }
  float ddpi = 0;
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0) d.dpi = ddpi;
  return d;
}

}  // namespace

void InstallSystemServices() {
  SetSystemUrlOpener(OpenOnDesktop);
  SetSystemVibrator(Rumble);
  SetDisplayModeSource(CurrentDisplayMode);
}

}  // namespace engine
