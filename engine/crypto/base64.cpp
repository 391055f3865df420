#include "engine/crypto/base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>

namespace engine::crypto {
namespace {

// The 6-bit value of an alphabet character, or -1.
int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::optional<Bytes> Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> data) {
  if (data.empty()) return {};
  // EVP_EncodeBlock takes an int length; 3 input bytes become 4 characters plus a final NUL.
  std::string out;
  out.resize(4 * ((data.size() + 2) / 3) + 1);
  std::size_t written = 0;
  constexpr std::size_t kChunk = 3 * (1 << 20);  // keeps every call far from INT_MAX
  for (std::size_t at = 0; at < data.size(); at += kChunk) {
    std::size_t n = std::min(kChunk, data.size() - at);
    int w = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                            data.data() + at, static_cast<int>(n));
    written += static_cast<std::size_t>(w);
  }
  out.resize(written);
  return out;
}

std::string Base64Encode(std::string_view text) {
  return Base64Encode(AsBytes(text));
}

std::optional<Bytes> Base64Decode(std::string_view text, std::string* error) {
  if (text.size() % 4 != 0)
    return Fail(error,
                "Base64 text length " + std::to_string(text.size()) + " is not a multiple of 4");
  if (text.size() > static_cast<std::size_t>(INT_MAX) / 2)
    return Fail(error, "Base64 text is too long");
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '=') {
      // "=" may only fill the last one or two places of the text.
      if (i + 2 < text.size()) return Fail(error, "Base64 padding before the end of the text");
      ++padding;
      continue;
    }
    if (padding > 0) return Fail(error, "Base64 character after padding");
    if (SextetOf(c) < 0)
      return Fail(error, "invalid Base64 character at position " + std::to_string(i));
  }
  // The character before the padding carries bits that no byte uses; an encoder leaves
  // them 0, so anything else ("QR==" for "A") is not a text we wrote.
  if (padding > 0) {
    const int last = SextetOf(text[text.size() - padding - 1]);
    const int unused = padding == 2 ? 0x0F : 0x03;
    if ((last & unused) != 0) return Fail(error, "non-canonical Base64 ending");
  }
  Bytes out(text.size() / 4 * 3);
  if (text.empty()) return out;
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
  if (n < 0 || static_cast<std::size_t>(n) != out.size())
    return Fail(error, "Base64 text could not be decoded");
  // EVP_DecodeBlock counts the bytes "=" stands for; drop them.
  out.resize(out.size() - padding);
  return out;
}

}  // namespace engine::crypto
