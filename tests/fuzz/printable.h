#pragma once
// Whether a message could go to a terminal as it is.
#include <string_view>

#include "game/frame/data_json.h"

namespace fuzz {

// What may reach a terminal: UTF-8 without control characters.
inline bool Printable(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = game::Utf8SequenceLength(text, i);
    if (n == 0) return false;
    const auto c = static_cast<unsigned char>(text[i]);
    if (n == 1 && (c < 0x20 || c == 0x7F)) return false;
    if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return false;
    i += n;
  }
  return true;
}

}  // namespace fuzz
