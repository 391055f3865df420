/*
 * Writes 8-bit RGBA images as PNG and reads back that narrow kind alone. Encoding puts a zero
 * filter byte before each row, compresses the lot and wraps it in chunks. Both decoders run
 * ReadChunks first, which yields one view of the compressed data, then inflate it whole and pass
 * the rows from top to bottom through Unfilter, since a row's filter may refer to the finished row
 * above. DecodePng works inside the caller's vector; DecodePngInto uses a temporary buffer and
 * writes to memory with its own pitch.
 */
#include "engine/render/png_codec.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/render/pixel_buffer.h"

namespace engine::atlas {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Level 1 writes a page several times faster than the default and reads back as quickly.
constexpr int kLevel = 1;

void PutBe32(std::string& out, std::uint32_t v) {
  char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
               static_cast<char>(v)};
  out.append(b, 4);
}

std::uint32_t GetBe32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
  return libdeflate_crc32(0, p, n);
}

// The checksum covers the type and the data but not the length, so start is taken after the length
// is written. It is an offset, not a pointer, because the appends may move the string's memory.
void PutChunk(std::string& out, const char* type, std::string_view data) {
  PutBe32(out, static_cast<std::uint32_t>(data.size()));
  std::size_t start = out.size();
  out.append(type, 4);
  out.append(data);
  PutBe32(out,
          Crc32(reinterpret_cast<const std::uint8_t*>(out.data() + start), out.size() - start));
}

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// Inflates the zlib stream into exactly out.size() bytes; the whole stream must be used.
bool Inflate(std::string_view z, std::vector<std::uint8_t>& out, std::string* error) {
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> d(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  if (!d) return Fail(error, "out of memory");
  std::size_t in = 0, written = 0;
  switch (libdeflate_zlib_decompress_ex(d.get(), z.data(), z.size(), out.data(), out.size(), &in,
                                        &written)) {
    case LIBDEFLATE_SUCCESS:
      break;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
      return Fail(error, "more pixels than the size says");
    default:
      return Fail(error, "bad zlib stream");
  }
  if (written != out.size()) return Fail(error, "fewer pixels than the size says");
  if (in != z.size()) return Fail(error, "data after the deflate stream");
  return true;
}

// Predicts from the left (a), above (b) and upper-left (c) bytes, taking the one nearest to a + b
// - c. The order of the tests settles ties, a before b before c, and must match the encoder's.
// With a = 10, b = 20, c = 15, p is 15 and the distances are 5, 5 and 0, so c is returned.
int Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Checks the chunks and finds the pixel data; `joined` holds it when it came in several chunks.
bool ReadChunks(std::string_view png, int expectedWidth, int expectedHeight, std::string_view& idat,
                std::string& joined, std::string* error) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(png.data());
  const std::size_t n = png.size();
  if (n < 8 || std::memcmp(p, kSignature, 8) != 0) return Fail(error, "not a PNG");
  if (expectedWidth <= 0 || expectedHeight <= 0 || expectedWidth > (1 << 20) ||
      expectedHeight > (1 << 20))
    return Fail(error, "no sensible size expected");
  std::size_t at = 8;
  bool haveHeader = false, ended = false;
  int idatChunks = 0;
  while (!ended) {
    // 12 is the size of an empty chunk: length, type and CRC at 4 bytes each. at never exceeds n,
    // so neither subtraction wraps, and the CRC read below stays inside the file.
    if (n - at < 12) return Fail(error, "chunk cut short");
    std::uint32_t len = GetBe32(p + at);
    if (len > n - at - 12) return Fail(error, "chunk cut short");
    const std::uint8_t* type = p + at + 4;
    const std::uint8_t* data = p + at + 8;
    if (Crc32(type, len + 4) != GetBe32(data + len)) return Fail(error, "chunk CRC mismatch");
    std::string_view name(reinterpret_cast<const char*>(type), 4);
    if (!haveHeader) {
      if (name != "IHDR" || len != 13) return Fail(error, "no header first");
      if (GetBe32(data) != static_cast<std::uint32_t>(expectedWidth) ||
          GetBe32(data + 4) != static_cast<std::uint32_t>(expectedHeight))
        return Fail(error, "not the expected size");
      // Bit depth 8, colour type 6 (RGBA), then compression, filter method and interlacing, all
      // zero. Unfilter's fixed step of 4 bytes back depends on this.
      if (data[8] != 8 || data[9] != 6 || data[10] != 0 || data[11] != 0 || data[12] != 0)
        return Fail(error, "not 8-bit RGBA");
      haveHeader = true;
    } else if (name == "IDAT") {
      std::string_view part(reinterpret_cast<const char*>(data), len);
      if (idatChunks == 0) {
        idat = part;
      } else {
        // A single chunk is used where it lies in the file; a second makes a copy necessary. The
        // view is taken anew after each append, which may have moved the string.
        if (idatChunks == 1) joined.assign(idat);
        joined.append(part);
        idat = joined;
      }
      ++idatChunks;
    } else if (name == "IEND") {
      ended = true;
    } else {
      // Ancillary chunks such as gAMA or tEXt are refused too, and so is a second header.
      return Fail(error, "unexpected chunk");
    }
    at += 12 + len;
  }
  if (at != n) return Fail(error, "data after the end");
  if (idatChunks == 0) return Fail(error, "no pixel data");
  return true;
}

// Undoes a row's filter in place; `prev` is the row above or null.
bool Unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* src,
              const std::uint8_t* prev, std::size_t rowBytes) {
  // src holds filtered bytes and row receives finished ones, so row[i - 4] is the same channel of
  // the pixel to the left, already restored. Missing neighbours at the left edge or above the
  // first row count as 0. Sums wrap modulo 256 through the cast: 200 + 100 gives 44.
  switch (filter) {
    case 0:
      // memmove, since in DecodePng the two ranges can overlap.
      if (row != src) std::memmove(row, src, rowBytes);
      return true;
    case 1:
      for (std::size_t i = 0; i < rowBytes; ++i)
        row[i] = static_cast<std::uint8_t>(src[i] + (i >= 4 ? row[i - 4] : 0));
      return true;
    case 2:
      for (std::size_t i = 0; i < rowBytes; ++i)
        row[i] = static_cast<std::uint8_t>(src[i] + (prev ? prev[i] : 0));
      return true;
    case 3:
      for (std::size_t i = 0; i < rowBytes; ++i) {
        int a = i >= 4 ? row[i - 4] : 0, b = prev ? prev[i] : 0;
        row[i] = static_cast<std::uint8_t>(src[i] + (a + b) / 2);
      }
      return true;
    case 4:
      for (std::size_t i = 0; i < rowBytes; ++i) {
        int a = i >= 4 ? row[i - 4] : 0, b = prev ? prev[i] : 0;
        int c = (prev && i >= 4) ? prev[i - 4] : 0;
        row[i] = static_cast<std::uint8_t>(src[i] + Paeth(a, b, c));
      }
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string EncodePng(int width, int height, const std::uint8_t* rgba) {
  std::string out(reinterpret_cast<const char*>(kSignature), 8);
  std::string ihdr;
  PutBe32(ihdr, static_cast<std::uint32_t>(width));
  PutBe32(ihdr, static_cast<std::uint32_t>(height));
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, deflate, no interlace
  PutChunk(out, "IHDR", ihdr);

  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> rows;
  // The loop below never writes the filter bytes; they are 0 because SizePixelBuffer zeroes the
  // buffer.
  SizePixelBuffer(rows, (rowBytes + 1) * height);  // each row after its filter byte (0: none)
  for (int y = 0; y < height; ++y)
    std::memcpy(&rows[y * (rowBytes + 1) + 1], rgba + y * rowBytes, rowBytes);
  std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(
      libdeflate_alloc_compressor(kLevel), libdeflate_free_compressor);
  std::string z;
  if (c) {
    z.resize(libdeflate_zlib_compress_bound(c.get(), rows.size()));
    z.resize(libdeflate_zlib_compress(c.get(), rows.data(), rows.size(), z.data(), z.size()));
  }
  PutChunk(out, "IDAT", z);
  PutChunk(out, "IEND", {});
  return out;
}

bool DecodePng(std::string_view png, int expectedWidth, int expectedHeight,
               std::vector<std::uint8_t>& rgba, std::string* error) {
  std::string_view idat;
  std::string joined;
  if (!ReadChunks(png, expectedWidth, expectedHeight, idat, joined, error)) return false;

  // Inflated in place: rows with their filter byte, then each row moved down over the filter
  // bytes before it as it is unfiltered (it only ever overwrites bytes already read).
  const std::size_t rowBytes = static_cast<std::size_t>(expectedWidth) * 4;
  const std::size_t h = static_cast<std::size_t>(expectedHeight);
  // For 2x2 pixels rowBytes is 8 and the buffer 18 bytes: row 1 is read from offset 10 and lands
  // at 8. The write position trails the read position by y + 1 bytes, so no unread byte is lost.
  SizePixelBuffer(rgba, (rowBytes + 1) * h);
  if (!Inflate(idat, rgba, error)) return false;
  std::uint8_t* base = rgba.data();
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* src = base + y * (rowBytes + 1);
    const std::uint8_t filter = *src++;
    std::uint8_t* row = base + y * rowBytes;
    const std::uint8_t* prev = y > 0 ? row - rowBytes : nullptr;
    if (!Unfilter(filter, row, src, prev, rowBytes)) return Fail(error, "bad row filter");
  }
  // Drops the h spare bytes left at the end once the filter bytes are gone.
  rgba.resize(rowBytes * h);
  return true;
}

bool DecodePngInto(std::string_view png, int expectedWidth, int expectedHeight, std::uint8_t* dst,
                   int pitch, std::string* error) {
  std::string_view idat;
  std::string joined;
  if (!ReadChunks(png, expectedWidth, expectedHeight, idat, joined, error)) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(expectedWidth) * 4;
  // Negative is ruled out before the cast, which would make it a huge positive number.
  if (!dst || pitch < 0 || static_cast<std::size_t>(pitch) < rowBytes)
    return Fail(error, "no room for the pixels");
  // libdeflate wants the whole output at once, filter bytes and all, so the stream goes to a
  // buffer that lives only for this call; the unfiltering pass writes each row in place.
  // (zlib could inflate row by row into dst, but at well under half the speed.)
  const std::size_t h = static_cast<std::size_t>(expectedHeight);
  // nothrow turns a failed allocation into a reported error, and this form of new leaves the bytes
  // unset, as inflating fills them.
  std::unique_ptr<std::uint8_t[]> raw(new (std::nothrow) std::uint8_t[(rowBytes + 1) * h]);
  if (!raw) return Fail(error, "out of memory");
  std::size_t in = 0, written = 0;
  {
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> d(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!d) return Fail(error, "out of memory");
    switch (libdeflate_zlib_decompress_ex(d.get(), idat.data(), idat.size(), raw.get(),
                                          (rowBytes + 1) * h, &in, &written)) {
      case LIBDEFLATE_SUCCESS:
        break;
      case LIBDEFLATE_INSUFFICIENT_SPACE:
        return Fail(error, "more pixels than the size says");
      default:
        return Fail(error, "bad zlib stream");
    }
  }
  // Must come before the rows are read: a short stream leaves the tail of raw uninitialised.
  if (written != (rowBytes + 1) * h) return Fail(error, "fewer pixels than the size says");
  if (in != idat.size()) return Fail(error, "data after the deflate stream");
  const std::uint8_t* prev = nullptr;
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* src = raw.get() + y * (rowBytes + 1);
    std::uint8_t* row = dst + y * static_cast<std::size_t>(pitch);
    if (!Unfilter(src[0], row, src + 1, prev, rowBytes)) return Fail(error, "bad row filter");
    // Filters refer to restored bytes, so the row above is taken from dst, which therefore must be
    // readable as well as writable.
    prev = row;
  }
  return true;
}

}  // namespace engine::atlas
