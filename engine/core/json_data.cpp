/*
 * Checks the type of JSON values before converting them, and reads whole files into memory. Each
 * reader takes the value and the key it came from, and a mismatch goes through Fail, which throws
 * a DataError starting with that key. Nothing is converted silently or replaced by a default,
 * except for a colour's alpha, which may be left out.
 */
#include "engine/core/json_data.h"

#include <fstream>
#include <sstream>

namespace engine::json_data {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

void Fail(const std::string& key, const std::string& what) {
  throw DataError(key + ": " + what);
}

float Number(const Json& v, const std::string& key) {
  if (!v.is_number()) Fail(key, "expected a number");
  return v.get<float>();
}

// A number written with a fraction, such as 2.0, is stored as floating point and refused here.
int Integer(const Json& v, const std::string& key) {
  if (!v.is_number_integer()) Fail(key, "expected a whole number");
  return v.get<int>();
}

bool Boolean(const Json& v, const std::string& key) {
  if (!v.is_boolean()) Fail(key, "expected true or false");
  return v.get<bool>();
}

std::string Text(const Json& v, const std::string& key) {
  if (!v.is_string()) Fail(key, "expected a string");
  return v.get<std::string>();
}

Vec2 Pair(const Json& v, const std::string& key) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    Fail(key, "expected [x, y]");
  return {v[0].get<float>(), v[1].get<float>()};
}

Color ColorValue(const Json& v, const std::string& key) {
  if (v.is_array()) {
    if (v.size() < 3 || v.size() > 4) Fail(key, "expected [r, g, b] or [r, g, b, a]");
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i) c[i] = Number(v[i], key);
    return {c[0], c[1], c[2], c[3]};
  }
  if (!v.is_string()) Fail(key, "expected a colour");
  const std::string s = v.get<std::string>();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(key, "expected #rrggbb or #rrggbbaa");
  int bytes[4] = {0, 0, 0, 255};
  // Starts past the '#' and reads two digits per channel: "#ff8000" gives 255, 128, 0, and alpha
  // keeps its 255.
  for (std::size_t i = 1, b = 0; i + 1 < s.size(); i += 2, ++b) {
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) Fail(key, "bad hexadecimal digit in '" + s + "'");
    bytes[b] = hi * 16 + lo;
  }
  return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// Binary mode keeps line endings as they are in the file. An empty file gives an empty string, not
// nullopt.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace engine::json_data
