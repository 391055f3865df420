#pragma once
// `stoker --script FILE`: replays timed input from a JSON list of steps, each at a time in
// seconds of the run's clock (real time since start; the headless clock is exact):
//   {"at": 1.5, "click": "Canvas/Main Menu/Play Button"}      by object path
//   {"at": 2,   "click": {"text": "PLAY"}}                     by a button's label
//   {"at": 3,   "tap": [640, 360]}                             canvas units, origin bottom-left
//   {"at": 4,   "drag": {"from": [x, y], "to": [x, y], "seconds": 0.3}}
//   {"at": 5,   "key": "Escape"}            pressed and let go; "down": true / false holds
//   {"at": 6,   "text": "1990", "into": "Canvas/.../Year"}    typed, then Return
//   {"at": 7,   "dropdown": "Canvas/.../Month", "index": 3}
//   {"at": 8,   "slider": "Canvas/.../Volume", "value": 0.5}
//   {"at": 9,   "joystick": [1, 0], "seconds": 2}              the left stick, held
//   {"at": 10,  "screenshot": "shot.png"}, {"dump": "state.json"}, {"tree": "tree.json"},
//   {"quit": true}
// (README.md lists every action and key name for players.)
// Clicks and taps go through the real input path: a touch at the target's centre on one
// frame, lifted on the next. A step naming something that is not there (or not shown)
// fails the run: the reason is logged as an error and the process exits non-zero.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/launch_options.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace app {

class ScriptRunner : public engine::System {
 public:
  // Null with the reason in `error` when the file cannot be read or a step is malformed.
  static std::unique_ptr<ScriptRunner> Load(const std::string& path, std::string* error);
  static std::unique_ptr<ScriptRunner> FromJson(const nlohmann::json& script, std::string* error);

  bool Failed() const { return failed_; }
  const std::string& FailureReason() const { return reason_; }
  bool Finished() const { return next_ >= steps_.size() && actions_.empty(); }
  std::size_t StepsRun() const { return next_; }

  void Update() override;

 private:
  struct Step {
    double at = 0.0;
    nlohmann::json target;
    int index = 0;
  };
  // A step that spans frames (a click's release, a drag, a held stick).
  struct Action {
    enum class Kind { Release, Drag, Stick, KeyUp, TypeThen, Submit };
    Kind kind = Kind::Release;
    int framesLeft = 0;
    double start = 0.0, end = 0.0;
    engine::Vec2 from, to;
    std::int64_t finger = 0;
    engine::KeyCode key = engine::KeyCode::None;
    std::string text;
    bool submit = true;
    std::string path;
  };

  bool Run(const Step& step);
  void Advance();
  void Fail(const Step& step, const std::string& why);
  bool Target(const Step& step, const nlohmann::json& target, engine::Vec2& screen,
              std::string& what);
  void Tap(engine::Vec2 screen, int delayFrames = 0);
  engine::Vec2 CanvasToScreen(engine::Vec2 canvas) const;

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::vector<Action> actions_;
  std::int64_t nextFinger_ = 40;
  bool failed_ = false;
  std::string reason_;
};

// Adds the UI system to a runtime and, as the options ask, the gallery scene and the script
// runner. False (the reason logged) when the script cannot be loaded.
bool InstallUi(engine::Runtime& runtime, const engine::LaunchOptions& options);
// Non-zero when a script step failed.
int ScriptExitCode(engine::Runtime& runtime);

}  // namespace app
