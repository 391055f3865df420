/*
 * Walks the object tree depth first and turns it into JSON, starting at the roots of the active
 * and the persistent scene. The basic fields of objects and components are written here;
 * registered writers then add their own to each component's JSON. Objects and components waiting
 * to be destroyed are left out, an object together with its whole subtree.
 */
#include "engine/dump/tree_dump.h"

#include <fstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {

struct Entry {
  std::string id;
  TreeDump::Writer writer;
};

std::vector<Entry>& Writers() {
  static std::vector<Entry> list;
  return list;
}

}  // namespace

void TreeDump::RegisterWriter(std::string id, Writer writer) {
  for (Entry& e : Writers())
    if (e.id == id) {
      // The entry keeps its place in the list, so its turn among the writers does not change.
      e.writer = std::move(writer);
      return;
    }
  Writers().push_back({std::move(id), std::move(writer)});
}

nlohmann::json TreeDump::DumpObject(const GameObject& o) {
  nlohmann::json j;
  j["name"] = o.Name();
  j["active"] = o.ActiveSelf();
  j["activeInHierarchy"] = o.ActiveInHierarchy();
  // Layer, rotation and scale are written only when they differ from 0, 0 and 1; a missing field
  // means that default.
  if (o.Layer() != 0) j["layer"] = o.Layer();
  const Transform& t = o.transform();
  Vec3 p = t.LocalPosition();
  j["localPosition"] = {p.x, p.y, p.z};
  if (t.LocalRotation() != 0.f) j["localRotation"] = t.LocalRotation();
  Vec3 s = t.LocalScale();
  if (s.x != 1.f || s.y != 1.f || s.z != 1.f) j["localScale"] = {s.x, s.y, s.z};
  nlohmann::json comps = nlohmann::json::array();
  for (const auto& c : o.Components()) {
    if (c->IsDestroyPending()) continue;
    nlohmann::json cj;
    cj["type"] = c->TypeName();
    cj["enabled"] = c->Enabled();
    for (const Entry& e : Writers()) {
      try {
        // The writers share one JSON object, so a later one can overwrite an earlier one's field.
        // What a writer stored before it threw stays, and the remaining writers still run.
        e.writer(*c, cj);
      } catch (const std::exception& ex) {
        cj["dumpError"] = ex.what();
      }
    }
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  nlohmann::json kids = nlohmann::json::array();
  for (const GameObject* k : o.Children())
    if (!k->IsDestroyPending()) kids.push_back(DumpObject(*k));
  j["children"] = std::move(kids);
  return j;
}

nlohmann::json TreeDump::DumpScene(Runtime& runtime) {
  nlohmann::json j;
  j["scene"] = runtime.ActiveScene().Name();
  auto roots = [](Scene& s) {
    nlohmann::json a = nlohmann::json::array();
    for (const GameObject* r : s.Roots())
      if (!r->IsDestroyPending()) a.push_back(TreeDump::DumpObject(*r));
    return a;
  };
  j["roots"] = roots(runtime.ActiveScene());
  j["persistent"] = roots(runtime.PersistentScene());
  return j;
}

bool TreeDump::WriteFile(Runtime& runtime, const std::filesystem::path& path) {
  std::ofstream f(path);
  if (!f) {
    LogError("Tree dump " + path.string() + " could not be opened for writing.");
    return false;
  }
  f << DumpScene(runtime).dump(2) << "\n";
  return static_cast<bool>(f);
}

}  // namespace engine
