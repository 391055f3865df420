#include "engine/render/atlas_cache.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <nlohmann/json.hpp>

namespace engine::atlas {
namespace fs = std::filesystem;

// --- threads -----------------------------------------------------------------------------

int DefaultThreadCount() {
  unsigned hw = std::thread::hardware_concurrency();
  // The machine is shared with whatever else starts with the game; eight is plenty for ~100
  // files and leaves the rest of the cores alone.
  return std::clamp(static_cast<int>(hw == 0 ? 2 : hw), 1, 8);
}

void ParallelFor(int count, int threads, const std::function<void(int)>& task) {
  if (count <= 0) return;
  threads = std::clamp(threads, 1, count);
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::mutex errorMutex;
  std::exception_ptr error;
  auto work = [&] {
    while (!failed.load(std::memory_order_relaxed)) {
      int i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count) return;
      try {
        task(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(errorMutex);
        if (!error) error = std::current_exception();
        failed = true;
      }
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(threads - 1));
  for (int t = 1; t < threads; ++t) {
    try {
      pool.emplace_back([&work] {
        work();
        SDL_TLSCleanup();  // the error buffer SDL keeps per thread
      });
    } catch (const std::system_error&) {
      break;  // fewer threads then; the work still gets done
    }
  }
  work();
  for (std::thread& t : pool) t.join();
  if (error) std::rethrow_exception(error);
}

void SizePixelBuffer(std::vector<std::uint8_t>& buffer, std::size_t bytes) {
  buffer.clear();
#if defined(__linux__)
  constexpr std::uintptr_t kHuge = 2u << 20;
  if (bytes >= 2 * kHuge && buffer.capacity() < bytes) {
    std::vector<std::uint8_t>().swap(buffer);
    buffer.reserve(bytes);  // allocated, not touched yet
    auto begin = (reinterpret_cast<std::uintptr_t>(buffer.data()) + kHuge - 1) & ~(kHuge - 1);
    auto end = (reinterpret_cast<std::uintptr_t>(buffer.data()) + bytes) & ~(kHuge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
#endif
  buffer.resize(bytes, 0);
}

// --- content hash ------------------------------------------------------------------------

namespace {

std::uint64_t Rotl(std::uint64_t v, int s) {
  return (v << s) | (v >> (64 - s));
}

std::uint64_t Avalanche(std::uint64_t v) {
  v ^= v >> 30;
  v *= 0xbf58476d1ce4e5b9ull;
  v ^= v >> 27;
  v *= 0x94d049bb133111ebull;
  v ^= v >> 31;
  return v;
}

}  // namespace

void ContentHash::Add(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  length_ += n;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    a_ = (a_ ^ w) * 0x100000001b3ull;
    a_ ^= a_ >> 29;
    b_ = Rotl(b_ + w * 0xc2b2ae3d27d4eb4full, 31) * 0x9e3779b185ebca87ull;
  }
  for (; i < n; ++i) {
    a_ = (a_ ^ p[i]) * 0x100000001b3ull;
    b_ = Rotl(b_ + p[i] * 0xc2b2ae3d27d4eb4full, 31) * 0x9e3779b185ebca87ull;
  }
}

void ContentHash::AddField(std::string_view bytes) {
  std::uint64_t n = bytes.size();
  Add(std::string_view(reinterpret_cast<const char*>(&n), sizeof n));
  Add(bytes);
}

void ContentHash::AddNumber(double value) {
  Add(std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
}

std::string ContentHash::Hex() const {
  std::uint64_t a = Avalanche(a_ ^ Rotl(length_, 17));
  std::uint64_t b = Avalanche(b_ + length_ * 0x9e3779b97f4a7c15ull);
  static const char* digits = "0123456789abcdef";
  std::string out(32, '0');
  for (int i = 0; i < 16; ++i) {
    out[15 - i] = digits[(a >> (4 * i)) & 15];
    out[31 - i] = digits[(b >> (4 * i)) & 15];
  }
  return out;
}

// --- PNG ---------------------------------------------------------------------------------

namespace {

// CRC-32 eight bytes at a time (slicing-by-8): the chunk CRCs cover megabytes.
struct CrcTables {
  std::uint32_t t[8][256];
  CrcTables() {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i)
      for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xff];
  }
};

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
  static const CrcTables tables;
  const auto& t = tables.t;
  crc = ~crc;
  while (n >= 8) {
    std::uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 4);
    lo ^= crc;  // little-endian byte order, as every target of the game
    crc = t[7][lo & 0xff] ^ t[6][(lo >> 8) & 0xff] ^ t[5][(lo >> 16) & 0xff] ^ t[4][lo >> 24] ^
          t[3][hi & 0xff] ^ t[2][(hi >> 8) & 0xff] ^ t[1][(hi >> 16) & 0xff] ^ t[0][hi >> 24];
    p += 8;
    n -= 8;
  }
  while (n-- > 0) crc = t[0][(crc ^ *p++) & 0xff] ^ (crc >> 8);
  return ~crc;
}

// Adler-32 in steps of 16 bytes: over a stretch of k steps, b grows by 16*k*a, plus 16 times
// the sums of the steps before each step, plus each step's bytes weighted 16..1. With SSE2
// the three sums are vector lanes; elsewhere the same sums in plain code.
std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* p, std::size_t n) {
  std::uint64_t a = adler & 0xffff, b = adler >> 16;
  while (n >= 16) {
    // Steps whose lane sums cannot overflow 32 bits.
    const std::size_t steps = std::min<std::size_t>(n / 16, 1024);
    std::uint64_t sum = 0, before = 0, weighted = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightsLo = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weightsHi = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    __m128i vSum = zero, vBefore = zero, vWeighted = zero;
    for (std::size_t k = 0; k < steps; ++k, p += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      vBefore = _mm_add_epi32(vBefore, vSum);
      vSum = _mm_add_epi32(vSum, _mm_sad_epu8(v, zero));
      vWeighted = _mm_add_epi32(
          vWeighted, _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsLo),
                                   _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsHi)));
    }
    alignas(16) std::uint32_t lanes[3][4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), vSum);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), vBefore);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), vWeighted);
    for (int j = 0; j < 4; ++j) {
      sum += lanes[0][j];
      before += lanes[1][j];
      weighted += lanes[2][j];
    }
#else
    for (std::size_t k = 0; k < steps; ++k, p += 16) {
      before += sum;
      for (int j = 0; j < 16; ++j) {
        sum += p[j];
        weighted += static_cast<std::uint64_t>(16 - j) * p[j];
      }
    }
#endif
    n -= steps * 16;
    b = (b + 16 * steps * a + 16 * before + weighted) % 65521;
    a = (a + sum) % 65521;
  }
  for (; n > 0; --n) {
    a += *p++;
    b += a;
  }
  return static_cast<std::uint32_t>(((b % 65521) << 16) | (a % 65521));
}

void PutBe32(std::string& out, std::uint32_t v) {
  char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
               static_cast<char>(v)};
  out.append(b, 4);
}

std::uint32_t GetBe32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

void PutChunk(std::string& out, const char* type, std::string_view data) {
  PutBe32(out, static_cast<std::uint32_t>(data.size()));
  std::size_t start = out.size();
  out.append(type, 4);
  out.append(data);
  const auto* p = reinterpret_cast<const std::uint8_t*>(out.data() + start);
  PutBe32(out, Crc32(0, p, out.size() - start));
}

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Deflate's length codes 257..285 and distance codes 0..29: the smallest value of each and
// its extra bits.
constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                               33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr int kMaxMatch = 258;
constexpr int kWindow = 32768;

// The fixed literal/length code of a symbol: (code, bit count), the code read MSB first.
std::pair<std::uint32_t, int> FixedCode(int symbol) {
  if (symbol < 144) return {0x30u + symbol, 8};
  if (symbol < 256) return {0x190u + (symbol - 144), 9};
  if (symbol < 280) return {static_cast<std::uint32_t>(symbol - 256), 7};
  return {0xc0u + (symbol - 280), 8};
}

std::uint32_t Reverse(std::uint32_t code, int bits) {
  std::uint32_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((code >> i) & 1u) << (bits - 1 - i);
  return r;
}

// A code as deflate's bit writer takes it: LSB first, Huffman part already reversed.
struct Bits {
  std::uint32_t bits = 0;
  int count = 0;
};

struct FixedTables {
  Bits literal[256];
  Bits length[kMaxMatch + 1];  // length code and its extra bits
  // Decoding: 9 bits (LSB first) to symbol << 4 | code length.
  std::uint16_t decode[512];

  FixedTables() {
    for (int s = 0; s < 256; ++s) {
      auto [code, n] = FixedCode(s);
      literal[s] = {Reverse(code, n), n};
    }
    for (int len = 3; len <= kMaxMatch; ++len) {
      int i = 28;
      while (kLengthBase[i] > len) --i;
      auto [code, n] = FixedCode(257 + i);
      length[len] = {Reverse(code, n) | (static_cast<std::uint32_t>(len - kLengthBase[i]) << n),
                     n + kLengthExtra[i]};
    }
    for (int s = 0; s < 288; ++s) {
      auto [code, n] = FixedCode(s);
      std::uint32_t r = Reverse(code, n);
      for (std::uint32_t high = 0; high < (1u << (9 - n)); ++high)
        decode[r | (high << n)] = static_cast<std::uint16_t>((s << 4) | n);
    }
  }
};

const FixedTables& Tables() {
  static const FixedTables t;
  return t;
}

Bits DistanceCode(int dist) {
  int i = 29;
  while (kDistBase[i] > dist) --i;
  return {Reverse(static_cast<std::uint32_t>(i), 5) |
              (static_cast<std::uint32_t>(dist - kDistBase[i]) << 5),
          5 + kDistExtra[i]};
}

class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  void Put(Bits b) { Put(b.bits, b.count); }
  void Put(std::uint32_t bits, int count) {
    acc_ |= static_cast<std::uint64_t>(bits) << n_;
    n_ += count;
    if (n_ >= 32) {
      char b[4] = {static_cast<char>(acc_), static_cast<char>(acc_ >> 8),
                   static_cast<char>(acc_ >> 16), static_cast<char>(acc_ >> 24)};
      out_.append(b, 4);
      acc_ >>= 32;
      n_ -= 32;
    }
  }
  void Flush() {
    while (n_ > 0) {
      out_.push_back(static_cast<char>(acc_));
      acc_ >>= 8;
      n_ = std::max(0, n_ - 8);
    }
    acc_ = 0;
  }

 private:
  std::string& out_;
  std::uint64_t acc_ = 0;
  int n_ = 0;
};

// How many bytes from a and b agree, up to `limit`.
int MatchLength(const std::uint8_t* a, const std::uint8_t* b, int limit) {
  int n = 0;
  while (n + 8 <= limit) {
    std::uint64_t x, y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) return n + __builtin_ctzll(x ^ y) / 8;
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

// Copies a match that may overlap its own output (distance < length).
void CopyMatch(std::uint8_t* d, std::size_t dist, std::size_t len) {
  const std::uint8_t* s = d - dist;
  if (dist >= len) {
    std::memcpy(d, s, len);
    return;
  }
  if (dist >= 8) {
    std::size_t i = 0;
    for (; i + 8 <= len; i += 8) std::memcpy(d + i, s + i, 8);
    for (; i < len; ++i) d[i] = s[i];
    return;
  }
  // A short period: lay down one copy by bytes, then copy whole periods of at least 8 bytes.
  std::size_t step = dist * ((8 + dist - 1) / dist);
  std::size_t i = 0;
  for (; i < std::min(step, len); ++i) d[i] = s[i];
  for (; i + 8 <= len; i += 8) std::memcpy(d + i, d + i - step, 8);
  for (; i < len; ++i) d[i] = d[i - dist];
}

class BitReader {
 public:
  BitReader(const std::uint8_t* p, std::size_t n) : p_(p), end_(p + n) {}
  // Keeps at least 56 bits buffered; past the end it feeds zeros and counts them.
  void Refill() {
    if (n_ <= 56 && end_ - p_ >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p_, 8);  // little-endian
      acc_ |= w << n_;
      int take = (63 - n_) / 8;
      p_ += take;
      n_ += take * 8;
      return;
    }
    while (n_ <= 56) {
      std::uint64_t byte = 0;
      if (p_ < end_)
        byte = *p_++;
      else
        ++overrun_;
      acc_ |= byte << n_;
      n_ += 8;
    }
  }
  std::uint32_t Peek(int count) const {
    return static_cast<std::uint32_t>(acc_ & ((1ull << count) - 1));
  }
  void Drop(int count) {
    acc_ >>= count;
    n_ -= count;
  }
  std::uint32_t Take(int count) {
    std::uint32_t v = Peek(count);
    Drop(count);
    return v;
  }
  // True once bits beyond the data were consumed.
  bool Overran() const { return overrun_ * 8 > static_cast<std::size_t>(n_); }
  void AlignToByte() { Drop(n_ % 8); }
  // Bytes of the data not yet consumed (buffered ones included).
  std::size_t Remaining() const {
    return static_cast<std::size_t>(end_ - p_) + static_cast<std::size_t>(n_ / 8) - overrun_;
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  std::uint64_t acc_ = 0;
  int n_ = 0;
  std::size_t overrun_ = 0;
};

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// Inflates a zlib stream of fixed-code blocks into exactly `size` bytes at `out`.
bool Inflate(const std::uint8_t* data, std::size_t size, std::uint8_t* out, std::size_t cap,
             std::string* error) {
  if (size < 6) return Fail(error, "zlib stream too short");
  if ((data[0] & 0x0f) != 8 || (data[0] >> 4) > 7 || (data[1] & 0x20) ||
      ((data[0] << 8) | data[1]) % 31 != 0)
    return Fail(error, "bad zlib header");
  const FixedTables& t = Tables();
  BitReader in(data + 2, size - 6);
  std::size_t pos = 0;
  bool last = false;
  while (!last) {
    in.Refill();
    last = in.Take(1) != 0;
    if (in.Take(2) != 1) return Fail(error, "not a fixed-code deflate block");
    for (;;) {
      in.Refill();
      std::uint16_t e = t.decode[in.Peek(9)];
      in.Drop(e & 15);
      int sym = e >> 4;
      if (sym < 256) {
        if (pos >= cap) return Fail(error, "more pixels than the size says");
        out[pos++] = static_cast<std::uint8_t>(sym);
        continue;
      }
      if (sym == 256) break;
      if (sym > 285) return Fail(error, "bad length code");
      int li = sym - 257;
      std::size_t len = kLengthBase[li] + in.Take(kLengthExtra[li]);
      std::uint32_t dc = Reverse(in.Take(5), 5);
      if (dc >= 30) return Fail(error, "bad distance code");
      std::size_t dist = kDistBase[dc] + in.Take(kDistExtra[dc]);
      if (dist > pos) return Fail(error, "match before the start");
      if (len > cap - pos) return Fail(error, "more pixels than the size says");
      CopyMatch(out + pos, dist, len);
      pos += len;
    }
    if (in.Overran()) return Fail(error, "deflate data cut short");
  }
  if (pos != cap) return Fail(error, "fewer pixels than the size says");
  in.AlignToByte();
  if (in.Remaining() != 0) return Fail(error, "data after the deflate stream");
  if (Adler32(1, out, cap) != GetBe32(data + size - 4)) return Fail(error, "Adler-32 mismatch");
  return true;
}

int Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

std::string EncodePng(int width, int height, const std::uint8_t* rgba) {
  std::string out(reinterpret_cast<const char*>(kSignature), 8);
  std::string ihdr;
  PutBe32(ihdr, static_cast<std::uint32_t>(width));
  PutBe32(ihdr, static_cast<std::uint32_t>(height));
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, deflate, no interlace
  PutChunk(out, "IHDR", ihdr);

  const FixedTables& t = Tables();
  const int rowBytes = width * 4;
  // Rows stay unfiltered; flat colour and transparency become matches against the pixel to
  // the left or the row above, which is what filters plus runs would give under fixed codes
  // and reads back as plain copies.
  const Bits left = DistanceCode(4);
  const bool upInWindow = rowBytes + 1 <= kWindow;
  const Bits up = upInWindow ? DistanceCode(rowBytes + 1) : Bits{};
  std::string z;
  z.reserve(static_cast<std::size_t>(rowBytes) * height / 8 + 64);
  z += "\x78\x01";
  std::uint32_t adler = 1;
  {
    BitWriter bits(z);
    bits.Put(1, 1);  // the only block, and the last
    bits.Put(1, 2);  // fixed codes
    const std::uint8_t none = 0;
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = rgba + static_cast<std::size_t>(y) * rowBytes;
      const std::uint8_t* above = y > 0 && upInWindow ? row - rowBytes : nullptr;
      bits.Put(t.literal[0]);  // filter: none
      adler = Adler32(adler, &none, 1);
      adler = Adler32(adler, row, rowBytes);
      int x = 0;
      while (x < rowBytes) {
        int limit = std::min(kMaxMatch, rowBytes - x);
        int l = x >= 4 ? MatchLength(row + x, row + x - 4, limit) : 0;
        int u = above ? MatchLength(row + x, above + x, limit) : 0;
        int len = std::max(l, u);
        if (len < 3) {
          bits.Put(t.literal[row[x++]]);
          continue;
        }
        bits.Put(t.length[len]);
        bits.Put(u >= l ? up : left);
        x += len;
      }
    }
    bits.Put(0, 7);  // end of block
    bits.Flush();
  }
  PutBe32(z, adler);
  PutChunk(out, "IDAT", z);
  PutChunk(out, "IEND", {});
  return out;
}

bool DecodePng(std::string_view png, int expectedWidth, int expectedHeight,
               std::vector<std::uint8_t>& rgba, std::string* error) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(png.data());
  const std::size_t n = png.size();
  if (n < 8 || std::memcmp(p, kSignature, 8) != 0) return Fail(error, "not a PNG");
  if (expectedWidth <= 0 || expectedHeight <= 0 || expectedWidth > (1 << 20) ||
      expectedHeight > (1 << 20))
    return Fail(error, "no sensible size expected");
  std::size_t at = 8;
  bool haveHeader = false, ended = false;
  std::string_view idat;
  std::string joined;  // only when the data comes in several chunks
  int idatChunks = 0;
  while (!ended) {
    if (n - at < 12) return Fail(error, "chunk cut short");
    std::uint32_t len = GetBe32(p + at);
    if (len > n - at - 12) return Fail(error, "chunk cut short");
    const std::uint8_t* type = p + at + 4;
    const std::uint8_t* data = p + at + 8;
    if (Crc32(0, type, len + 4) != GetBe32(data + len)) return Fail(error, "chunk CRC mismatch");
    std::string_view name(reinterpret_cast<const char*>(type), 4);
    if (!haveHeader) {
      if (name != "IHDR" || len != 13) return Fail(error, "no header first");
      if (GetBe32(data) != static_cast<std::uint32_t>(expectedWidth) ||
          GetBe32(data + 4) != static_cast<std::uint32_t>(expectedHeight))
        return Fail(error, "not the expected size");
      if (data[8] != 8 || data[9] != 6 || data[10] != 0 || data[11] != 0 || data[12] != 0)
        return Fail(error, "not 8-bit RGBA");
      haveHeader = true;
    } else if (name == "IDAT") {
      std::string_view part(reinterpret_cast<const char*>(data), len);
      if (idatChunks == 0) {
        idat = part;
      } else {
        if (idatChunks == 1) joined.assign(idat);
        joined.append(part);
        idat = joined;
      }
      ++idatChunks;
    } else if (name == "IEND") {
      ended = true;
    } else {
      return Fail(error, "unexpected chunk");
    }
    at += 12 + len;
  }
  if (at != n) return Fail(error, "data after the end");
  if (idatChunks == 0) return Fail(error, "no pixel data");

  // Inflated in place: rows with their filter byte, then each row moved down over the filter
  // bytes before it as it is unfiltered (it only ever overwrites bytes already read).
  const std::size_t rowBytes = static_cast<std::size_t>(expectedWidth) * 4;
  const std::size_t h = static_cast<std::size_t>(expectedHeight);
  SizePixelBuffer(rgba, (rowBytes + 1) * h);
  if (!Inflate(reinterpret_cast<const std::uint8_t*>(idat.data()), idat.size(), rgba.data(),
               rgba.size(), error))
    return false;
  std::uint8_t* base = rgba.data();
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* src = base + y * (rowBytes + 1);
    const std::uint8_t filter = *src++;
    std::uint8_t* row = base + y * rowBytes;
    const std::uint8_t* prev = y > 0 ? row - rowBytes : nullptr;
    switch (filter) {
      case 0:
        std::memmove(row, src, rowBytes);
        break;
      case 1:
        for (std::size_t i = 0; i < rowBytes; ++i)
          row[i] = static_cast<std::uint8_t>(src[i] + (i >= 4 ? row[i - 4] : 0));
        break;
      case 2:
        for (std::size_t i = 0; i < rowBytes; ++i)
          row[i] = static_cast<std::uint8_t>(src[i] + (prev ? prev[i] : 0));
        break;
      case 3:
        for (std::size_t i = 0; i < rowBytes; ++i) {
          int a = i >= 4 ? row[i - 4] : 0, b = prev ? prev[i] : 0;
          row[i] = static_cast<std::uint8_t>(src[i] + (a + b) / 2);
        }
        break;
      case 4:
        for (std::size_t i = 0; i < rowBytes; ++i) {
          int a = i >= 4 ? row[i - 4] : 0, b = prev ? prev[i] : 0;
          int c = (prev && i >= 4) ? prev[i - 4] : 0;
          row[i] = static_cast<std::uint8_t>(src[i] + Paeth(a, b, c));
        }
        break;
      default:
        return Fail(error, "bad row filter");
    }
  }
  rgba.resize(rowBytes * h);
  return true;
}

// --- the cache ---------------------------------------------------------------------------

namespace {

constexpr int kMaxPages = 64;
constexpr std::uintmax_t kMaxIndexBytes = 8u << 20;
// Older entries kept beside the current one (another checkout, another quality setting).
constexpr std::size_t kOtherEntriesKept = 2;

std::string IndexName(const std::string& key) {
  return "atlas-" + key + ".json";
}
std::string PageName(const std::string& key, int page) {
  return "atlas-" + key + "-" + std::to_string(page) + ".png";
}

bool IsKey(std::string_view s) {
  return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

bool ReadAll(const fs::path& path, std::uintmax_t maxBytes, std::string& out, std::string* why) {
  std::error_code ec;
  std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    if (why) *why = path.filename().string() + " is missing";
    return false;
  }
  if (size > maxBytes) {
    if (why) *why = path.filename().string() + " is too large";
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  out.resize(static_cast<std::size_t>(size));
  if (!f || !f.read(out.data(), static_cast<std::streamsize>(size)) || f.peek() != EOF) {
    if (why) *why = path.filename().string() + " can't be read";
    return false;
  }
  return true;
}

bool WriteAtomic(const fs::path& path, std::string_view bytes, std::string* why) {
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t tag = (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ ++counter;
  fs::path tmp =
      path.parent_path() / ("." + path.filename().string() + "." + std::to_string(tag) + ".tmp");
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) {
      std::error_code ec;
      fs::remove(tmp, ec);
      if (why) *why = "can't write " + tmp.string();
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    if (why) *why = "can't move " + tmp.string() + " into place";
    return false;
  }
  return true;
}

bool Finite(const nlohmann::json& j) {
  return j.is_number() && std::isfinite(j.get<double>());
}

bool Numbers(const nlohmann::json& j, std::size_t count, float* out) {
  if (!j.is_array() || j.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!Finite(j[i])) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

bool ReadSprite(const nlohmann::json& j, const std::vector<AtlasPage>& pages, Sprite& s) {
  if (!j.is_object()) return false;
  auto name = j.find("name");
  auto page = j.find("page");
  auto ppu = j.find("ppu");
  auto placeholder = j.find("placeholder");
  if (name == j.end() || !name->is_string() || page == j.end() || !page->is_number_integer() ||
      ppu == j.end() || !Finite(*ppu) || placeholder == j.end() || !placeholder->is_boolean())
    return false;
  s.name = name->get<std::string>();
  if (s.name.empty() || s.name.size() > 1024) return false;
  const std::int64_t index = page->get<std::int64_t>();
  if (index < 0 || index >= static_cast<std::int64_t>(pages.size())) return false;
  s.texture = static_cast<TextureId>(index);
  float rect[4], uv[4], pivot[2], border[4];
  if (!j.contains("rect") || !Numbers(j["rect"], 4, rect) || !j.contains("uv") ||
      !Numbers(j["uv"], 4, uv) || !j.contains("pivot") || !Numbers(j["pivot"], 2, pivot) ||
      !j.contains("border") || !Numbers(j["border"], 4, border))
    return false;
  const AtlasPage& p = pages[index];
  if (rect[0] < 0 || rect[1] < 0 || rect[2] <= 0 || rect[3] <= 0 || rect[0] + rect[2] > p.width ||
      rect[1] + rect[3] > p.height)
    return false;
  for (float b : border)
    if (b < 0) return false;
  // The texture coordinates are the rectangle over the page's size.
  const float expected[4] = {rect[0] / p.width, rect[1] / p.height, (rect[0] + rect[2]) / p.width,
                             (rect[1] + rect[3]) / p.height};
  for (int i = 0; i < 4; ++i)
    if (std::abs(uv[i] - expected[i]) > 1e-5f) return false;
  s.rect = {rect[0], rect[1], rect[2], rect[3]};
  s.uvMin = {uv[0], uv[1]};
  s.uvMax = {uv[2], uv[3]};
  s.pivot = {pivot[0], pivot[1]};
  s.pixelsPerUnit = ppu->get<float>();
  if (s.pixelsPerUnit <= 0) return false;
  s.borderLeft = border[0];
  s.borderBottom = border[1];
  s.borderRight = border[2];
  s.borderTop = border[3];
  s.placeholder = placeholder->get<bool>();
  return true;
}

nlohmann::json WriteSprite(const Sprite& s) {
  return {{"name", s.name},
          {"page", s.texture},
          {"rect", {s.rect.x, s.rect.y, s.rect.width, s.rect.height}},
          {"uv", {s.uvMin.x, s.uvMin.y, s.uvMax.x, s.uvMax.y}},
          {"pivot", {s.pivot.x, s.pivot.y}},
          {"ppu", s.pixelsPerUnit},
          {"border", {s.borderLeft, s.borderBottom, s.borderRight, s.borderTop}},
          {"placeholder", s.placeholder}};
}

// Drops entries other than `key` beyond the newest few, pages left without an index, and
// temporary files a stopped writer left behind. Touches only files named like the cache's.
void Prune(const fs::path& folder, const std::string& key) {
  std::error_code ec;
  struct Entry {
    std::string key;
    fs::file_time_type time;
  };
  std::vector<Entry> others;
  std::vector<fs::path> pages, temps;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() > 12 && name.rfind(".atlas-", 0) == 0 &&
        name.compare(name.size() - 4, 4, ".tmp") == 0) {
      temps.push_back(it->path());
      continue;
    }
    if (name.rfind("atlas-", 0) != 0 || name.size() < 6 + 32) continue;
    std::string k = name.substr(6, 32);
    if (!IsKey(k)) continue;
    std::string rest = name.substr(38);
    if (rest == ".json") {
      if (k != key) others.push_back({k, it->last_write_time(ec)});
    } else if (rest.size() > 5 && rest[0] == '-' && rest.compare(rest.size() - 4, 4, ".png") == 0) {
      pages.push_back(it->path());
    }
  }
  std::sort(others.begin(), others.end(),
            [](const Entry& a, const Entry& b) { return a.time > b.time; });
  std::set<std::string> kept = {key};
  for (std::size_t i = 0; i < others.size(); ++i) {
    if (i < kOtherEntriesKept)
      kept.insert(others[i].key);
    else
      fs::remove(folder / IndexName(others[i].key), ec);
  }
  for (const fs::path& p : pages)
    if (!kept.count(p.filename().string().substr(6, 32))) fs::remove(p, ec);
  const auto now = fs::file_time_type::clock::now();
  for (const fs::path& p : temps) {
    auto t = fs::last_write_time(p, ec);
    if (!ec && now - t > std::chrono::hours(1)) fs::remove(p, ec);
  }
}

}  // namespace

bool LoadCache(const fs::path& folder, const std::string& key, int pageSize, int threads,
               CachedAtlas& out, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (folder.empty()) return fail("no cache folder");
  if (!IsKey(key)) return fail("bad key");
  std::error_code ec;
  if (!fs::exists(folder / IndexName(key), ec)) return fail("");  // simply not built yet
  std::string text;
  if (!ReadAll(folder / IndexName(key), kMaxIndexBytes, text, why)) return false;
  nlohmann::json index = nlohmann::json::parse(text, nullptr, false);
  if (!index.is_object()) return fail("the index is not valid JSON");
  auto field = [&](const char* name) -> const nlohmann::json& {
    static const nlohmann::json none;
    auto it = index.find(name);
    return it == index.end() ? none : *it;
  };
  if (field("format") != kCacheFormat || field("key") != key || field("pageSize") != pageSize)
    return fail("the index is for another build");
  const nlohmann::json& pages = field("pages");
  if (!pages.is_array() || pages.empty() || pages.size() > std::size_t{kMaxPages})
    return fail("bad page list");
  CachedAtlas result;
  for (const nlohmann::json& p : pages) {
    if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() || !p[1].is_number_integer())
      return fail("bad page list");
    AtlasPage page;
    page.width = p[0].get<int>();
    page.height = p[1].get<int>();
    if (page.width != pageSize || page.height < 1 || page.height > pageSize)
      return fail("bad page size");
    result.pages.push_back(std::move(page));
  }
  const nlohmann::json& sprites = field("sprites");
  if (!sprites.is_array()) return fail("bad sprite list");
  std::set<std::string, std::less<>> names;
  for (const nlohmann::json& j : sprites) {
    Sprite s;
    if (!ReadSprite(j, result.pages, s)) return fail("bad sprite entry");
    if (!names.insert(s.name).second) return fail("sprite listed twice");
    result.sprites.push_back(std::move(s));
  }
  for (const char* builtIn : {"placeholder", "placeholder_ui", "white"})
    if (!names.count(builtIn)) return fail("a built-in sprite is missing");
  const nlohmann::json& problems = field("problems");
  if (!problems.is_array()) return fail("bad problem list");
  for (const nlohmann::json& p : problems) {
    if (!p.is_string()) return fail("bad problem list");
    result.problems.push_back(p.get<std::string>());
  }

  // The pages, decoded side by side.
  std::vector<std::string> errors(result.pages.size());
  ParallelFor(static_cast<int>(result.pages.size()), threads, [&](int i) {
    AtlasPage& page = result.pages[i];
    // A literal takes at most 9 bits, so a page is never much larger than its pixels.
    std::uintmax_t limit = static_cast<std::uintmax_t>(page.width) * page.height * 5 + 4096;
    std::string png, error;
    if (!ReadAll(folder / PageName(key, i), limit, png, &error) ||
        !DecodePng(png, page.width, page.height, page.rgba, &error))
      errors[i] = PageName(key, i) + ": " + error;
  });
  for (const std::string& e : errors)
    if (!e.empty()) return fail(e);
  out = std::move(result);
  return true;
}

bool StoreCache(const fs::path& folder, const std::string& key, const TextureAtlas& atlas,
                int threads, std::string* why) {
  if (folder.empty() || !IsKey(key)) {
    if (why) *why = "no cache folder";
    return false;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    if (why) *why = "can't create " + folder.string();
    return false;
  }
  const int count = atlas.PageCount();
  nlohmann::json index = {
      {"format", kCacheFormat}, {"key", key}, {"pageSize", atlas.Options().pageSize}};
  nlohmann::json pages = nlohmann::json::array();
  for (int i = 0; i < count; ++i) pages.push_back({atlas.Page(i).width, atlas.Page(i).height});
  index["pages"] = std::move(pages);
  nlohmann::json sprites = nlohmann::json::array();
  for (const auto& [name, s] : atlas.All()) sprites.push_back(WriteSprite(s));
  index["sprites"] = std::move(sprites);
  index["problems"] = atlas.Problems();
  std::string text;
  try {
    text = index.dump(1);
  } catch (const nlohmann::json::exception&) {
    // A name that is not UTF-8 can't be kept as it is, and a changed name would not be found.
    if (why) *why = "a sprite or file name is not UTF-8";
    return false;
  }

  std::vector<std::string> png(count);
  ParallelFor(count, threads, [&](int i) {
    const AtlasPage& p = atlas.Page(i);
    png[i] = EncodePng(p.width, p.height, p.rgba.data());
  });
  for (int i = 0; i < count; ++i)
    if (!WriteAtomic(folder / PageName(key, i), png[i], why)) return false;
  if (!WriteAtomic(folder / IndexName(key), text, why)) return false;
  Prune(folder, key);
  return true;
}

fs::path DefaultCacheFolder() {
  if (const char* v = std::getenv("STOKER_ATLAS_CACHE")) {
    std::string s(v);
    if (s == "off") return {};
    if (!s.empty()) return fs::path(s);
  }
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x && fs::path(x).is_absolute())
    return fs::path(x) / "stoker" / "atlas";
  if (const char* h = std::getenv("HOME"); h && *h && fs::path(h).is_absolute())
    return fs::path(h) / ".cache" / "stoker" / "atlas";
  return {};
}

}  // namespace engine::atlas
