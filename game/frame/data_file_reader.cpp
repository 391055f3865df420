/*
 * Checks and converts parsed JSON values one at a time, throwing DataFailure with the key path at
 * the first one that does not fit. A DataValue only points into the document, which must outlive
 * it, and it carries the path from the root. Field and Item step down to a child and extend that
 * path, and the ReadValue overloads turn the value reached into a C++ type. Field also notes the
 * name in the object it was called on, so Finish must be called on that same object, after the
 * reads.
 */
#include "game/frame/data_file_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/frame/data_json.h"

namespace game {
namespace {

const char* Kind(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::number_float:
      return "a fractional number";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    default:
      return "something else";
  }
}

[[noreturn]] void Expected(const DataValue& v, const char* what) {
  std::string found = v.json().is_array()
                          ? "an array of " + std::to_string(v.json().size()) + " values"
                          : Kind(v.json());
  v.Fail(std::string("must be ") + what + ", found " + found);
}

float Number(const DataValue& v) {
  if (!v.json().is_number()) Expected(v, "a number");
  // A number can fit a double and still not a float: 1e39 becomes infinity here, and the finite
  // check below refuses it.
  auto f = static_cast<float>(v.json().get<double>());
  if (!std::isfinite(f)) v.Fail("is out of range");
  return f;
}

}  // namespace

std::string DataAssetError::Text() const {
  // Keys and names come from the file; what reaches the terminal must be printable.
  const std::string message = PrintableExcerpt(Message, 240);
  if (Key.empty()) return File + ": " + message;
  return File + ": \"" + PrintableExcerpt(Key, 120) + "\" " + message;
}

void DataValue::Warn(const std::string& message) const {
  // Without a warnings list the message is dropped; an empty key means the document root, which
  // has no path to quote.
  if (warnings_) warnings_->push_back(key_.empty() ? message : "\"" + key_ + "\" " + message);
}

std::string DataValue::Join(std::string_view name) const {
  if (key_.empty()) return std::string(name);
  // An index joins without a dot: "Items" and "[3]" give "Items[3]", and then "Name" gives
  // "Items[3].Name".
  if (!name.empty() && name.front() == '[') return key_ + std::string(name);
  return key_ + "." + std::string(name);
}

void DataValue::RequireObject() const {
  if (!json_->is_object()) Expected(*this, "an object");
}

void DataValue::RequireArray() const {
  if (!json_->is_array()) Expected(*this, "an array");
}

bool DataValue::Has(std::string_view name) const {
  RequireObject();
  return json_->contains(name);
}

DataValue DataValue::Field(std::string_view name) const {
  RequireObject();
  auto it = json_->find(name);
  if (it == json_->end()) throw DataFailure(Join(name), "is missing");
  // Has leaves no such mark, so a key that was merely tested for still counts as unread in Finish.
  read_.emplace_back(name);
  return DataValue(*it, Join(name), warnings_);
}

void DataValue::Finish() const {
  if (!json_->is_object()) return;
  // Members taken through ReadDictionary are not in read_, so calling Finish on the same value
  // would warn about them.
  for (auto it = json_->begin(); it != json_->end(); ++it) {
    if (it.key() == kNoteKey) continue;
    if (std::find(read_.begin(), read_.end(), it.key()) == read_.end())
      DataValue(it.value(), Join(it.key()), warnings_).Warn("is not a known key; it is ignored");
  }
}

std::size_t DataValue::Size() const {
  RequireArray();
  return json_->size();
}

DataValue DataValue::Item(std::size_t index) const {
  RequireArray();
  std::string name = "[";  // appended, not "[" + ...: that draws a false -Wrestrict from GCC 12
  name += std::to_string(index);
  name += ']';
  // The library does not check this index, so callers must keep it below Size().
  return DataValue((*json_)[index], Join(name), warnings_);
}

void ReadValue(const DataValue& v, std::int32_t& out) {
  const auto& j = v.json();
  if (!j.is_number_integer()) Expected(v, "an integer");
  // The parser stores non-negative integers as unsigned. They are compared as 64-bit unsigned
  // because 18446744073709551615 read as signed would turn into -1 and pass the range test.
  if (j.is_number_unsigned()) {
    if (j.get<std::uint64_t>() >
        static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      v.Fail("is out of range");
    out = static_cast<std::int32_t>(j.get<std::uint64_t>());
    return;
  }
  auto i = j.get<std::int64_t>();
  if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
    v.Fail("is out of range");
  out = static_cast<std::int32_t>(i);
}

void ReadValue(const DataValue& v, float& out) {
  out = Number(v);
}

void ReadValue(const DataValue& v, bool& out) {
  if (!v.json().is_boolean()) Expected(v, "true or false");
  out = v.json().get<bool>();
}

void ReadValue(const DataValue& v, std::string& out) {
  if (!v.json().is_string()) Expected(v, "a string");
  out = v.json().get<std::string>();
}

void ReadValue(const DataValue& v, engine::Vec2& out) {
  // The type is tested before Size(), whose own failure would say just "an array" and not name the
  // pair.
  if (!v.json().is_array() || v.Size() != 2) Expected(v, "a pair of numbers [x, y]");
  out = {Number(v.Item(0)), Number(v.Item(1))};
}

void ReadValue(const DataValue& v, engine::Vec3& out) {
  if (!v.json().is_array() || (v.Size() != 2 && v.Size() != 3))
    Expected(v, "a position [x, y] or [x, y, z]");
  // Two numbers give z = 0, so [1, 2] becomes {1, 2, 0}. The items convert from left to right, and
  // a failure leaves out unchanged.
  out = {Number(v.Item(0)), Number(v.Item(1)), v.Size() == 3 ? Number(v.Item(2)) : 0.f};
}

void ReadValue(const DataValue& v, PitchRange& out) {
  if (!v.json().is_array() || v.Size() != 2) Expected(v, "a range [min, max]");
  out = {Number(v.Item(0)), Number(v.Item(1))};
}

}  // namespace game
