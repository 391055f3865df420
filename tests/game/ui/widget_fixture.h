#pragma once
// A headless runtime with tweens and a 1280 x 720 canvas at scale 1 (canvas units are
// screen pixels), stepped by a fixed 1/60 s clock.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/time/time.h"
#include "engine/tween/tween_system.h"
#include "tests/engine/ui/ui_test_util.h"

namespace game::test {

struct WidgetFixture : engine::test::UiFixture {
  WidgetFixture() { runtime.AddSystem(std::make_unique<engine::TweenSystem>()); }

  // Whole frames covering at least `seconds`, plus one for the landing.
  void RunFor(double seconds) { runtime.RunFrames(static_cast<int>(seconds * 60.0) + 2); }
};

// Collects the log lines written while it lives.
class LogLines {
 public:
  LogLines() {
    id_ = engine::AddLogListener(
        [this](const engine::LogEntry& e) { lines.emplace_back(e.message); });
  }
  ~LogLines() { engine::RemoveLogListener(id_); }
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : lines) n += l == line ? 1 : 0;
    return n;
  }
  std::vector<std::string> lines;

 private:
  int id_ = 0;
};

}  // namespace game::test
