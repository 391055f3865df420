// Base64: a text that decodes is the one text for its bytes, and any bytes come back from
// their own text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/crypto/base64.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto decoded = engine::crypto::Base64Decode(text, &error)) {
    fuzz::Check(engine::crypto::Base64Encode(*decoded) == text,
                "a decodable text is not canonical");
  } else {
    fuzz::Check(!error.empty(), "a refusal without a reason");
  }
  const std::span<const std::uint8_t> bytes(data, size);
  auto back = engine::crypto::Base64Decode(engine::crypto::Base64Encode(bytes));
  fuzz::Check(back && std::equal(back->begin(), back->end(), bytes.begin(), bytes.end()),
              "bytes do not come back from their own text");
  return 0;
}
