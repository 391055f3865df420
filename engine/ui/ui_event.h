#pragma once
// A list of listeners a widget calls when something happens to it (onClick,
// onValueChanged, …). Listeners may add or remove listeners while being called; the ones
// added then run from the next call on.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener fn) {
    listeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
  }
  void RemoveListener(int id) {
    for (auto& l : listeners_)
      if (l.id == id) l.fn = nullptr;
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.fn = nullptr;
  }
  int ListenerCount() const {
    int n = 0;
    for (auto& l : listeners_) n += l.fn ? 1 : 0;
    return n;
  }
  void Invoke(Args... args) {
    ++depth_;
    std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
      // Copy: the listener may remove itself (or clear the list) while it runs.
      if (listeners_[i].fn) {
        Listener fn = listeners_[i].fn;
        fn(args...);
      }
    }
    if (--depth_ == 0) Compact();
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  void Compact() {
    std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
  }
  std::vector<Entry> listeners_;
  int nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
