#pragma once
// The content hash that names a built atlas: everything that shapes its pixels goes in, so a
// changed file or setting gives another name.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::atlas {

// A 128-bit hash of a byte stream (two independent 64-bit lanes). Not cryptographic: it names
// cache entries, where a chance collision is the only risk.
class ContentHash {
 public:
  void Add(std::string_view bytes);
  // Length-prefixed, so ("ab", "c") and ("a", "bc") differ.
  void AddField(std::string_view bytes);
  void AddNumber(double value);
  std::string Hex() const;  // 32 lowercase hex digits

 private:
  std::uint64_t a_ = 0xcbf29ce484222325ull;  // FNV-1a
  std::uint64_t b_ = 0x9e3779b97f4a7c15ull;  // multiply-rotate over the same bytes
  std::uint64_t length_ = 0;
};

}  // namespace engine::atlas
