#pragma once
// A designer dictionary keyed by one of the game's enumerations: at most one record per
// member, iterated in member order. Readers index it directly (`dict[key]`); the asset
// loader has already refused a file that lacks an entry the game indexes, so a miss is a
// programming error. It yields a default record instead of crashing, and never inserts.
#include <cstddef>
#include <map>

namespace game {

template <class K, class V>
class EnumDictionary {
 public:
  using Map = std::map<K, V>;
  using const_iterator = typename Map::const_iterator;
  using iterator = typename Map::iterator;

  bool Contains(K key) const { return entries_.count(key) > 0; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  const V* Find(K key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
  }
  V* Find(K key) {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
  }

  const V& operator[](K key) const {
    const V* v = Find(key);
    return v ? *v : Fallback();
  }
  // Writable access for the live fields of a record (a mission's CurrentCounter). A miss
  // hands out a scratch record that is reset on every miss, so it can never leak a value.
  V& operator[](K key) {
    if (V* v = Find(key)) return *v;
    scratch_ = V{};
    return scratch_;
  }

  void Set(K key, V value) { entries_[key] = std::move(value); }
  void Clear() { entries_.clear(); }

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }

 private:
  static const V& Fallback() {
    static const V empty{};
    return empty;
  }

  Map entries_;
  V scratch_{};
};

}  // namespace game
