/*
 * Parses JSON text into a document through the library's event interface, and makes untrusted text
 * printable for messages. ParseJsonText feeds the events to PathTrackingBuilder, which hangs each
 * value on the innermost open container and keeps a stack of those containers. When the parser
 * reports a fault, that stack still describes the position, so Path can spell out the key.
 * PrintableExcerpt relies on Utf8SequenceLength to tell whole characters from stray bytes.
 */
#include "game/frame/data_json.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <vector>

namespace game {
namespace {

using Json = nlohmann::json;

// nlohmann's messages start with "[json.exception.parse_error.101] "; the reader wants the rest.
std::string_view WithoutPrefix(std::string_view what) {
  if (!what.empty() && what.front() == '[') {
    std::size_t end = what.find("] ");
    if (end != std::string_view::npos) return what.substr(end + 2);
  }
  return what;
}

// Builds the document like the library's own parse, but keeps the path to the value being
// read so that a fault can name its key.
class PathTrackingBuilder final : public nlohmann::json_sax<Json> {
 public:
  Json root;
  JsonTextError failure;

  bool null() override { return Put(nullptr) != nullptr; }
  bool boolean(bool v) override { return Put(v) != nullptr; }
  bool number_integer(number_integer_t v) override { return Put(v) != nullptr; }
  bool number_unsigned(number_unsigned_t v) override { return Put(v) != nullptr; }
  bool number_float(number_float_t v, const string_t&) override { return Put(v) != nullptr; }
  bool string(string_t& v) override { return Put(std::move(v)) != nullptr; }
  bool binary(binary_t& v) override { return Put(std::move(v)) != nullptr; }

  bool start_object(std::size_t) override {
    // Put must run before the push, because it attaches the new object to the container now on
    // top. The stored pointer stays valid: the parent gains no further element until this object
    // is closed and popped.
    stack_.push_back({Put(Json::object()), {}});
    return true;
  }
  bool key(string_t& k) override {
    stack_.back().key = std::move(k);
    return true;
  }
  bool end_object() override {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    stack_.push_back({Put(Json::array()), {}});
    return true;
  }
  bool end_array() override {
    stack_.pop_back();
    return true;
  }

  bool parse_error(std::size_t, const std::string& lastToken,
                   const nlohmann::detail::exception& ex) override {
    constexpr int kNumberOverflow = 406;
    // The parser reports an overflowing number while its containers are still open, so Path can
    // name it. Other faults get an empty key, meaning the text as a whole.
    if (ex.id == kNumberOverflow) {
      failure = {Path(), "is out of range (" + PrintableExcerpt(lastToken, 40) + ")"};
    } else {
      failure = {"", "is not valid JSON: " + PrintableExcerpt(WithoutPrefix(ex.what()), 160)};
    }
    // Returning false stops the parse and makes sax_parse return false.
    return false;
  }

 private:
  struct Frame {
    Json* value;
    std::string key;  // objects: the member being read
  };

  template <class V>
  Json* Put(V&& v) {
    if (stack_.empty()) {
      root = Json(std::forward<V>(v));
      return &root;
    }
    Json& top = *stack_.back().value;
    if (top.is_array()) {
      top.emplace_back(std::forward<V>(v));
      return &top.back();
    }
    // A repeated key finds its old slot, and the assignment below replaces it whole:
    // {"A":{"x":1},"A":{"y":2}} keeps just y.
    Json& slot = top[stack_.back().key];
    slot = Json(std::forward<V>(v));
    return &slot;
  }

  // For {"Items":[1,2,3,1e400]} the array holds three values when the fault comes, which gives
  // "Items[3]". For [[1],[2,1e400]] the outer array already counts the open inner one, so it uses
  // 2 - 1 and the result is "[1][1]".
  std::string Path() const {
    std::string path;
    for (std::size_t i = 0; i < stack_.size(); ++i) {
      const Frame& f = stack_[i];
      if (f.value->is_array()) {
        // The innermost array is still reading its next item; outer ones their last.
        std::size_t index = f.value->size() - (i + 1 < stack_.size() ? 1 : 0);
        path += '[';
        path += std::to_string(index);
        path += ']';
      } else {
        if (!path.empty()) path += '.';
        path += PrintableExcerpt(f.key, 40);
      }
    }
    return path;
  }

  std::vector<Frame> stack_;
};

}  // namespace

std::optional<nlohmann::json> ParseJsonText(std::string_view text, JsonTextError* error) {
  try {
    PathTrackingBuilder builder;
    if (Json::sax_parse(text.begin(), text.end(), &builder)) return std::move(builder.root);
    if (error) *error = std::move(builder.failure);
  } catch (const std::exception& e) {
    // Only running out of memory gets here; still a value, never a throw.
    if (error) *error = {"", std::string("could not be read: ") + e.what()};
  }
  return std::nullopt;
}

// The caller must pass an i below text.size(), since the first byte is read unchecked.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = byte(i);
  std::size_t n;
  std::uint32_t cp;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) {
    n = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid, and this also keeps the loop
  // below within bounds.
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Smallest code point allowed for a length of n bytes; anything lower is an overlong form. The
  // bytes C0 80 decode to 0, which is below 0x80, so they are refused.
  static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// The limit counts bytes taken from text, not bytes written: an escaped byte grows to four
// characters, so the result can be longer than maxBytes.
std::string PrintableExcerpt(std::string_view text, std::size_t maxBytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 8);
  auto escape = [&](unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  };
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = Utf8SequenceLength(text, i);
    // Stops before a character that would cross the limit. With maxBytes 4, "abcé" stops at 3 + 2
    // > 4 and gives "abc...".
    if (i + (n ? n : 1) > maxBytes) break;
    auto c = static_cast<unsigned char>(text[i]);
    if (n == 0) {
      escape(c);
      // Moves on by a single byte, so a valid character right after a stray byte is still shown.
      ++i;
      continue;
    }
    if (n == 1) {
      if (c == '\n') {
        out += "\\n";
      } else if (c == '\t') {
        out += "\\t";
      } else if (c == '\r') {
        out += "\\r";
      } else if (c < 0x20 || c == 0x7F) {
        escape(c);
      } else {
        out += static_cast<char>(c);
      }
    } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      // U+0080 to U+009F are control characters too; some terminals act on them.
      escape(c);
      escape(static_cast<unsigned char>(text[i + 1]));
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  if (i < text.size()) out += "...";
  return out;
}

}  // namespace game
