/*
 * Turns the save record into JSON text and back, and computes the digest stored with it. One field
 * list drives the writer, the reader and the key table, so each direction is a visitor passed over
 * the same record type. Saving with a digest serialises twice: once with an empty hash to get the
 * digest, once more with the digest filled in. Parsing starts from a new-save record and
 * overwrites what the text supplies; wrong types and numbers out of range reject the whole text,
 * while milder faults keep defaults and add warnings. Comparing the digest is left to the caller.
 */
#include "game/frame/save_game_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/crypto/sha256.h"
#include "game/frame/data_json.h"

namespace game {
namespace {

using Json = nlohmann::json;

// The one list of the file's keys and the members they hold, in file order. The writer,
// the reader and SaveGameKeys() all walk it, so they cannot disagree.
template <class Record, class Visitor>
void VisitSaveFields(Record& d, Visitor&& v) {
  // These strings are the file format: after a renaming, an existing save reads as lacking the key
  // and falls back to the new-save value. A member without a line here is neither written nor
  // read.
  v("Version", d.Version);
  v("Score", d.Score);
  v("HighScore", d.HighScore);
  v("GamePlayCounter", d.GamePlayCounter);
  v("GameOverScoreList", d.GameOverScoreList);
  v("AlphaModifier", d.AlphaModifier);
  v("BackgroundMusicEnabled", d.BackgroundMusicEnabled);
  v("SoundEffectsEnabled", d.SoundEffectsEnabled);
  v("BackgroundMusicVolume", d.BackgroundMusicVolume);
  v("SoundEffectsVolume", d.SoundEffectsVolume);
  v("VibrateEnabled", d.VibrateEnabled);
  v("TutorialEnabled", d.TutorialEnabled);
  v("CrossPromotionUsedPidList", d.CrossPromotionUsedPidList);
  v("AgeRangeType", d.AgeRangeType);
  v("CCPAComplianceEnabled", d.CCPAComplianceEnabled);
  v("UIRateGameEnabled", d.UIRateGameEnabled);
  v("UIRateGameNextShowTime", d.UIRateGameNextShowTime);
  v("Coin", d.Coin);
  v("CurrentEquippedShopItem", d.CurrentEquippedShopItem);
  v("OwnShopItemArray", d.OwnShopItemArray);
  v("CurrentMissionType", d.CurrentMissionType);
  v("MissionCounterArray", d.MissionCounterArray);
  v("MissionClaimedCounterArray", d.MissionClaimedCounterArray);
  v("AdsEnabled", d.AdsEnabled);
  v("AdsDelayCounter", d.AdsDelayCounter);
  v("AdsTemporarilyDisabled", d.AdsTemporarilyDisabled);
  v("AdsTemporarilyDisabledTimeLeft", d.AdsTemporarilyDisabledTimeLeft);
  // Must stay last: the digest covers the text only up to this key, so a field listed after it
  // would go unhashed.
  v("HashOfContents", d.HashOfContents);
}

// --- writing ---

void AppendString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      // A length of 0 marks bytes that are not a valid sequence. One byte is replaced and the scan
      // resumes at the next, so bad input costs no more than it must and the output stays valid
      // UTF-8.
      std::size_t n = Utf8SequenceLength(s, i);
      if (n == 0) {
        out += "\xEF\xBF\xBD";  // U+FFFD
        ++i;
      } else {
        out.append(s.substr(i, n));
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

template <class Int>
void AppendInt(std::string& out, Int value) {
  // The longest 64-bit value, the negative minimum, takes 20 characters, so the conversion cannot
  // run out of room and its error code needs no check.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

// Writes the shortest text that reads back as the same float, so repeated loads and saves do not
// drift.
void AppendFloat(std::string& out, float value) {
  if (!std::isfinite(value)) value = 0.f;  // JSON has no spelling for these
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  out += text;
  // A whole number comes out bare, so 1 becomes 1.0 and still looks like a float; 0.5 and 1e+10
  // already do and stay as they are.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

// The visitor that writes: each field arrives as a key and a value, and overload choice picks the
// spelling. The opening brace comes with the first key, but the closing one is left to
// SerializeSaveGameData.
struct Writer {
  std::string& out;
  bool first = true;

  void Key(std::string_view key) {
    out += first ? "{\n  \"" : ",\n  \"";
    first = false;
    // Keys go out unescaped, so a key in the field list must not need escaping.
    out += key;
    out += "\": ";
  }
  void Value(const std::string& v) { AppendString(out, v); }
  void Value(bool v) { out += v ? "true" : "false"; }
  void Value(float v) { AppendFloat(out, v); }
  void Value(std::int32_t v) { AppendInt(out, v); }
  void Value(std::int64_t v) { AppendInt(out, v); }
  // Enums are stored by number, so renumbering an enumerator changes the meaning of existing
  // saves.
  template <class E>
  requires std::is_enum_v<E>
  void Value(E v) { AppendInt(out, static_cast<std::int64_t>(v)); }
  template <class Range>
  void Sequence(const Range& items) {
    out += '[';
    bool firstItem = true;
    for (const auto& item : items) {
      if (!firstItem) out += ", ";
      firstItem = false;
      Value(item);
    }
    out += ']';
  }
  template <class T>
  void Value(const std::vector<T>& v) {
    Sequence(v);
  }
  template <class T, std::size_t N>
  void Value(const std::array<T, N>& v) {
    Sequence(v);
  }

  template <class T>
  void operator()(std::string_view key, const T& value) {
    Key(key);
    Value(value);
  }
};

// --- reading ---

struct ReadFailure {
  // Thrown from any depth of the reader and turned into the error text by ParseSaveGameData.
  std::string message;
};

const char* TypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::number_float:
      return "a fractional number";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    default:
      return "something else";
  }
}

// A key as messages show it. Built by appending: the shorter "\"" + std::string(key) draws
// a false -Wrestrict from GCC 12.
std::string Quoted(std::string_view key) {
  std::string s(1, '"');
  s += key;
  s += '"';
  return s;
}

// Gives messages such as "Coin": expected an integer, found a string.
[[noreturn]] void Fail(std::string_view key, const char* expected, const Json& found) {
  throw ReadFailure{Quoted(key) + ": expected " + expected + ", found " + TypeName(found)};
}

template <class Int>
Int ReadInt(std::string_view key, const Json& j) {
  // A fractional spelling such as 3.0 is refused too, rather than rounded.
  if (!j.is_number_integer()) Fail(key, "an integer", j);
  bool fits;
  // The parser holds non-negative integers as unsigned. They are compared as such because a value
  // above the signed 64-bit maximum would turn negative if fetched as signed. For a 32-bit field
  // 2147483647 fits and 2147483648 does not.
  if (j.is_number_unsigned()) {
    fits = j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max());
  } else {
    auto v = j.get<std::int64_t>();
    fits = v >= std::numeric_limits<Int>::min() && v <= std::numeric_limits<Int>::max();
  }
  if (!fits) throw ReadFailure{Quoted(key) + ": integer out of range"};
  return j.is_number_unsigned() ? static_cast<Int>(j.get<std::uint64_t>())
                                : static_cast<Int>(j.get<std::int64_t>());
}

struct Reader {
  const Json& root;
  std::vector<std::string>& warnings;

  void Read(std::string_view key, const Json& j, std::string& out) {
    if (!j.is_string()) Fail(key, "a string", j);
    out = j.get<std::string>();
  }
  void Read(std::string_view key, const Json& j, bool& out) {
    if (!j.is_boolean()) Fail(key, "true or false", j);
    out = j.get<bool>();
  }
  void Read(std::string_view key, const Json& j, float& out) {
    if (!j.is_number()) Fail(key, "a number", j);
    auto v = static_cast<float>(j.get<double>());
    // Checked after narrowing: 1e39 is a finite double but becomes infinite as a float.
    if (!std::isfinite(v)) throw ReadFailure{Quoted(key) + ": number out of range"};
    out = v;
  }
  void Read(std::string_view key, const Json& j, std::int32_t& out) {
    out = ReadInt<std::int32_t>(key, j);
  }
  void Read(std::string_view key, const Json& j, std::int64_t& out) {
    out = ReadInt<std::int64_t>(key, j);
  }
  template <class E>
  requires std::is_enum_v<E>
  void Read(std::string_view key, const Json& j, E& out) {
    auto v = ReadInt<std::int64_t>(key, j);
    // An unknown enumerator costs only this field, while a wrong type or an integer beyond 64 bits
    // has already thrown in ReadInt.
    if (auto e = EnumFromValue<E>(v)) {
      out = *e;
    } else {
      warnings.push_back(Quoted(key) + ": " + std::to_string(v) +
                         " is not a known value; the new-save value is kept");
    }
  }
  template <class T>
  void Read(std::string_view key, const Json& j, std::vector<T>& out) {
    if (!j.is_array()) Fail(key, "an array", j);
    std::vector<T> items(j.size());
    // Elements skip the null check made for whole fields, so a null inside an array fails the
    // parse.
    for (std::size_t i = 0; i < j.size(); ++i) Read(key, j[i], items[i]);
    out = std::move(items);
  }
  template <class T, std::size_t N>
  void Read(std::string_view key, const Json& j, std::array<T, N>& out) {
    if (!j.is_array()) Fail(key, "an array", j);
    // A short or long array keeps the new-save values past the end instead of losing the
    // whole save; the rest of the game relies on exactly N entries.
    std::array<T, N> items = out;
    // With N at 50, a list of 30 fills the first 30 entries and keeps the defaults for the other
    // 20; a list of 60 has its last 10 ignored, unread. Both add a warning.
    for (std::size_t i = 0; i < j.size() && i < N; ++i) Read(key, j[i], items[i]);
    if (j.size() != N)
      warnings.push_back(Quoted(key) + ": " + std::to_string(j.size()) + " entries instead of " +
                         std::to_string(N));
    out = items;
  }

  template <class T>
  void operator()(std::string_view key, T& out) {
    // Lookup goes from the field list to the text, so keys the list does not know are ignored
    // without a warning.
    auto it = root.find(std::string(key));
    if (it == root.end()) return;  // a missing key keeps its new-save value
    if (it->is_null()) {
      warnings.push_back(Quoted(key) + ": null; the new-save value is kept");
      return;
    }
    Read(key, *it, out);
  }
};

}  // namespace

const std::array<std::string_view, 28>& SaveGameKeys() {
  static const std::array<std::string_view, 28> keys = [] {
    std::array<std::string_view, 28> k{};
    std::size_t n = 0;
    SaveGameData probe;
    // The probe's values are not used; the walk just collects names. The checked access throws if
    // the list outgrows 28, so the array size here and in the return type must change with it. The
    // views stay valid because the keys are string literals.
    VisitSaveFields(probe, [&](std::string_view key, auto&) { k.at(n++) = key; });
    return k;
  }();
  return keys;
}

void SerializeSaveGameData(const SaveGameData& data, std::string& out) {
  // Clearing keeps the buffer's capacity, which lets a caller reuse one string across saves.
  out.clear();
  Writer w{out};
  VisitSaveFields(data, w);
  out += "\n}\n";
}

std::string SerializeSaveGameData(const SaveGameData& data) {
  std::string out;
  out.reserve(2048);
  SerializeSaveGameData(data, out);
  return out;
}

std::string_view SaveDigestCut(std::string_view text) {
  // The cut includes the key but not the value after it, since a digest cannot cover itself.
  // Searching from the end skips the same name inside an earlier string value. Text without the
  // key is hashed whole.
  std::size_t at = text.rfind(kHashKey);
  if (at == std::string_view::npos || at == 0) return text;
  return text.substr(0, at + kHashKey.size());
}

std::string SaveDigest(std::string_view text) {
  return engine::crypto::Sha256Hex(SaveDigestCut(text));
}

void SerializeWithDigest(SaveGameData& data, std::string& out) {
  // The cut ends at the last "HashOfContents" in the text, so the first text must not carry
  // the previous value: one read from a tampered file may hold that name itself. Emptied,
  // the value adds nothing past the key, and both texts agree on everything the cut covers.
  data.HashOfContents.clear();
  SerializeSaveGameData(data, out);
  const auto digest = engine::crypto::Sha256(SaveDigestCut(out));
  static constexpr char kHex[] = "0123456789abcdef";
  // Each byte becomes two digits, high half first, so 0xA7 gives a7 and 32 bytes give 64
  // characters. The spelling has to match Sha256Hex, because loading compares the two strings.
  data.HashOfContents.resize(2 * digest.size());
  for (std::size_t i = 0; i < digest.size(); ++i) {
    data.HashOfContents[2 * i] = kHex[digest[i] >> 4];
    data.HashOfContents[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  // Only the value after the last key differs from the first text. Hex digits cannot spell the key
  // name, so the cut falls at the same place and the digest still holds.
  SerializeSaveGameData(data, out);
}

std::string SerializeWithDigest(SaveGameData& data) {
  std::string out;
  SerializeWithDigest(data, out);
  return out;
}

std::optional<SaveParseResult> ParseSaveGameData(std::string_view text, std::string* error) {
  auto fail = [&](std::string message) -> std::optional<SaveParseResult> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  JsonTextError jsonError;
  std::optional<Json> root = ParseJsonText(text, &jsonError);
  if (!root) {
    // An empty key means the fault belongs to the text as a whole rather than to one entry.
    if (jsonError.Key.empty()) return fail("the text " + jsonError.Message);
    return fail(Quoted(jsonError.Key) + " " + jsonError.Message);
  }
  if (!root->is_object()) return fail(std::string("not a JSON object but ") + TypeName(*root));

  SaveParseResult result;
  try {
    // Fields are written straight into the result, so a failure midway drops the partly filled
    // record with it.
    Reader r{*root, result.warnings};
    VisitSaveFields(result.data, r);
  } catch (const ReadFailure& f) {
    return fail(f.message);
  } catch (const std::exception& e) {
    // Every access is checked first; this is a guard, so that no fault throws past here.
    return fail(std::string("could not be read: ") + e.what());
  }
  // The reader checks only that this is a 32-bit integer; the range 0 to 49 is enforced here. A
  // stored 50 becomes 0 with a warning instead of failing the save.
  auto& item = result.data.CurrentEquippedShopItem;
  if (item < 0 || item >= static_cast<std::int32_t>(SaveGameData::kShopItemCount)) {
    result.warnings.push_back("\"CurrentEquippedShopItem\": " + std::to_string(item) +
                              " is not a shop item; the first item is equipped");
    item = 0;
  }
  return result;
}

}  // namespace game
