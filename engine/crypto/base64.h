#pragma once
// Standard Base64 (alphabet "A–Z a–z 0–9 + /", "=" padding), through OpenSSL.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/crypto/bytes.h"

namespace engine::crypto {

std::string Base64Encode(std::span<const std::uint8_t> data);
std::string Base64Encode(std::string_view text);

// Strict: the length must be a multiple of 4, only alphabet characters, at most two "="
// and only at the end, no white space, and the bits after the last byte zero (so each text
// has one decoding and each byte string one text: "QQ==" is "A", "QR==" is refused).
// Anything else is refused with a reason in `error`.
std::optional<Bytes> Base64Decode(std::string_view text, std::string* error = nullptr);

}  // namespace engine::crypto
