// stoker_icongen SVG OUTDIR NAME SIZE...: rasterises the app icon at each size into
// OUTDIR/<size>x<size>/apps/NAME.png, the hicolor theme's layout. Any failure fails the build.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s SVG OUTDIR NAME SIZE...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path outDir = argv[2];
  const std::string name = argv[3];
  int failures = 0;
  for (int i = 4; i < argc; ++i) {
    char* end = nullptr;
    long size = std::strtol(argv[i], &end, 10);
    if (!end || *end || size < 1 || size > 4096) {
      std::fprintf(stderr, "icongen: '%s' is not an icon size\n", argv[i]);
      ++failures;
      continue;
    }
    // Each size is rasterised from the drawing itself, never scaled from another bitmap, so
    // small icons stay sharp.
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, int(size), int(size)) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s || s->w != size || s->h != size) {
      std::fprintf(stderr, "icongen: %s could not be drawn at %ld px: %s\n", argv[1], size,
                   SDL_GetError());
      if (s) SDL_FreeSurface(s);
      ++failures;
      continue;
    }
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    std::filesystem::path dir = outDir / folder / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path out = dir / (name + ".png");
    if (ec || IMG_SavePNG(s, out.string().c_str()) != 0) {
      std::fprintf(stderr, "icongen: %s could not be written: %s\n", out.string().c_str(),
                   ec ? ec.message().c_str() : SDL_GetError());
      ++failures;
    }
    SDL_FreeSurface(s);
  }
  return failures ? 1 : 0;
}
