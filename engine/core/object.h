#pragma once
// Identity for everything that lives in the scene (objects and components). Each gets a
// slot with a generation counter, so a stale Ref is detected instead of dereferenced —
// tweens, routines and pools hold their targets this way.
#include <cstdint>

namespace engine {

struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 = never valid
  constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return id_; }
  // Inline: every Ref::Get comes here, many times a frame.
  static Object* Resolve(ObjectId id) {
    if (id.generation == 0 || id.index >= slotCount_) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }

 private:
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
  };
  // The table's storage, kept beside it for Resolve (constant-initialised, so it is valid
  // before any object is made).
  static inline const Slot* slots_ = nullptr;
  static inline std::uint32_t slotCount_ = 0;
  friend struct ObjectTable;

  ObjectId id_;
};

// A weak, generation-checked reference. Get() is null once the target is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target) : id_(target ? target->Id() : ObjectId{}) {}  // NOLINT: implicit on purpose
  T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  ObjectId Id() const { return id_; }
  void Reset() { id_ = {}; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }

 private:
  ObjectId id_;
};

}  // namespace engine
