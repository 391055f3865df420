#pragma once
// Byte buffers and the small helpers every crypto call shares.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

using Bytes = std::vector<std::uint8_t>;

inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Two lower-case hex digits per byte.
std::string ToHexLower(std::span<const std::uint8_t> bytes);

// Fills `out` from the system's secure random source. False only if that source fails.
[[nodiscard]] bool RandomBytes(std::span<std::uint8_t> out);

// Overwrites memory in a way the optimiser cannot drop; for keys and round keys.
void SecureWipe(std::span<std::uint8_t> bytes);

}  // namespace engine::crypto
