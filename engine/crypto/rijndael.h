#pragma once
// The Rijndael block cipher for every block and key size it defines (16, 24 or 32 bytes
// each). The ad feed uses a 32-byte block with a 32-byte key — not AES, whose block is
// always 16 bytes — in CBC mode with zero padding.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/crypto/bytes.h"

namespace engine::crypto {

class Rijndael {
 public:
  // Refuses (nullopt, reason in `error`) a key or block size other than 16, 24 or 32 bytes.
  static std::optional<Rijndael> Create(std::span<const std::uint8_t> key, std::size_t blockSize,
                                        std::string* error = nullptr);

  Rijndael(const Rijndael& other) = default;
  Rijndael& operator=(const Rijndael& other) = default;
  ~Rijndael();

  std::size_t BlockSize() const { return 4 * static_cast<std::size_t>(nb_); }
  int Rounds() const { return rounds_; }

  // One block of BlockSize() bytes; `in` and `out` may be the same buffer.
  void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
  void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

 private:
  Rijndael() = default;

  static constexpr int kMaxNb = 8;
  static constexpr int kMaxRounds = 14;
  int nb_ = 0;  // block size in 32-bit columns
  int rounds_ = 0;
  // Expanded key: (rounds + 1) round keys of nb columns, bytes in column order.
  std::array<std::uint8_t, 4 * kMaxNb*(kMaxRounds + 1)> roundKeys_{};
};

inline constexpr std::size_t kRijndael256Size = 32;

// Rijndael with a 32-byte key and a 32-byte block, CBC, zero padding: the input is padded
// with zero bytes to a multiple of 32 (an input already a multiple of 32, the empty one
// included, gets no extra block). Refuses a key or IV that is not exactly 32 bytes.
std::optional<Bytes> Rijndael256CbcEncrypt(std::span<const std::uint8_t> key,
                                           std::span<const std::uint8_t> iv,
                                           std::span<const std::uint8_t> plain,
                                           std::string* error = nullptr);

// The inverse. Zero padding cannot be told apart from trailing zero bytes of the message,
// so the result keeps them; the caller trims if its messages never end in zero bytes.
// Refuses a cipher text whose length is not a multiple of 32.
std::optional<Bytes> Rijndael256CbcDecrypt(std::span<const std::uint8_t> key,
                                           std::span<const std::uint8_t> iv,
                                           std::span<const std::uint8_t> cipher,
                                           std::string* error = nullptr);

}  // namespace engine::crypto
