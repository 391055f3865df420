/*
 * Checks SHA-256 against known digests and makes sure that the length of the input, not a zero
 * byte, decides where it ends.
 */
#include "engine/crypto/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/bytes.h"

namespace engine::crypto {
namespace {

struct DigestCase {
  std::string text;
  const char* hex;
};

TEST(Sha256, KnownDigests) {
  const DigestCase cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // Two blocks once padded.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sha256Hex(c.text), c.hex) << "length " << c.text.size();
    // The text and byte entry points must agree on the same input.
    EXPECT_EQ(ToHexLower(Sha256(AsBytes(c.text))), c.hex);
  }
}

TEST(Sha256, DigestCoversEmbeddedZeroBytes) {
  // The explicit length keeps the zero and the byte after it; without it the string would end at
  // "ab". The second comparison differs only after the zero.
  std::string withZero("ab\0c", 4);
  EXPECT_NE(Sha256Hex(withZero), Sha256Hex("ab"));
  EXPECT_NE(Sha256Hex(withZero), Sha256Hex(std::string("ab\0d", 4)));
}

}  // namespace
}  // namespace engine::crypto
