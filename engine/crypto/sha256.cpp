#include "engine/crypto/sha256.h"

#include <openssl/evp.h>

#include <cstdlib>

#include "engine/crypto/bytes.h"

namespace engine::crypto {

Sha256Digest Sha256(std::span<const std::uint8_t> data) {
  Sha256Digest digest{};
  unsigned int size = 0;
  // Only fails on allocation failure inside OpenSSL; there is no sane digest to return then.
  if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 ||
      size != digest.size()) {
    std::abort();
  }
  return digest;
}

Sha256Digest Sha256(std::string_view text) {
  return Sha256(AsBytes(text));
}

std::string Sha256Hex(std::string_view text) {
  return ToHexLower(Sha256(text));
}

}  // namespace engine::crypto
