#pragma once
// Reading designer data files (JSON) into typed records, with errors that name the file
// and the key. Keys are the record's field names; dictionaries are keyed by enumeration
// member names; a key named "//" is a designer's note and is skipped.
//   - Read(name, field): an optional key; when missing the field keeps its default.
//   - ReadRequired(name, field): the key must be there.
//   - a value of the wrong type fails, naming the key path ("MissionDictionary.Mission7.
//     MaxCounter") and what was expected;
//   - Finish() reports keys that nothing read (typos) as warnings, not failures.
// Failures are thrown as DataFailure inside a file's reader and caught by the loader, which
// turns them into one DataAssetError; nothing escapes the loader.
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "game/frame/audio_asset.h"
#include "game/frame/data_enums.h"
#include "game/frame/enum_dictionary.h"

namespace game {

struct DataAssetError {
  std::string File;     // the data file, as it was opened
  std::string Key;      // the key path; empty when the file as a whole is at fault
  std::string Message;  // what is wrong

  // One line for the log and the start-up error screen.
  std::string Text() const;
};

struct DataFailure : std::exception {
  DataFailure(std::string key, std::string message)
      : Key(std::move(key)), Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  std::string Key;
  std::string Message;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::kNames;
};

class DataValue {
 public:
  using Json = nlohmann::json;

  DataValue(const Json& json, std::string key, std::vector<std::string>* warnings)
      : json_(&json), key_(std::move(key)), warnings_(warnings) {}

  const Json& json() const { return *json_; }
  const std::string& Key() const { return key_; }
  [[noreturn]] void Fail(std::string message) const { throw DataFailure(key_, std::move(message)); }
  void Warn(const std::string& message) const;

  // --- objects ---
  bool Has(std::string_view name) const;
  // The member `name`; fails when it is missing or this is not an object.
  DataValue Field(std::string_view name) const;
  template <class T>
  void Read(std::string_view name, T& out) const {
    if (Has(name)) ReadValue(Field(name), out);
  }
  template <class T>
  void ReadRequired(std::string_view name, T& out) const {
    ReadValue(Field(name), out);
  }
  // Each member of this object, named by a member of E, read with `read(value, key)`.
  template <NamedEnum E, class V, class F>
  void ReadDictionary(EnumDictionary<E, V>& dict, F&& read) const {
    RequireObject();
    for (auto it = json_->begin(); it != json_->end(); ++it) {
      if (it.key() == kNoteKey) continue;
      DataValue entry(it.value(), Join(it.key()), warnings_);
      auto key = EnumFromName<E>(it.key());
      if (!key)
        entry.Fail("is not a known " + std::string(EnumNames<E>::kTypeName) + NamesHint<E>());
      dict.Set(*key, read(entry, *key));
    }
  }
  // Fails unless the dictionary holds every member from `first` to `last`.
  template <NamedEnum E, class V>
  void RequireEntries(const EnumDictionary<E, V>& dict, E first, E last) const {
    for (auto i = static_cast<std::int64_t>(first); i <= static_cast<std::int64_t>(last); ++i) {
      auto key = static_cast<E>(i);
      if (!dict.Contains(key))
        throw DataFailure(Join(std::string(EnumName(key))),
                          "is missing: the game needs an entry for every " +
                              std::string(EnumNames<E>::kTypeName) + " up to " +
                              std::string(EnumName(last)));
    }
  }
  template <NamedEnum E, class V>
  void RequireEntries(const EnumDictionary<E, V>& dict) const {
    RequireEntries(dict, static_cast<E>(0), static_cast<E>(EnumCount<E>() - 1));
  }
  // Warns about members nothing has read. Call once a record is complete.
  void Finish() const;

  // --- arrays ---
  std::size_t Size() const;
  DataValue Item(std::size_t index) const;

  static constexpr std::string_view kNoteKey = "//";

 private:
  void RequireObject() const;
  void RequireArray() const;
  std::string Join(std::string_view name) const;
  template <class E>
  static std::string NamesHint() {
    std::string hint = " (one of";
    for (std::size_t i = 0; i < EnumCount<E>() && i < 8; ++i) {
      hint += i ? ", " : " ";  // appends: GCC 12 misreads `a + b` on strings as overflowing
      hint += EnumNames<E>::kNames[i];
    }
    if (EnumCount<E>() > 8) hint += ", …";
    hint += ")";
    return hint;
  }

  const Json* json_;
  std::string key_;
  std::vector<std::string>* warnings_;
  mutable std::vector<std::string> read_;
};

// Conversions of one value; each fails with the value's key path and what was expected.
void ReadValue(const DataValue& v, std::int32_t& out);
void ReadValue(const DataValue& v, float& out);
void ReadValue(const DataValue& v, bool& out);
void ReadValue(const DataValue& v, std::string& out);
// [x, y]
void ReadValue(const DataValue& v, engine::Vec2& out);
// [x, y] or [x, y, z]
void ReadValue(const DataValue& v, engine::Vec3& out);
// [min, max]
void ReadValue(const DataValue& v, PitchRange& out);

template <NamedEnum E>
void ReadValue(const DataValue& v, E& out) {
  std::string name;
  if (!v.json().is_string())
    v.Fail("must be the name of a " + std::string(EnumNames<E>::kTypeName));
  name = v.json().template get<std::string>();
  auto e = EnumFromName<E>(name);
  if (!e) v.Fail("\"" + name + "\" is not a known " + std::string(EnumNames<E>::kTypeName));
  out = *e;
}

template <class T>
void ReadValue(const DataValue& v, std::vector<T>& out) {
  std::vector<T> items(v.Size());
  for (std::size_t i = 0; i < items.size(); ++i) ReadValue(v.Item(i), items[i]);
  out = std::move(items);
}

}  // namespace game
