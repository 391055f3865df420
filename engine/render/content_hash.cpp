/*
 * Feeds bytes through two 64-bit lanes and prints both as one name. Fields must be added in the
 * same order to give the same name.
 */
#include "engine/render/content_hash.h"

#include <cstring>

namespace engine::atlas {

namespace {

// `s` must lie between 1 and 63, as shifting by 64 is undefined.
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
    // memcpy allows any alignment; the word takes the machine's byte order.
    std::memcpy(&w, p + i, 8);
    a_ = (a_ ^ w) * 0x100000001b3ull;
    a_ ^= a_ >> 29;
    b_ = Rotl(b_ + w * 0xc2b2ae3d27d4eb4full, 31) * 0x9e3779b185ebca87ull;
  }
  // Leftover bytes go in singly, so splitting the same bytes over several Add calls can change the
  // hash.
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
  // Works on copies, so adding may continue after Hex.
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

}  // namespace engine::atlas
