#include "engine/render/image_library.h"

#include <dlfcn.h>

#include <mutex>

namespace engine::image {

namespace {

template <class F>
bool Find(void* lib, const char* name, F& out, std::string& why) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  if (!out && why.empty()) why = std::string("SDL2_image has no ") + name;
  return out != nullptr;
}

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
  why.clear();
  void* lib = nullptr;
  std::string tried;
  for (const char* name : names) {
    if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    const char* e = dlerror();
    tried += std::string(tried.empty() ? "" : "; ") + (e ? e : name);
  }
  if (!lib) {
    why = "SDL2_image could not be loaded (" + (tried.empty() ? "no name given" : tried) + ")";
    return false;
  }
  // Every name is looked up, so the reason names the first one that is missing.
  int found = 0;
  found += Find(lib, "IMG_Init", calls.init, why);
  found += Find(lib, "IMG_Load_RW", calls.load, why);
  found += Find(lib, "IMG_LoadTyped_RW", calls.loadTyped, why);
  found += Find(lib, "IMG_LoadSizedSVG_RW", calls.loadSizedSvg, why);
  found += Find(lib, "IMG_SavePNG", calls.savePng, why);
  if (found == 5) return true;
  calls = {};
  dlclose(lib);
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
