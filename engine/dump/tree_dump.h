#pragma once
// The scene-tree dump (the app's --dump-tree FILE): every object with its name, active flags,
// layer, position and components, children in sibling order. A facility adds its own
// component fields by registering a writer for a component type; writers for a base type
// run for every derived type too (the UI registers one for its rects: position and size).
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"

namespace engine {

class Runtime;
class GameObject;

class TreeDump {
 public:
  using Writer = std::function<void(const Component&, nlohmann::json&)>;

  template <class T>
  static void RegisterFields(std::string id, std::function<void(const T&, nlohmann::json&)> fn) {
    RegisterWriter(std::move(id), [fn = std::move(fn)](const Component& c, nlohmann::json& out) {
      if (auto* t = dynamic_cast<const T*>(&c)) fn(*t, out);
    });
  }
  // Writers are kept by id: registering an id again replaces its writer.
  static void RegisterWriter(std::string id, Writer writer);

  static nlohmann::json DumpObject(const GameObject& object);
  // {"scene": name, "roots": [...], "persistent": [...]}.
  static nlohmann::json DumpScene(Runtime& runtime);
  static bool WriteFile(Runtime& runtime, const std::filesystem::path& path);
};

}  // namespace engine
