#include "engine/crypto/base64.h"

#include <gtest/gtest.h>

#include <random>

namespace engine::crypto {
namespace {

TEST(Base64, StandardVectorsBothWays) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      // Bytes that map to the two non-alphanumeric characters.
      {"\xfb\xff\xbf", "+/+/"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(plain), encoded);
    std::string error;
    auto decoded = Base64Decode(encoded, &error);
    ASSERT_TRUE(decoded) << encoded << ": " << error;
    EXPECT_EQ(AsText(*decoded), plain);
  }
}

TEST(Base64, RandomBytesRoundTrip) {
  std::mt19937 rng(7);
  for (std::size_t length = 0; length < 130; ++length) {
    Bytes data(length);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    std::string text = Base64Encode(data);
    EXPECT_EQ(text.size(), 4 * ((length + 2) / 3));
    auto back = Base64Decode(text);
    ASSERT_TRUE(back) << "length " << length;
    EXPECT_EQ(*back, data);
  }
}

TEST(Base64, RefusesMalformedText) {
  const char* bad[] = {
      "Zg=",       // length not a multiple of 4
      "Zm9vY",     // ditto
      "Zm9v\n",    // white space
      "Zm 9",      // white space inside
      "Zm9*",      // outside the alphabet
      "Zm9-",      // URL-safe alphabet is not accepted
      "Z===",      // three padding characters
      "Zg=a",      // data after padding
      "=Zm9",      // padding first
      "Zg==Zg==",  // padding in the middle
      "QR==",      // "A" with unused bits set: one text per byte string
      "Zh==",      // ditto, for "f"
      "Zm9=",      // "fo" with unused bits set
      "Zm9vYmF=",  // the same after a full group
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(Base64Decode(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace engine::crypto
