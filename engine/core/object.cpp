#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 0;
};

struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so a zero id never resolves
  std::vector<std::uint32_t> free;
  std::uint32_t nextGeneration = 1;
};

Table& GetTable() {
  static Table table;
  return table;
}

}  // namespace

Object::Object() {
  auto& t = GetTable();
  std::uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  // Generations are global and never reused, so an id from a torn-down runtime never
  // resolves to an object of a later one.
  t.slots[index] = {this, t.nextGeneration++};
  id_ = {index, t.slots[index].generation};
}

Object::~Object() {
  auto& t = GetTable();
  t.slots[id_.index] = {};
  t.free.push_back(id_.index);
}

Object* Object::Resolve(ObjectId id) {
  if (id.generation == 0) return nullptr;
  auto& t = GetTable();
  if (id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace engine
