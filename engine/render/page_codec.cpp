/*
 * Writes and reads atlas pages cut into strips that are compressed independently. EncodePage
 * compresses the strips through ParallelFor, then lays out the magic, four little-endian numbers,
 * a table of compressed sizes and the streams in order. DecodePage checks the header, turns the
 * table into start offsets, and lets each task inflate its strip into its own rows of the
 * destination. Tasks report through one slot per strip, which the caller reads after the loop has
 * joined.
 */
#include "engine/render/page_codec.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/render/parallel_for.h"

namespace engine::atlas {
namespace {

// Level 1 writes a page several times faster than the default and reads back as quickly.
constexpr int kLevel = 1;
constexpr char kMagic[8] = {'S', 't', 'k', 'P', 'a', 'g', 'e', '1'};
// At this width a full strip is 64 * 16384 * 4 bytes = 4 MiB, so its compressed size fits a 32-bit
// table entry.
constexpr std::uint32_t kMaxSide = 1u << 14;

void PutLe32(std::string& out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
  out.append(b, 4);
}

// Read through unsigned char, because a plain char may be signed and a byte of 0x80 or more would
// then spread ones over the higher bits.
std::uint32_t GetLe32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t{u[0]} | (std::uint32_t{u[1]} << 8) | (std::uint32_t{u[2]} << 16) |
         (std::uint32_t{u[3]} << 24);
}

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// Rounds up: 150 rows give (150 + 63) / 64 = 3 strips, of 64, 64 and 22 rows.
int StripCount(int height) {
  return (height + kPageStripRows - 1) / kPageStripRows;
}

// Each task makes its own, since a libdeflate decompressor must not serve two threads at once.
struct Decompressor {
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  ~Decompressor() {
    if (d) libdeflate_free_decompressor(d);
  }
};

}  // namespace

std::string EncodePage(int width, int height, const std::uint8_t* rgba, int threads) {
  if (width <= 0 || height <= 0 || static_cast<std::uint32_t>(width) > kMaxSide ||
      static_cast<std::uint32_t>(height) > kMaxSide || !rgba)
    return {};
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  const int strips = StripCount(height);
  std::vector<std::string> z(static_cast<std::size_t>(strips));
  // Chars rather than a vector of bool, whose elements share words: tasks on different threads may
  // write neighbouring slots at the same time.
  std::vector<char> failed(static_cast<std::size_t>(strips), 0);
  ParallelFor(strips, threads, [&](int s) {
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(
        libdeflate_alloc_compressor(kLevel), libdeflate_free_compressor);
    const int y0 = s * kPageStripRows;
    const std::size_t bytes =
        static_cast<std::size_t>(std::min(kPageStripRows, height - y0)) * rowBytes;
    if (!c) {
      failed[s] = 1;
      return;
    }
    // Compressed aside and copied at its size: a string cut down to size keeps its capacity,
    // and every strip's worst case together is as large as the page.
    std::vector<char> scratch(libdeflate_zlib_compress_bound(c.get(), bytes));
    const std::size_t n = libdeflate_zlib_compress(c.get(), rgba + y0 * rowBytes, bytes,
                                                   scratch.data(), scratch.size());
    // libdeflate reports failure as size 0; a single failed strip makes the whole result empty.
    if (n == 0) failed[s] = 1;
    z[s].assign(scratch.data(), n);
  });
  std::size_t total = kPageHeaderBytes + 4 * static_cast<std::size_t>(strips);
  for (int s = 0; s < strips; ++s) {
    if (failed[s]) return {};
    total += z[s].size();
  }
  std::string file(kMagic, sizeof kMagic);
  file.reserve(total);
  PutLe32(file, static_cast<std::uint32_t>(width));
  PutLe32(file, static_cast<std::uint32_t>(height));
  PutLe32(file, static_cast<std::uint32_t>(kPageStripRows));
  PutLe32(file, static_cast<std::uint32_t>(strips));
  for (const std::string& s : z) PutLe32(file, static_cast<std::uint32_t>(s.size()));
  for (const std::string& s : z) file += s;
  return file;
}

// The size test comes first and guards the fixed offsets read after it. Strip height is compared
// too, so a page written with another kPageStripRows is refused rather than cut at the wrong rows.
bool PageHeaderFits(std::string_view head, int width, int height) {
  return head.size() >= kPageHeaderBytes && std::memcmp(head.data(), kMagic, sizeof kMagic) == 0 &&
         width > 0 && height > 0 && GetLe32(head.data() + 8) == static_cast<std::uint32_t>(width) &&
         GetLe32(head.data() + 12) == static_cast<std::uint32_t>(height) &&
         GetLe32(head.data() + 16) == static_cast<std::uint32_t>(kPageStripRows) &&
         GetLe32(head.data() + 20) == static_cast<std::uint32_t>(StripCount(height));
}

bool DecodePage(std::string_view file, int width, int height, std::uint8_t* dst, int pitch,
                int threads, std::string* error) {
  if (width <= 0 || height <= 0 || static_cast<std::uint32_t>(width) > kMaxSide ||
      static_cast<std::uint32_t>(height) > kMaxSide)
    return Fail(error, "no sensible size expected");
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  if (!dst || pitch < 0 || static_cast<std::size_t>(pitch) < rowBytes)
    return Fail(error, "no room for the pixels");
  // Tested apart from PageHeaderFits so that a foreign file and a page of another size give
  // different reasons.
  if (file.size() < kPageHeaderBytes || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0)
    return Fail(error, "not a page file");
  if (!PageHeaderFits(file, width, height)) return Fail(error, "not the expected size");
  const int strips = StripCount(height);
  const std::size_t table = kPageHeaderBytes + 4 * static_cast<std::size_t>(strips);
  if (file.size() < table) return Fail(error, "cut short");
  // Where each strip's stream starts; together they must fill the rest of the file exactly.
  std::vector<std::size_t> start(static_cast<std::size_t>(strips) + 1);
  start[0] = table;
  for (int s = 0; s < strips; ++s) {
    const std::size_t size = GetLe32(file.data() + kPageHeaderBytes + 4 * s);
    // start[s] never passes the end of the file, so the subtraction cannot wrap, whatever size the
    // table claims.
    if (size > file.size() - start[s]) return Fail(error, "cut short");
    start[s + 1] = start[s] + size;
  }
  if (start[strips] != file.size()) return Fail(error, "data after the end");

  std::vector<const char*> failed(static_cast<std::size_t>(strips), nullptr);
  const bool direct = static_cast<std::size_t>(pitch) == rowBytes;
  // A task cannot return a value, so it leaves its reason in its own slot and the other strips
  // carry on.
  ParallelFor(strips, threads, [&](int s) {
    Decompressor d;
    if (!d.d) {
      failed[s] = "out of memory";
      return;
    }
    const int y0 = s * kPageStripRows;
    const int rows = std::min(kPageStripRows, height - y0);
    const std::size_t bytes = static_cast<std::size_t>(rows) * rowBytes;
    // Rows packed tightly inflate in place; padded ones go through one strip's worth.
    std::unique_ptr<std::uint8_t[]> strip;
    std::uint8_t* out = dst + static_cast<std::size_t>(y0) * pitch;
    if (!direct) {
      strip.reset(new (std::nothrow) std::uint8_t[bytes]);
      if (!strip) {
        failed[s] = "out of memory";
        return;
      }
      out = strip.get();
    }
    std::size_t in = 0, written = 0;
    switch (libdeflate_zlib_decompress_ex(d.d, file.data() + start[s], start[s + 1] - start[s], out,
                                          bytes, &in, &written)) {
      case LIBDEFLATE_SUCCESS:
        break;
      case LIBDEFLATE_INSUFFICIENT_SPACE:
        failed[s] = "more pixels than the size says";
        return;
      default:
        failed[s] = "bad zlib stream";
        return;
    }
    // libdeflate treats a short result as success when asked for the written count, so the length
    // is compared here.
    if (written != bytes) {
      failed[s] = "fewer pixels than the size says";
      return;
    }
    // Bytes left over after the stream ends are likewise no error to libdeflate.
    if (in != start[s + 1] - start[s]) {
      failed[s] = "data after a strip";
      return;
    }
    if (!direct)
      for (int r = 0; r < rows; ++r)
        std::memcpy(dst + static_cast<std::size_t>(y0 + r) * pitch, out + r * rowBytes, rowBytes);
  });
  // Scanned in strip order, so the reason given does not depend on which thread failed first.
  for (const char* why : failed)
    if (why) return Fail(error, why);
  return true;
}

}  // namespace engine::atlas
