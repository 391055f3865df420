#include "engine/core/object.h"

#include <vector>

namespace engine {

struct ObjectTable {
  std::vector<Object::Slot> slots{
      Object::Slot{}};  // slot 0 is never used: a zero id never resolves
  std::vector<std::uint32_t> free;
  std::uint32_t nextGeneration = 1;

  static ObjectTable& Get() {
    static ObjectTable table;
    return table;
  }
  void Publish() {
    Object::slots_ = slots.data();
    Object::slotCount_ = static_cast<std::uint32_t>(slots.size());
  }
};

Object::Object() {
  auto& t = ObjectTable::Get();
  std::uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back({});
    t.Publish();
  }
  // Generations are global and never reused, so an id from a torn-down runtime never
  // resolves to an object of a later one.
  t.slots[index] = {this, t.nextGeneration++};
  id_ = {index, t.slots[index].generation};
}

Object::~Object() {
  auto& t = ObjectTable::Get();
  t.slots[id_.index] = {};
  t.free.push_back(id_.index);
}

}  // namespace engine
