/*
 * Loads fontconfig at run time and hands out its functions as a table of pointers. OpenFontconfig
 * fills a table from the first library that opens; Fontconfig does this once for the process and
 * keeps the outcome, good or bad.
 */
#include "engine/ui/fontconfig_library.h"

#include "engine/core/shared_library.h"

namespace engine {

bool OpenFontconfig(std::initializer_list<const char*> names, FontconfigCalls& calls,
                    std::string& why) {
  calls = {};
  SharedLibrary lib("fontconfig");
  if (lib.Open(names)) {
    lib.Find("FcInitLoadConfigAndFonts", calls.initLoadConfigAndFonts);
    lib.Find("FcConfigDestroy", calls.configDestroy);
    lib.Find("FcNameParse", calls.nameParse);
    lib.Find("FcConfigSubstitute", calls.configSubstitute);
    lib.Find("FcDefaultSubstitute", calls.defaultSubstitute);
    lib.Find("FcFontMatch", calls.fontMatch);
    lib.Find("FcPatternGetString", calls.patternGetString);
    lib.Find("FcPatternDestroy", calls.patternDestroy);
  }
  why = lib.Why();
  if (lib.AllFound()) return true;
  // A library lacking one call must not leave a half-filled table behind.
  calls = {};
  return false;
}

const FontconfigCalls* Fontconfig(std::string* why) {
  // Main thread only, so a plain once is enough.
  static bool tried = false;
  static bool ok = false;
  static FontconfigCalls calls;
  static std::string reason;
  // A failure counts as tried too, so later calls only repeat its reason.
  if (!tried) {
    tried = true;
    ok = OpenFontconfig({"libfontconfig.so.1", "libfontconfig.so"}, calls, reason);
  }
  if (!ok && why) *why = reason;
  return ok ? &calls : nullptr;
}

}  // namespace engine
