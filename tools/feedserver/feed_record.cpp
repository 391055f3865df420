/*
 * Turns the d value of a feed request into five named fields, and such fields into console text.
 * FromText checks a key pair up front; DecodeFeedRecord then takes each value through Base64,
 * decryption, padding removal and splitting, and stops at the first step that fails. A failure is
 * nullopt, with the reason written through an error pointer that may be null.
 */
#include "feed_record.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/crypto/base64.h"
#include "engine/crypto/rijndael.h"

namespace feedserver {
namespace {

bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// Bytes from 0x80 up pass unchanged, so UTF-8 names stay readable, while a newline becomes \x0a
// and cannot break the one-field-per-line layout.
std::string Printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::optional<FeedCipher> FeedCipher::FromText(std::string_view keyText, std::string_view ivBase64,
                                               std::string* error) {
  bool printable = std::all_of(keyText.begin(), keyText.end(), [](char c) {
    return c > ' ' && static_cast<unsigned char>(c) < 0x7f;
  });
  if (keyText.size() != 32 || !printable) {
    Fail(error, "the key must be 32 printable ASCII characters");
    return std::nullopt;
  }
  auto iv = engine::crypto::Base64Decode(ivBase64);
  if (!iv || iv->size() != 32) {
    Fail(error, "the IV must be the Base64 text of 32 bytes");
    return std::nullopt;
  }
  // The characters are the key bytes themselves, not an encoding of them, so 32 characters make
  // the 32-byte key.
  auto key = engine::crypto::AsBytes(keyText);
  return FeedCipher{engine::crypto::Bytes(key.begin(), key.end()), std::move(*iv)};
}

std::optional<FeedRecord> DecodeFeedRecord(std::string_view base64, const FeedCipher& cipher,
                                           std::string* error) {
  std::string why;
  auto bytes = engine::crypto::Base64Decode(base64, &why);
  if (!bytes) {
    Fail(error, "d is not Base64: " + why);
    return std::nullopt;
  }
  auto plain = engine::crypto::Rijndael256CbcDecrypt(cipher.Key, cipher.IV, *bytes, &why);
  if (!plain) {
    Fail(error, "d does not decrypt: " + why);
    return std::nullopt;
  }
  // Zero padding: a record never ends in a zero byte of its own.
  while (!plain->empty() && plain->back() == 0) plain->pop_back();
  // A view into plain, which must stay alive and unchanged until the fields are copied out.
  std::string_view text = engine::crypto::AsText(*plain);
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (;;) {
    std::size_t bar = text.find('|', from);
    // Empty fields are kept: "a||b" gives "a", "" and "b", and a trailing bar adds a last empty
    // field.
    fields.emplace_back(text.substr(from, bar == std::string_view::npos ? bar : bar - from));
    if (bar == std::string_view::npos) break;
    from = bar + 1;
  }
  // Zero padding has nothing to verify, so garbage from a wrong key shows up here. Empty plain
  // text counts as one field, and a bar inside a value makes six; both are refused.
  if (fields.size() != 5) {
    Fail(error, "the record has " + std::to_string(fields.size()) + " fields, not 5 (wrong key?)");
    return std::nullopt;
  }
  return FeedRecord{fields[0], fields[1], fields[2], fields[3], fields[4]};
}

std::string DescribeFeedRecord(const FeedRecord& r) {
  return "  feed id:   " + Printable(r.FeedId) + "\n  product:   " + Printable(r.ProductName) +
         "\n  ipv4:      " + Printable(r.IPv4) + "\n  model:     " + Printable(r.Model) +
         "\n  device id: " + Printable(r.DeviceId) + "\n";
}

}  // namespace feedserver
