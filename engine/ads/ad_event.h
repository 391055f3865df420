#pragma once
// An event of an ad (loaded, closed, rewarded, ...). Handlers are added by the game and
// called by the ad network from its frame update, never from inside the call that caused
// the event. A handler may add or remove handlers, its own included, while it runs; a handler
// added during a call first runs on the next one. Main thread only.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns an id for Remove().
  int Add(Handler handler) {
    handlers_.push_back({nextId_, std::move(handler)});
    return nextId_++;
  }
  void Remove(int id) {
    for (auto& h : handlers_)
      if (h.id == id) h.fn = nullptr;
    Compact();
  }
  void Clear() {
    for (auto& h : handlers_) h.fn = nullptr;
    Compact();
  }
  int HandlerCount() const {
    int n = 0;
    for (const auto& h : handlers_) n += h.fn ? 1 : 0;
    return n;
  }

  // For ad networks: calls every handler.
  void Invoke(Args... args) {
    ++depth_;
    const std::size_t count = handlers_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (!handlers_[i].fn) continue;
      // A copy, so that a handler removing itself does not pull the rug from under it.
      Handler fn = handlers_[i].fn;
      fn(args...);
    }
    --depth_;
    Compact();
  }

 private:
  struct Entry {
    int id;
    Handler fn;
  };
  void Compact() {
    if (depth_ == 0) std::erase_if(handlers_, [](const Entry& e) { return !e.fn; });
  }

  std::vector<Entry> handlers_;
  int nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
