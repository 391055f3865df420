/*
 * Checks the Rijndael block cipher and its CBC mode with 32-byte blocks against independent
 * results: fixed AES vectors and OpenSSL for 16-byte blocks, libmcrypt for 32-byte blocks in CBC.
 * Decrypting what was just encrypted covers the way back. Random keys and inputs come from
 * generators with fixed seeds, so a failing case repeats on the next run.
 */
#include "engine/crypto/rijndael.h"

#include <gtest/gtest.h>
#include <mcrypt.h>
#include <openssl/evp.h>

#include <random>
#include <string>

#include "engine/crypto/base64.h"

namespace engine::crypto {
namespace {

// Takes two digits per byte. A lone last digit is dropped, so "abc" gives the single byte 0xab,
// and std::stoi throws on a pair that does not start with a number.
Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// Byte i is i * step modulo 256. The default step gives 00 01 02 and so on, the key the AES
// vectors expect; step 3 ends at 93 for 32 bytes.
Bytes Sequence(std::size_t n, std::uint8_t step = 1) {
  Bytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * step);
  return out;
}

// The generator is taken by reference so that successive calls continue one sequence; a copy would
// make a key and the data after it start with the same bytes.
Bytes RandomBytesOf(std::mt19937& rng, std::size_t n) {
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(rng());
  return out;
}

// With a 16-byte block Rijndael is AES, whose published vectors check the S-box, the key
// schedule for each key size, MixColumns and the round structure.
TEST(Rijndael, SixteenByteBlockMatchesPublishedAesVectors) {
  struct Case {
    std::size_t keySize;
    const char* cipherHex;
  };
  const Case cases[] = {
      {16, "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {24, "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {32, "8ea2b7ca516745bfeafc49904b496089"},
  };
  const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
  for (const auto& c : cases) {
    auto cipher = Rijndael::Create(Sequence(c.keySize), 16);
    ASSERT_TRUE(cipher);
    Bytes out(16);
    cipher->EncryptBlock(plain.data(), out.data());
    EXPECT_EQ(ToHexLower(out), c.cipherHex) << c.keySize << "-byte key";
    // Input and output are the same buffer, so this also requires DecryptBlock to work in place.
    cipher->DecryptBlock(out.data(), out.data());
    EXPECT_EQ(out, plain);
  }
}

TEST(Rijndael, SixteenByteBlockMatchesOpenSslAes256OnRandomBlocks) {
  std::mt19937 rng(11);
  for (int i = 0; i < 50; ++i) {
    Bytes key = RandomBytesOf(rng, 32), block = RandomBytesOf(rng, 16);
    auto cipher = Rijndael::Create(key, 16);
    ASSERT_TRUE(cipher);
    Bytes ours(16);
    cipher->EncryptBlock(block.data(), ours.data());

    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key.data(), nullptr), 1);
    // ECB on one block without padding is the bare block transform, which is what EncryptBlock
    // computes.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    // Larger than the one block expected because EncryptUpdate may need room beyond its input
    // length; the excess is cut off before comparing.
    Bytes theirs(32);
    int n = 0;
    ASSERT_EQ(EVP_EncryptUpdate(ctx, theirs.data(), &n, block.data(), 16), 1);
    EVP_CIPHER_CTX_free(ctx);
    theirs.resize(16);
    EXPECT_EQ(ours, theirs);
  }
}

TEST(Rijndael, ThirtyTwoByteBlockHasFourteenRoundsAndInverts) {
  std::mt19937 rng(3);
  for (std::size_t keySize : {16u, 24u, 32u}) {
    auto cipher = Rijndael::Create(RandomBytesOf(rng, keySize), 32);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->BlockSize(), 32u);
    // The round count is the larger of key and block length in 32-bit words, plus 6. A 32-byte
    // block has 8 words, so even a 16-byte key gets 14 rounds, where AES would use 10.
    EXPECT_EQ(cipher->Rounds(), 14);
    for (int i = 0; i < 20; ++i) {
      Bytes block = RandomBytesOf(rng, 32), out(32), back(32);
      cipher->EncryptBlock(block.data(), out.data());
      // A cipher that merely copied its input would pass the round trip below, so the output must
      // differ.
      EXPECT_NE(out, block);
      cipher->DecryptBlock(out.data(), back.data());
      EXPECT_EQ(back, block);
    }
  }
}

TEST(Rijndael, RefusesSizesItDoesNotDefine) {
  // The first four pairs spoil only the key size and the last three only the block size, so each
  // argument has to be rejected on its own account.
  const std::pair<std::size_t, std::size_t> bad[] = {{0, 32}, {15, 32}, {33, 32}, {64, 32},
                                                     {32, 0}, {32, 20}, {32, 64}};
  for (auto [keySize, blockSize] : bad) {
    std::string error;
    EXPECT_FALSE(Rijndael::Create(Bytes(keySize, 1), blockSize, &error))
        << keySize << "/" << blockSize;
    EXPECT_FALSE(error.empty());
  }
}

// libmcrypt's "rijndael-256" is Rijndael with a 32-byte block; CBC there expects whole blocks,
// so the zero padding is done here before handing the input over.
Bytes McryptCbcEncrypt(const Bytes& key, const Bytes& iv, Bytes data) {
  // The library takes non-const char pointers, so the names are kept in writable arrays instead of
  // being passed as literals.
  char algorithm[] = "rijndael-256";
  char mode[] = "cbc";
  MCRYPT td = mcrypt_module_open(algorithm, nullptr, mode, nullptr);
  EXPECT_TRUE(td != MCRYPT_FAILED);
  // ASSERT macros cannot be used in a function that returns a value, so the early exit is written
  // out.
  if (td == MCRYPT_FAILED) return {};
  // Rounds up to whole blocks: 33 bytes become 64, while 32 stay 32 and 0 stays 0.
  data.resize((data.size() + 31) / 32 * 32, 0);
  Bytes k = key, v = iv;
  EXPECT_EQ(mcrypt_generic_init(td, k.data(), static_cast<int>(k.size()), v.data()), 0);
  if (!data.empty()) {
    // Encrypts in place, so data holds the ciphertext that is returned.
    EXPECT_EQ(mcrypt_generic(td, data.data(), static_cast<int>(data.size())), 0);
  }
  mcrypt_generic_deinit(td);
  mcrypt_module_close(td);
  return data;
}

TEST(Rijndael256Cbc, MatchesLibmcryptOnRandomKeysIvsAndInputs) {
  std::mt19937 rng(2024);
  // The lengths sit on and around the block boundaries at 32 and 64, where a padding mistake would
  // show.
  const std::size_t lengths[] = {0, 1, 31, 32, 33, 40, 63, 64, 65, 100, 255, 1000};
  for (std::size_t length : lengths) {
    for (int trial = 0; trial < 5; ++trial) {
      Bytes key = RandomBytesOf(rng, 32), iv = RandomBytesOf(rng, 32);
      Bytes plain = RandomBytesOf(rng, length);
      std::string error;
      auto ours = Rijndael256CbcEncrypt(key, iv, plain, &error);
      ASSERT_TRUE(ours) << error;
      EXPECT_EQ(*ours, McryptCbcEncrypt(key, iv, plain)) << "length " << length;

      auto back = Rijndael256CbcDecrypt(key, iv, *ours, &error);
      ASSERT_TRUE(back) << error;
      // Decryption leaves the zero padding on, since padding cannot be told from zeros in the
      // data. For 33 plain bytes the result is 64 bytes, the last 31 of them zero.
      Bytes padded = plain;
      padded.resize(ours->size(), 0);
      EXPECT_EQ(*back, padded);
    }
  }
}

TEST(Rijndael256Cbc, ZeroPaddingSizes) {
  const Bytes key = Sequence(32, 3), iv = Sequence(32, 5);
  // Whole blocks gain no extra block, and empty input gives empty output. The 64 bytes that 40
  // turn into make 22 Base64 groups of up to three bytes, hence 88 characters.
  const std::pair<std::size_t, std::size_t> sizes[] = {{0, 0},   {1, 32},  {32, 32},
                                                       {40, 64}, {64, 64}, {65, 96}};
  for (auto [plainSize, cipherSize] : sizes) {
    auto out = Rijndael256CbcEncrypt(key, iv, Bytes(plainSize, 'x'));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), cipherSize) << plainSize << " plain bytes";
  }
  // A 40-byte record travels as 88 characters of Base64.
  EXPECT_EQ(Base64Encode(*Rijndael256CbcEncrypt(key, iv, Bytes(40, 'r'))).size(), 88u);
}

TEST(Rijndael256Cbc, RefusesWrongKeyIvOrCipherLength) {
  const Bytes good(32, 7);
  std::string error;
  // Rijndael itself accepts a 16-byte key, but this mode insists on 32.
  EXPECT_FALSE(Rijndael256CbcEncrypt(Bytes(16, 7), good, good, &error));
  EXPECT_NE(error.find("32-byte key"), std::string::npos) << error;
  EXPECT_FALSE(Rijndael256CbcEncrypt(good, Bytes(16, 7), good, &error));
  // Encryption would pad 33 bytes to 64; decryption must refuse them, because ciphertext comes in
  // whole blocks.
  EXPECT_FALSE(Rijndael256CbcDecrypt(good, good, Bytes(33, 7), &error));
  EXPECT_NE(error.find("multiple of 32"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::crypto
