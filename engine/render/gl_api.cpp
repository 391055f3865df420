/*
 * Fills the table of OpenGL functions by asking SDL for each listed name, stopping at the first
 * one missing. After false, `why` names it and the table is only partly filled, so it must not be
 * used.
 */
#include "engine/render/gl_api.h"

#include <SDL.h>

namespace engine::gl {

bool LoadApi(Api& api, std::string& why) {
#define STOKER_GL_LOAD(ret, name, args)                                                      \
  api.name = reinterpret_cast<ret(STOKER_GL_CALL*) args>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!api.name) {                                                                           \
    why = "no gl" #name;                                                                     \
    return false;                                                                            \
  }
  STOKER_GL_FUNCTIONS(STOKER_GL_LOAD)
#undef STOKER_GL_LOAD
  return true;
}

}  // namespace engine::gl
