#include "engine/render/ttf_library.h"

#include <dlfcn.h>

#include <mutex>
#include <vector>

namespace engine::ttf {

namespace {

template <class F>
int Find(void* lib, const char* name, F& out, std::string& why) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  if (!out && why.empty()) why = std::string("SDL2_ttf has no ") + name;
  return out != nullptr ? 1 : 0;
}

struct Opened {
  std::mutex mutex;
  bool tried = false;
  bool ok = false;
  std::vector<std::string> names{"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"};
  TtfCalls calls;
  std::string why;
};

Opened& State() {
  static Opened opened;
  return opened;
}

bool OpenFrom(const std::vector<std::string>& names, TtfCalls& calls, std::string& why) {
  calls = {};
  why.clear();
  void* lib = nullptr;
  std::string tried;
  for (const std::string& name : names) {
    if ((lib = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL))) break;
    const char* e = dlerror();
    tried += std::string(tried.empty() ? "" : "; ") + (e ? e : name);
  }
  if (!lib) {
    why = "SDL2_ttf could not be loaded (" + (tried.empty() ? "no name given" : tried) + ")";
    return false;
  }
  // Every name is looked up, so the reason names the first one that is missing.
  int found = 0;
  found += Find(lib, "TTF_Init", calls.init, why);
  found += Find(lib, "TTF_Quit", calls.quit, why);
  found += Find(lib, "TTF_OpenFont", calls.openFont, why);
  found += Find(lib, "TTF_CloseFont", calls.closeFont, why);
  found += Find(lib, "TTF_FontAscent", calls.ascent, why);
  found += Find(lib, "TTF_FontDescent", calls.descent, why);
  found += Find(lib, "TTF_FontLineSkip", calls.lineSkip, why);
  found += Find(lib, "TTF_GetFontKerning", calls.kerning, why);
  found += Find(lib, "TTF_GetFontKerningSizeGlyphs32", calls.kerningSize, why);
  found += Find(lib, "TTF_GlyphIsProvided32", calls.provided, why);
  found += Find(lib, "TTF_GlyphMetrics32", calls.metrics, why);
  found += Find(lib, "TTF_RenderGlyph32_Blended", calls.renderGlyph, why);
  found += Find(lib, "TTF_RenderUTF8_Blended", calls.renderText, why);
  if (found == 13) return true;
  calls = {};
  dlclose(lib);
  return false;
}

}  // namespace

bool OpenTtfCalls(std::initializer_list<const char*> names, TtfCalls& calls, std::string& why) {
  return OpenFrom(std::vector<std::string>(names.begin(), names.end()), calls, why);
}

const TtfCalls* Calls(std::string& why) {
  Opened& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.tried) {
    s.tried = true;
    s.ok = OpenFrom(s.names, s.calls, s.why);
  }
  if (s.ok) return &s.calls;
  why = s.why;
  return nullptr;
}

bool UseLibraryNamesForTests(std::initializer_list<const char*> names) {
  Opened& s = State();
  std::lock_guard lock(s.mutex);
  if (s.tried) return false;
  s.names.assign(names.begin(), names.end());
  return true;
}

}  // namespace engine::ttf
