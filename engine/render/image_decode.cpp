/*
 * Turns the bytes of a picture file into tightly packed RGBA rows, and can also read a size from
 * the header alone. The leading signature picks the format and the parser that finds width and
 * height. DecodeImage runs that parser first, compares the result with the caller's limits, and
 * then hands the bytes to SDL2_image. The surface that comes back is measured again, converted if
 * its layout differs, and copied row by row.
 */
#include "engine/render/image_decode.h"

#include <SDL.h>
#include "engine/render/image_library.h"

#include <climits>
#include <cstring>
#include <memory>

namespace engine {
namespace {

unsigned ReadBE16(const unsigned char* p) {
  return (unsigned(p[0]) << 8) | p[1];
}
// The bytes are widened before the shift; a top byte of 0x80 or more, promoted to a plain int,
// would not fit once shifted by 24.
unsigned long ReadBE32(const unsigned char* p) {
  return (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
         (static_cast<unsigned long>(p[2]) << 8) | p[3];
}

bool IsPng(std::string_view d) {
  return d.starts_with("\x89PNG\r\n\x1a\n");
}
bool IsJpeg(std::string_view d) {
  return d.size() >= 3 && d.starts_with("\xff\xd8\xff");
}
bool IsGif(std::string_view d) {
  return d.starts_with("GIF87a") || d.starts_with("GIF89a");
}
// The 16 bytes cover the name of the first chunk at offset 12, which PeekWebp reads before any
// length check of its own.
bool IsWebp(std::string_view d) {
  return d.size() >= 16 && d.starts_with("RIFF") && d.substr(8, 4) == "WEBP";
}

unsigned ReadLE16(const unsigned char* p) {
  return p[0] | (unsigned(p[1]) << 8);
}
unsigned long ReadLE24(const unsigned char* p) {
  return p[0] | (static_cast<unsigned long>(p[1]) << 8) | (static_cast<unsigned long>(p[2]) << 16);
}

bool PeekGif(const unsigned char* p, std::size_t n, int& w, int& h) {
  // The logical screen after the signature; frames are checked again once decoded.
  if (n < 10) return false;
  w = static_cast<int>(ReadLE16(p + 6));
  h = static_cast<int>(ReadLE16(p + 8));
  return true;
}

bool PeekWebp(const unsigned char* p, std::size_t n, int& w, int& h) {
  std::string_view chunk(reinterpret_cast<const char*>(p + 12), 4);
  if (chunk == "VP8X" && n >= 30) {  // extended: the canvas size, less one
    w = static_cast<int>(ReadLE24(p + 24) + 1);
    h = static_cast<int>(ReadLE24(p + 27) + 1);
    return true;
  }
  if (chunk == "VP8L" && n >= 25 && p[20] == 0x2f) {  // lossless: 14 bits each, less one
    // Width sits in the low 14 bits and height in the next 14: 300x200 is stored as 299 | 199 <<
    // 14 = 3260715, which splits back into 299 and 199.
    unsigned long bits = ReadLE24(p + 21) | (static_cast<unsigned long>(p[24]) << 24);
    w = static_cast<int>((bits & 0x3fff) + 1);
    h = static_cast<int>(((bits >> 14) & 0x3fff) + 1);
    return true;
  }
  if (chunk == "VP8 " && n >= 30 && p[23] == 0x9d && p[24] == 0x01 && p[25] == 0x2a) {  // lossy
    // The top two bits of each field are a scaling hint, not part of the size, so the mask drops
    // them.
    w = static_cast<int>(ReadLE16(p + 26) & 0x3fff);
    h = static_cast<int>(ReadLE16(p + 28) & 0x3fff);
    return true;
  }
  return false;
}

bool PeekPng(const unsigned char* p, std::size_t n, int& w, int& h) {
  // Signature, then the IHDR chunk: length, "IHDR", width, height.
  if (n < 24 || std::string_view(reinterpret_cast<const char*>(p + 12), 4) != "IHDR") return false;
  unsigned long width = ReadBE32(p + 16), height = ReadBE32(p + 20);
  if (width > 0x7fffffff || height > 0x7fffffff) return false;
  w = static_cast<int>(width);
  h = static_cast<int>(height);
  return true;
}

// Walks the marker segments from just after the two-byte start marker until a frame header gives
// the size. Every step moves i forward, so the loop ends; running out of bytes gives false.
bool PeekJpeg(const unsigned char* p, std::size_t n, int& w, int& h) {
  std::size_t i = 2;
  while (i + 4 <= n) {
    if (p[i] != 0xff) return false;
    unsigned char marker = p[i + 1];
    if (marker == 0xff) {  // fill byte
      ++i;
      continue;
    }
    if ((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {  // no length field
      i += 2;
      continue;
    }
    if (marker == 0xd9 || marker == 0xda) return false;  // image data before any frame header
    unsigned length = ReadBE16(p + i + 2);
    if (length < 2) return false;
    // 0xc4, 0xc8 and 0xcc lie inside the frame range but are no frame headers: c4 holds Huffman
    // tables, cc arithmetic coding settings.
    bool frame =
        marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frame) {
      if (i + 9 > n) return false;
      h = static_cast<int>(ReadBE16(p + i + 5));
      w = static_cast<int>(ReadBE16(p + i + 7));
      return true;
    }
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 puts
    // the next marker at 20.
    i += 2 + length;
  }
  return false;
}

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

}  // namespace

bool LooksLikePngOrJpeg(std::string_view data) {
  return IsPng(data) || IsJpeg(data);
}

bool PeekImageSize(std::string_view data, int& width, int& height) {
  auto* p = reinterpret_cast<const unsigned char*>(data.data());
  if (IsPng(data)) return PeekPng(p, data.size(), width, height);
  if (IsJpeg(data)) return PeekJpeg(p, data.size(), width, height);
  if (IsGif(data)) return PeekGif(p, data.size(), width, height);
  if (IsWebp(data)) return PeekWebp(p, data.size(), width, height);
  return false;
}

void EndImageDecodingOnThisThread() {
  SDL_TLSCleanup();
}

bool DecodeImage(std::string_view data, int maxWidth, int maxHeight, RgbaImage& out,
                 std::string& error) {
  // Filled again only at the very end, so each failure below leaves it empty.
  out = {};
  const char* type = IsPng(data)    ? "PNG"
                     : IsJpeg(data) ? "JPG"
                     : IsGif(data)  ? "GIF"
                     : IsWebp(data) ? "WEBP"
                                    : nullptr;
  if (!type) {
    error = "the response is not a PNG, JPEG, GIF or WebP image";
    return false;
  }
  int w = 0, h = 0;
  if (!PeekImageSize(data, w, h) || w <= 0 || h <= 0) {
    error = "the image header is damaged";
    return false;
  }
  auto tooBig = [&](int width, int height) {
    if (width <= maxWidth && height <= maxHeight) return false;
    error = "the image is " + std::to_string(width) + "x" + std::to_string(height) +
            ", above the limit of " + std::to_string(maxWidth) + "x" + std::to_string(maxHeight);
    return true;
  };
  if (tooBig(w, h)) return false;
  // SDL takes the length of a memory stream as an int.
  if (data.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "the image file is too large";
    return false;
  }

  // SDL keeps its error text per thread, so the message read here is this decode's.
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  if (!rw) {
    error = std::string("cannot read the image: ") + SDL_GetError();
    return false;
  }
  // The 1 hands rw over: it is closed whether or not the decode works, so no path here frees it.
  Surface decoded(image::LoadTyped_RW(rw, 1, type));
  if (!decoded) {
    error = std::string("cannot decode the image: ") + IMG_GetError();
    return false;
  }
  // The header and the decoded frame may disagree, and the copy below goes by the surface.
  if (tooBig(decoded->w, decoded->h)) return false;
  // A palette or a colour key needs SDL's own conversion to become alpha.
  Surface converted;
  SDL_Surface* src = decoded.get();
  if (src->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_HasColorKey(src)) {
    converted.reset(SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) {
      error = std::string("cannot convert the image: ") + SDL_GetError();
      return false;
    }
    // Released before the output is allocated, so that two copies of the pixels exist at once and
    // not three.
    decoded.reset();
    src = converted.get();
  }
  out.width = src->w;
  out.height = src->h;
  out.pixels.resize(static_cast<std::size_t>(out.Pitch()) * out.height);
  // A surface may pad its rows, so its pitch, not width * 4, steps through the source.
  for (int y = 0; y < out.height; ++y)
    std::memcpy(
        out.pixels.data() + static_cast<std::size_t>(y) * out.Pitch(),
        static_cast<const std::uint8_t*>(src->pixels) + static_cast<std::size_t>(y) * src->pitch,
        static_cast<std::size_t>(out.Pitch()));
  return true;
}

}  // namespace engine
