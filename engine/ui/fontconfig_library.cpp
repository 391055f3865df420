#include "engine/ui/fontconfig_library.h"

#include <dlfcn.h>

namespace engine {

namespace {

template <class F>
bool Find(void* lib, const char* name, F& out, std::string& why) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  if (!out && why.empty()) why = std::string("fontconfig has no ") + name;
  return out != nullptr;
}

}  // namespace

bool OpenFontconfig(std::initializer_list<const char*> names, FontconfigCalls& calls,
                    std::string& why) {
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
    why = "fontconfig could not be loaded (" + (tried.empty() ? "no name given" : tried) + ")";
    return false;
  }
  // Every name is looked up, so the reason names the first one that is missing.
  int found = 0;
  found += Find(lib, "FcInitLoadConfigAndFonts", calls.initLoadConfigAndFonts, why);
  found += Find(lib, "FcConfigDestroy", calls.configDestroy, why);
  found += Find(lib, "FcNameParse", calls.nameParse, why);
  found += Find(lib, "FcConfigSubstitute", calls.configSubstitute, why);
  found += Find(lib, "FcDefaultSubstitute", calls.defaultSubstitute, why);
  found += Find(lib, "FcFontMatch", calls.fontMatch, why);
  found += Find(lib, "FcPatternGetString", calls.patternGetString, why);
  found += Find(lib, "FcPatternDestroy", calls.patternDestroy, why);
  if (found == 8) return true;
  calls = {};
  dlclose(lib);
  return false;
}

const FontconfigCalls* Fontconfig(std::string* why) {
  // Main thread only, so a plain once is enough.
  static bool tried = false;
  static bool ok = false;
  static FontconfigCalls calls;
  static std::string reason;
  if (!tried) {
    tried = true;
    ok = OpenFontconfig({"libfontconfig.so.1", "libfontconfig.so"}, calls, reason);
  }
  if (!ok && why) *why = reason;
  return ok ? &calls : nullptr;
}

}  // namespace engine
