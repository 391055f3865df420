#pragma once
// fontconfig, opened the first time a font file must be looked up instead of linked: the
// font files are remembered between starts (engine/ui/font_files.h), so most starts never ask
// it, and it would otherwise be loaded (and relocated) on every start for nothing. Main thread.
#include <fontconfig/fontconfig.h>

#include <initializer_list>
#include <string>

namespace engine {

struct FontconfigCalls {
  decltype(&::FcInitLoadConfigAndFonts) initLoadConfigAndFonts = nullptr;
  decltype(&::FcConfigDestroy) configDestroy = nullptr;
  decltype(&::FcNameParse) nameParse = nullptr;
  decltype(&::FcConfigSubstitute) configSubstitute = nullptr;
  decltype(&::FcDefaultSubstitute) defaultSubstitute = nullptr;
  decltype(&::FcFontMatch) fontMatch = nullptr;
  decltype(&::FcPatternGetString) patternGetString = nullptr;
  decltype(&::FcPatternDestroy) patternDestroy = nullptr;
};

// The process's fontconfig, opened on the first call. Null when it can't be opened or lacks a
// call, with the reason in `why` (the same reason on every call: it is tried once).
const FontconfigCalls* Fontconfig(std::string* why = nullptr);

// Opens the first of `names` that the dynamic loader finds and looks up every call. False,
// with the reason (naming what is missing), when none opens or a call is not there.
bool OpenFontconfig(std::initializer_list<const char*> names, FontconfigCalls& calls,
                    std::string& why);

}  // namespace engine
