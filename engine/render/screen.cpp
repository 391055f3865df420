/*
 * Asks the current render system for its size on each call, so only the dpi is stored here, 0
 * until set.
 */
#include "engine/render/screen.h"

#include "engine/render/render_system.h"

namespace engine {

namespace {
float g_dpi = 0.f;
}

int Screen::Width() {
  RenderSystem* r = RenderSystem::Current();
  return r && r->Width() > 0 ? r->Width() : 1280;
}

int Screen::Height() {
  RenderSystem* r = RenderSystem::Current();
  return r && r->Height() > 0 ? r->Height() : 720;
}

float Screen::Dpi() {
  return g_dpi;
}
void Screen::SetDpi(float dpi) {
  g_dpi = dpi;
}

}  // namespace engine
