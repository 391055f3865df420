#pragma once
// SDL2_ttf, opened the first time a font is opened instead of linked: it brings freetype,
// harfbuzz, glib, graphite2, brotli, pcre2 and png16 along, and the logo's first frame has no
// text, so loading them before main only delayed that frame. Opened once per process.
//
// When the library can't be opened, GlyphFont::Open fails with the reason and the UI draws its
// labels empty; nothing else changes.
#include <SDL_ttf.h>

#include <initializer_list>
#include <string>

namespace engine::ttf {

// The calls the engine makes, as found in an opened library.
struct TtfCalls {
  decltype(&::TTF_Init) init = nullptr;
  decltype(&::TTF_Quit) quit = nullptr;
  decltype(&::TTF_OpenFont) openFont = nullptr;
  decltype(&::TTF_CloseFont) closeFont = nullptr;
  decltype(&::TTF_FontAscent) ascent = nullptr;
  decltype(&::TTF_FontDescent) descent = nullptr;
  decltype(&::TTF_FontLineSkip) lineSkip = nullptr;
  decltype(&::TTF_GetFontKerning) kerning = nullptr;
  decltype(&::TTF_GetFontKerningSizeGlyphs32) kerningSize = nullptr;
  decltype(&::TTF_GlyphIsProvided32) provided = nullptr;
  decltype(&::TTF_GlyphMetrics32) metrics = nullptr;
  decltype(&::TTF_RenderGlyph32_Blended) renderGlyph = nullptr;
  decltype(&::TTF_RenderUTF8_Blended) renderText = nullptr;
};

// Opens the first of `names` that the dynamic loader finds and looks up every call. False,
// with the reason (naming what is missing), when none opens or a call is not there.
bool OpenTtfCalls(std::initializer_list<const char*> names, TtfCalls& calls, std::string& why);

// The process's calls, opened on the first ask; null with the reason in `why` when the
// library can't be had (the failure is not retried).
const TtfCalls* Calls(std::string& why);

// Names the library the process opens in place of the Debian one. Only before the first
// Calls(); false (and nothing changes) once it has been opened or refused. For tests.
bool UseLibraryNamesForTests(std::initializer_list<const char*> names);

}  // namespace engine::ttf
