#include "engine/render/image_library.h"

#include <mutex>

#include "engine/core/shared_library.h"

namespace engine::image {

namespace {

struct Opened {
  ImageCalls calls;
  bool ok = false;
  std::string why;
};

// The process keeps the library open once it has it; a failure is not retried either, so a
// start without it logs one reason per picture rather than one search per picture.
const Opened& Library() {
  static std::once_flag once;
  static Opened opened;
  std::call_once(once, [] {
    opened.ok =
        OpenImageCalls({"libSDL2_image-2.0.so.0", "libSDL2_image.so"}, opened.calls, opened.why);
    if (opened.ok) opened.calls.init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP);
  });
  return opened;
}

// The calls, or null with the reason set as SDL's error text.
const ImageCalls* Calls() {
  const Opened& l = Library();
  if (l.ok) return &l.calls;
  SDL_SetError("%s", l.why.c_str());
  return nullptr;
}

}  // namespace

bool OpenImageCalls(std::initializer_list<const char*> names, ImageCalls& calls, std::string& why) {
  calls = {};
  SharedLibrary lib("SDL2_image");
  if (lib.Open(names)) {
    lib.Find("IMG_Init", calls.init);
    lib.Find("IMG_Load_RW", calls.load);
    lib.Find("IMG_LoadTyped_RW", calls.loadTyped);
    lib.Find("IMG_LoadSizedSVG_RW", calls.loadSizedSvg);
    lib.Find("IMG_SavePNG", calls.savePng);
  }
  why = lib.Why();
  if (lib.AllFound()) return true;
  calls = {};
  return false;
}

SDL_Surface* Load_RW(SDL_RWops* src, int freesrc) {
  if (const ImageCalls* c = Calls()) return c->load(src, freesrc);
  if (src && freesrc) SDL_RWclose(src);
  return nullptr;
}

SDL_Surface* LoadTyped_RW(SDL_RWops* src, int freesrc, const char* type) {
  if (const ImageCalls* c = Calls()) return c->loadTyped(src, freesrc, type);
  if (src && freesrc) SDL_RWclose(src);
  return nullptr;
}

SDL_Surface* LoadSizedSVG_RW(SDL_RWops* src, int width, int height) {
  if (const ImageCalls* c = Calls()) return c->loadSizedSvg(src, width, height);
  return nullptr;
}

int SavePNG(SDL_Surface* surface, const char* file) {
  if (const ImageCalls* c = Calls()) return c->savePng(surface, file);
  return -1;
}

bool Unavailable() {
  return !Library().ok;
}

const SDL_version* BuiltVersion() {
  static const SDL_version built = [] {
    SDL_version v;
    SDL_IMAGE_VERSION(&v);
    return v;
  }();
  return &built;
}

}  // namespace engine::image
