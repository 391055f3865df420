/*
 * Looks up the SDL2_ttf entry points at run time and keeps one table of them for the process.
 * Calls makes a single attempt under a lock and then answers from the stored result, while
 * OpenTtfCalls runs the same lookup into a caller's table and leaves that shared state alone. The
 * library names can be replaced only until the attempt is made.
 */
#include "engine/render/ttf_library.h"

#include <mutex>
#include <vector>

#include "engine/core/shared_library.h"

namespace engine::ttf {

namespace {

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
  SharedLibrary lib("SDL2_ttf");
  if (lib.Open(names)) {
    lib.Find("TTF_Init", calls.init);
    lib.Find("TTF_Quit", calls.quit);
    lib.Find("TTF_OpenFont", calls.openFont);
    lib.Find("TTF_CloseFont", calls.closeFont);
    lib.Find("TTF_FontAscent", calls.ascent);
    lib.Find("TTF_FontDescent", calls.descent);
    lib.Find("TTF_FontLineSkip", calls.lineSkip);
    lib.Find("TTF_GetFontKerning", calls.kerning);
    lib.Find("TTF_GetFontKerningSizeGlyphs32", calls.kerningSize);
    lib.Find("TTF_GlyphIsProvided32", calls.provided);
    lib.Find("TTF_GlyphMetrics32", calls.metrics);
    lib.Find("TTF_RenderGlyph32_Blended", calls.renderGlyph);
    lib.Find("TTF_RenderUTF8_Blended", calls.renderText);
  }
  why = lib.Why();
  if (lib.AllFound()) return true;
  // A partly filled table is wiped, so after a failure the caller finds every pointer null.
  calls = {};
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
  // The table is part of a function static and is not written again once tried is set, so the
  // pointer stays usable after the lock is released.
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
