#pragma once
// JSON text from outside the program (the save file, the designer's data files), read in a
// way that never throws and says where it went wrong:
//   - a number that does not fit a double ("1e400") fails naming the key path that holds it
//     ("Train.MaxHealth", "Items[3]");
//   - any other fault (syntax, invalid UTF-8, control characters in strings, an empty text)
//     fails for the text as a whole, with the line and column;
//   - every message is printable: raw bytes from the text are escaped and cut short, so a
//     log line never carries what the file held to the terminal.
// Duplicate keys keep the last value, as the usual parse does.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct JsonTextError {
  std::string Key;      // the key path of the value at fault; empty for the text as a whole
  std::string Message;  // printable, e.g. "is out of range (1e400)"
};

std::optional<nlohmann::json> ParseJsonText(std::string_view text, JsonTextError* error);

// Length of the UTF-8 sequence at text[i] (1 to 4), or 0 when the bytes there are not UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

// `text` as a log may show it: control characters and bytes that are not UTF-8 are written
// as \xNN (\n, \t and \r by name), and a text longer than `maxBytes` is cut at a character
// boundary and marked with "...".
std::string PrintableExcerpt(std::string_view text, std::size_t maxBytes = 80);

}  // namespace game
