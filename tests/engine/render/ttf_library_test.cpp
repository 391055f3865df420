#include "engine/render/ttf_library.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/glyph_rasteriser.h"

namespace engine::ttf {
namespace {

// A library that isn't there or isn't SDL2_ttf is refused with a reason that says which.
TEST(TtfLibrary, AMissingOrWrongLibraryIsRefusedWithTheReason) {
  const struct {
    std::initializer_list<const char*> names;
    const char* reason;
  } cases[] = {
      {{"libstoker-no-such-ttf.so.0"}, "SDL2_ttf could not be loaded (libstoker-no-such-ttf"},
      {{}, "SDL2_ttf could not be loaded (no name given)"},
      {{"libm.so.6"}, "SDL2_ttf has no TTF_Init"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    TtfCalls calls;
    std::string why;
    EXPECT_FALSE(OpenTtfCalls(c.names, calls, why));
    EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
    EXPECT_EQ(calls.openFont, nullptr);
  }
}

// Without the library no face opens, each try says why, and nothing else breaks.
TEST(TtfLibrary, WithoutTheLibraryFontsFailToOpenWithAClearError) {
  if (!UseLibraryNamesForTests({"libstoker-no-such-ttf.so.0"}))
    GTEST_SKIP() << "this process opened SDL2_ttf already";
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string error;
    auto font = GlyphFont::Open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16, error);
    EXPECT_EQ(font, nullptr);
    EXPECT_NE(error.find("SDL2_ttf could not be loaded"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine::ttf
