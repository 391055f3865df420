#pragma once
// Reading the render module's data files (animations, effects): typed values out of JSON
// with a DataError naming the key on a wrong type, and whole-file reads. The files' own
// readers add what is particular to them.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine::json_data {

using Json = nlohmann::ordered_json;

// A problem at a key; readers build up the path as the error unwinds.
struct DataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& key, const std::string& what);

float Number(const Json& v, const std::string& key);
int Integer(const Json& v, const std::string& key);
bool Boolean(const Json& v, const std::string& key);
std::string Text(const Json& v, const std::string& key);
Vec2 Pair(const Json& v, const std::string& key);  // [x, y]
// "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
Color ColorValue(const Json& v, const std::string& key);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace engine::json_data
