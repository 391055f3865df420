#pragma once
// The device record a game puts in the banner feed's "d" value, as the feed server reads it
// back: standard Base64 of Rijndael-256 cipher text (32-byte block and key, CBC, zero
// padding) over "id|product|ipv4|model|device id".
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/bytes.h"

namespace feedserver {

struct FeedRecord {
  std::string FeedId;
  std::string ProductName;
  std::string IPv4;
  std::string Model;
  std::string DeviceId;
};

// The pair the server shares with the game: 32 printable ASCII characters of key text and
// the Base64 text of a 32-byte IV.
struct FeedCipher {
  engine::crypto::Bytes Key;
  engine::crypto::Bytes IV;
  // nullopt, with the reason, for a pair the game would not accept either.
  static std::optional<FeedCipher> FromText(std::string_view keyText, std::string_view ivBase64,
                                            std::string* error = nullptr);
};

// nullopt, with a printable reason, for a value that is not Base64 of whole blocks, or whose
// plain text is not five fields.
std::optional<FeedRecord> DecodeFeedRecord(std::string_view base64, const FeedCipher& cipher,
                                           std::string* error = nullptr);

// The five fields, one per line, for the developer's console; control characters escaped.
std::string DescribeFeedRecord(const FeedRecord& record);

}  // namespace feedserver
