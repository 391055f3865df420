#pragma once
// Holds the background writer at its first write until Release(), and counts the writes per
// file, so a test can queue work behind a write in progress without any timing.
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/platform/background_writer.h"

namespace test {

class WriterHold {
 public:
  WriterHold() {
    engine::BackgroundWriter::SetWriteHookForTesting([this](std::string_view path) {
      std::unique_lock lock(mutex_);
      ++writes_[std::string(path)];
      held_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
    });
  }
  ~WriterHold() {
    Release();
    engine::BackgroundWriter::SetWriteHookForTesting({});
  }
  WriterHold(const WriterHold&) = delete;
  WriterHold& operator=(const WriterHold&) = delete;

  // Returns once the writer has begun a write and stands in the hook.
  void WaitUntilHeld() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return held_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  int WritesTo(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = writes_.find(path);
    return it == writes_.end() ? 0 : it->second;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, int> writes_;
  bool held_ = false;
  bool released_ = false;
};

}  // namespace test
