#pragma once
// SDL2_image, opened the first time a picture is decoded or written instead of linked: a warm
// start draws from the atlas cache and never needs it, and it brings JPEG, TIFF, WebP, JBIG
// and LERC along (six of the seventy-five libraries a start used to load). It opens on
// whichever thread first asks (the atlas workers on a cold start, the download decoder for web
// pictures), once per process.
//
// The calls below stand for the IMG_ calls of the same names. When the library can't be
// opened they fail as those calls fail (null, or -1), with the reason as SDL's error text
// (IMG_GetError), and Load_RW and LoadTyped_RW still free the source when asked to.
#include <SDL.h>
#include <SDL_image.h>

#include <initializer_list>
#include <string>

namespace engine::image {

SDL_Surface* Load_RW(SDL_RWops* src, int freesrc);
SDL_Surface* LoadTyped_RW(SDL_RWops* src, int freesrc, const char* type);
SDL_Surface* LoadSizedSVG_RW(SDL_RWops* src, int width, int height);
int SavePNG(SDL_Surface* surface, const char* file);

// True when the library can't be opened (tried on the first call, if nothing tried before).
bool Unavailable();

// The SDL2_image the game was built against. The atlas cache keys on it, since asking the
// library for its own version would mean opening it on every start.
const SDL_version* BuiltVersion();

// The calls the engine makes, as found in an opened library.
struct ImageCalls {
  decltype(&::IMG_Init) init = nullptr;
  decltype(&::IMG_Load_RW) load = nullptr;
  decltype(&::IMG_LoadTyped_RW) loadTyped = nullptr;
  decltype(&::IMG_LoadSizedSVG_RW) loadSizedSvg = nullptr;
  decltype(&::IMG_SavePNG) savePng = nullptr;
};

// Opens the first of `names` that the dynamic loader finds and looks up every call. False,
// with the reason (naming what is missing), when none opens or a call is not there. The game's
// own opening uses the library's Debian name; tests name others.
bool OpenImageCalls(std::initializer_list<const char*> names, ImageCalls& calls, std::string& why);

}  // namespace engine::image
