#include "engine/render/image_library.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::image {
namespace {

// A library that isn't there or isn't SDL2_image is refused with a reason that says which.
TEST(ImageLibrary, AMissingOrWrongLibraryIsRefusedWithTheReason) {
  const struct {
    std::initializer_list<const char*> names;
    const char* reason;
  } cases[] = {
      {{"libstoker-no-such-image.so.0"}, "SDL2_image could not be loaded (libstoker-no-such-image"},
      {{}, "SDL2_image could not be loaded (no name given)"},
      {{"libm.so.6"}, "SDL2_image has no IMG_Init"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    ImageCalls calls;
    std::string why;
    EXPECT_FALSE(OpenImageCalls(c.names, calls, why));
    EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
    EXPECT_EQ(calls.load, nullptr);
  }
}

// The first name that opens is used; the calls then work as SDL2_image's own.
TEST(ImageLibrary, OpensTheFirstNameThatLoadsAndItsCallsWork) {
  ImageCalls calls;
  std::string why;
  ASSERT_TRUE(
      OpenImageCalls({"libstoker-no-such-image.so.0", "libSDL2_image-2.0.so.0"}, calls, why))
      << why;
  const char svg[] =
      "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2'>"
      "<rect width='4' height='2' fill='#f00'/></svg>";
  SDL_RWops* rw = SDL_RWFromConstMem(svg, sizeof svg - 1);
  SDL_Surface* s = LoadSizedSVG_RW(rw, 8, 4);
  SDL_RWclose(rw);
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, 8);
  EXPECT_EQ(s->h, 4);
  SDL_FreeSurface(s);
}

}  // namespace
}  // namespace engine::image
