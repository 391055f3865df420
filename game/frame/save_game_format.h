#pragma once
// The text of GameData.dat: pretty-printed JSON of SaveGameData, keys in member order, and
// the digest that guards it. The digest is taken over the text exactly as written, so the
// writer produces the same bytes for the same record every time:
//   - two-space indentation, one key per line, "key": value, no trailing comma;
//   - integers in decimal; floats as the shortest text that reads back to the same float,
//     always with a decimal point or an exponent ("1.0", "0.3", "1e-05");
//   - lists and arrays on one line: [] or [1, 2, 3];
//   - strings in UTF-8 with ", \ and control characters escaped; invalid UTF-8 bytes are
//     written as U+FFFD so that the file always reads back;
//   - a closing "}" and one newline at the end.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/frame/save_game_data.h"

namespace game {

inline constexpr std::string_view kSaveFileName = "GameData.dat";
inline constexpr std::string_view kHashKey = "HashOfContents";

// The keys of the file, in order.
const std::array<std::string_view, 28>& SaveGameKeys();

std::string SerializeSaveGameData(const SaveGameData& data);
// The same into `out`, reusing its storage (saves happen during runs).
void SerializeSaveGameData(const SaveGameData& data, std::string& out);

// The part of a save text the digest covers: from the start up to and including the last
// occurrence of "HashOfContents" (the key's name, not its closing quote or value). A text
// without that name, or with it only at the very start, is covered whole.
std::string_view SaveDigestCut(std::string_view text);
// Lower-case hex SHA-256 of the cut, 64 characters.
std::string SaveDigest(std::string_view text);

// A record and its digest, ready to write: HashOfContents set to the digest of the text.
std::string SerializeWithDigest(SaveGameData& data);
void SerializeWithDigest(SaveGameData& data, std::string& out);

struct SaveParseResult {
  SaveGameData data;
  std::vector<std::string> warnings;  // values replaced by their new-save value
};
// Reads a save text. A key that is missing keeps its new-save value; unknown keys are
// ignored. Text that is not a JSON object (bad syntax, invalid UTF-8, a number past the
// range of a double) or a value of the wrong type or range fails with a printable reason in
// `error`; nothing throws. Out-of-range enumeration values and short fixed arrays are
// mended (new-save values) and reported as warnings rather than discarding the whole save.
std::optional<SaveParseResult> ParseSaveGameData(std::string_view text, std::string* error);

}  // namespace game
