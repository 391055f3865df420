#include "engine/backend/display_probe.h"

#include <SDL.h>

namespace engine {

bool DisplayAvailable(std::string* why) {
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("no window can be opened (") + SDL_GetError() + ")");
  // The same rule as the window backend: the drivers that draw nowhere count only when
  // asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  bool chosen = asked && name == asked;
  bool ok = !((name == "offscreen" || name == "dummy") && !chosen) && SDL_GetNumVideoDisplays() > 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!ok)
    return fail("no window can be opened (SDL reached no display and fell back to its '" + name +
                "' driver)");
  return true;
}

}  // namespace engine
