#pragma once
// SHA-256 digests (OpenSSL). The save file's tamper check and the device id use them.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine::crypto {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::span<const std::uint8_t> data);
Sha256Digest Sha256(std::string_view text);

// 64 lower-case hex digits.
std::string Sha256Hex(std::string_view text);

}  // namespace engine::crypto
