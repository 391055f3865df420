/*
 * Replays a JSON list of timed steps as injected input, direct widget changes and output files.
 * Loading checks the list's shape and sorts it by time; an action's own arguments are checked when
 * its turn comes. Each Update first has Advance carry on what earlier steps began, then runs the
 * steps now due. What outlasts a step, such as lifting a finger or finishing a drag, waits in
 * actions_. The first failure sets failed_, asks the runtime to quit and ends the replay, and
 * ScriptExitCode reports it afterwards.
 */
#include "app/script_runner.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "app/gallery.h"
#include "engine/core/log.h"
#include "engine/dump/state_dump.h"
#include "engine/dump/tree_dump.h"
#include "engine/render/render_system.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace app {

namespace {

using engine::GameObject;
using engine::Vec2;
using nlohmann::json;

// The order matters when a step holds more than one of these keys, as ActionOf takes the first
// match: a step with both "key" and "text" runs as "key". A new action also needs a branch in
// ScriptRunner::Run and a place in FromJson's message.
const char* const kActions[] = {"click",  "tap",      "drag",       "key",  "text", "dropdown",
                                "slider", "joystick", "screenshot", "dump", "tree",
                                "quit"};

// Null means no known action. FromJson refuses such steps, which is why Run can put the result
// into a std::string unchecked.
const char* ActionOf(const json& step) {
  for (const char* a : kActions)
    if (step.contains(a)) return a;
  return nullptr;
}

bool ReadVec2(const json& j, Vec2& out) {
  // Exactly two numbers; whole numbers count as well. `out` is untouched on failure.
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

// Strips the markup so a script can name a label as it reads. Each character beyond ASCII becomes
// one "?", so the label "Café" is matched by "Caf?".
std::string PlainText(const std::string& markup) {
  engine::RichTextBuffer b;
  engine::ParseRichText(markup, true, b);
  std::string s;
  for (const engine::RichChar& c : b.chars) {
    char32_t cp = c.codepoint;
    if (cp < 0x80)
      s.push_back(static_cast<char>(cp));
    else
      s += "?";
  }
  return s;
}

// Depth first, active objects only, in hierarchy order.
template <class F>
bool Visit(GameObject* o, F&& f) {
  // An inactive object ends the walk for its whole subtree. True from f stops the search and is
  // passed up through all the levels.
  if (!o->ActiveInHierarchy()) return false;
  if (f(o)) return true;
  for (GameObject* c : o->Children())
    if (Visit(c, f)) return true;
  return false;
}

// The edges count as on screen. Without a UI system the 1280 x 720 reference size stands in.
bool OnScreen(Vec2 p) {
  engine::UiSystem* ui = engine::UiSystem::Current();
  Vec2 s = ui ? ui->ScreenSize() : Vec2{1280, 720};
  return p.x >= 0 && p.y >= 0 && p.x <= s.x && p.y <= s.y;
}

// Goes through the UI system to get from the element's local space to the screen; without one the
// world rectangle's centre is used as it is.
Vec2 ScreenCentre(const engine::RectTransform& rt) {
  engine::UiSystem* ui = engine::UiSystem::Current();
  engine::Rect r = rt.rect();
  return ui ? ui->LocalToScreen(rt, r.Center()) : rt.WorldRect().Center();
}

// Screenshots are PNG files whatever they are called; a name that says otherwise is refused.
bool EndsInPng(const std::string& name) {
  std::string ext = std::filesystem::path(name).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

// A disabled handler doesn't count, so the search in Target moves on to the parent.
bool HasClickHandler(GameObject* o) {
  for (const auto& c : o->Components())
    if (dynamic_cast<engine::IPointerClickHandler*>(c.get()) && c->IsActiveAndEnabled())
      return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- loading

std::unique_ptr<ScriptRunner> ScriptRunner::Load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = fmt::format("the script {} cannot be opened", path);
    return nullptr;
  }
  // The false turns exceptions off: bad JSON comes back as a discarded value, tested next.
  json script = json::parse(in, nullptr, false);
  if (script.is_discarded()) {
    if (error) *error = fmt::format("the script {} is not valid JSON", path);
    return nullptr;
  }
  std::unique_ptr<ScriptRunner> r = FromJson(script, error);
  if (!r && error) *error = fmt::format("the script {}: {}", path, *error);
  return r;
}

std::unique_ptr<ScriptRunner> ScriptRunner::FromJson(const json& script, std::string* error) {
  // Takes a bare list or an object with "steps". An object without that key stands for itself here
  // and then fails the array check.
  const json& list = script.is_object() && script.contains("steps") ? script["steps"] : script;
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return std::unique_ptr<ScriptRunner>();
  };
  if (!list.is_array()) return fail("a script is a JSON list of steps (or {\"steps\": [...]})");
  auto runner = std::unique_ptr<ScriptRunner>(new ScriptRunner());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& s = list[i];
    if (!s.is_object()) return fail(fmt::format("step {} is not an object", i + 1));
    // The type is tested before the value is read, since get<double>() throws on a non-number.
    if (!s.contains("at") || !s["at"].is_number() || s["at"].get<double>() < 0.0)
      return fail(fmt::format("step {} needs \"at\": seconds, 0 or more", i + 1));
    if (!ActionOf(s))
      return fail(fmt::format(
          "step {} has none of click, tap, drag, key, text, dropdown, slider, joystick, "
          "screenshot, dump, tree, quit",
          i + 1));
    // The index is the step's place in the file, counted from 1, so messages still point to the
    // right step after the sort.
    runner->steps_.push_back({s["at"].get<double>(), s, static_cast<int>(i + 1)});
  }
  // Stable, so steps with the same "at" run in the order they were written.
  std::stable_sort(runner->steps_.begin(), runner->steps_.end(),
                   [](const Step& a, const Step& b) { return a.at < b.at; });
  runner->actions_.reserve(8);
  return runner;
}

// ---------------------------------------------------------------- running

void ScriptRunner::Fail(const Step& step, const std::string& why) {
  // Callers return false right after this. failed_ keeps later Updates from doing anything, and
  // the quit request lets the run end in its usual way, outputs included.
  failed_ = true;
  reason_ = fmt::format("Script step {} (at {} s): {}", step.index, step.at, why);
  engine::LogError(reason_);
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->RequestQuit();
}

// Scales by the first active root overlay canvas: at a scale factor of 1.5, [100, 200] becomes
// [150, 300]. With no such canvas the point is returned unchanged.
Vec2 ScriptRunner::CanvasToScreen(Vec2 canvas) const {
  if (engine::UiSystem* ui = engine::UiSystem::Current())
    for (engine::Canvas* c : ui->Canvases())
      if (c->IsActiveAndEnabled() && c->IsRootCanvas() &&
          c->GetRenderMode() == engine::Canvas::RenderMode::ScreenSpaceOverlay)
        return canvas * c->ScaleFactor();
  return canvas;
}

// Presses now and leaves the lift to Advance. With no delay framesLeft is 1, so the finger comes
// up in the next Update. Each tap takes a new finger number, which keeps overlapping touches
// apart.
void ScriptRunner::Tap(Vec2 screen, int delayFrames) {
  engine::InputSystem* in = engine::InputSystem::Current();
  if (!in) return;
  std::int64_t finger = nextFinger_++;
  in->InjectTouch(finger, engine::TouchPhase::Began, screen);
  Action a;
  a.kind = Action::Kind::Release;
  a.framesLeft = 1 + delayFrames;
  a.finger = finger;
  a.from = screen;
  actions_.push_back(a);
}

// Finds an object by path, or a button by its visible label, and gives the screen position of its
// centre. `what` names the target for messages; for a path it is the path itself, which the "text"
// action relies on. On false, Fail has already been called.
bool ScriptRunner::Target(const Step& step, const json& target, Vec2& screen, std::string& what) {
  engine::Runtime* rt = engine::Runtime::Current();
  GameObject* found = nullptr;
  if (target.is_string()) {
    what = target.get<std::string>();
    found = rt->FindObject(what);
    // Fail returns nothing, so the comma supplies the false; the same form is used throughout.
    if (!found) return Fail(step, fmt::format("there is no object \"{}\"", what)), false;
  } else if (target.is_object() && target.contains("text") && target["text"].is_string()) {
    std::string wanted = target["text"].get<std::string>();
    what = fmt::format("the button labelled \"{}\"", wanted);
    auto search = [&](GameObject* o) {
      auto* t = o->GetComponent<engine::Text>();
      if (!t || !t->IsActiveAndEnabled() || PlainText(t->GetText()) != wanted) return false;
      // The label is often a child of the button, so climb to the nearest ancestor that takes
      // clicks and has its centre on screen. Two buttons with the same label are told apart by
      // this test when one is scrolled out of view.
      for (GameObject* up = o; up; up = up->Parent())
        if (HasClickHandler(up)) {
          auto* r = up->GetComponent<engine::RectTransform>();
          if (r && OnScreen(ScreenCentre(*r))) {
            found = up;
            return true;
          }
        }
      return false;
    };
    // The active scene goes first; the persistent one is searched only when nothing was found
    // there.
    for (GameObject* root : rt->ActiveScene().Roots())
      if (Visit(root, search)) break;
    if (!found)
      for (GameObject* root : rt->PersistentScene().Roots())
        if (Visit(root, search)) break;
    if (!found)
      return Fail(step, fmt::format("no button on screen is labelled \"{}\"", wanted)), false;
  } else {
    return Fail(step, "a target is an object path or {\"text\": label}"), false;
  }
  // Matters for paths; the label search has already skipped inactive objects.
  if (!found->ActiveInHierarchy())
    return Fail(step, fmt::format("\"{}\" is not active", what)), false;
  auto* r = found->GetComponent<engine::RectTransform>();
  if (!r) return Fail(step, fmt::format("\"{}\" is not a UI element", what)), false;
  screen = ScreenCentre(*r);
  if (engine::UiSystem* ui = engine::UiSystem::Current()) {
    // Like a finger, the tap goes to whatever is on top there; say so when that is not the target.
    GameObject* hit = ui->Raycast(screen);
    // A hit on a child or a parent of the target is fine, such as the text inside a button.
    // Anything else is just a warning, and the tap still goes ahead.
    if (hit != found && !(hit && (hit->IsChildOf(found) || found->IsChildOf(hit))))
      engine::LogWarning(fmt::format("Script step {}: the tap on \"{}\" lands on \"{}\"",
                                     step.index, what, hit ? hit->Path() : std::string("nothing")));
  }
  if (!OnScreen(screen))
    return Fail(step, fmt::format("\"{}\" is off screen (its centre is at {:.0f}, {:.0f})", what,
                                  screen.x, screen.y)),
           false;
  return true;
}

// Starts one step. It returns false only after Fail, and true means the step was begun: a drag or
// a tap is finished later by Advance.
bool ScriptRunner::Run(const Step& step) {
  const json& s = step.target;
  std::string action = ActionOf(s);
  engine::Runtime* rt = engine::Runtime::Current();
  engine::InputSystem* in = engine::InputSystem::Current();
  // The other actions set widgets, write files or quit, so they work without an input system.
  bool needsInput = action == "click" || action == "tap" || action == "drag" || action == "key" ||
                    action == "text" || action == "joystick";
  if (needsInput && !in) return Fail(step, "this run has no input system"), false;

  if (action == "click") {
    Vec2 at;
    std::string what;
    if (!Target(step, s["click"], at, what)) return false;
    Tap(at);
  } else if (action == "tap") {
    Vec2 p;
    if (!ReadVec2(s["tap"], p)) return Fail(step, "\"tap\" takes [x, y] in canvas units"), false;
    Tap(CanvasToScreen(p));
  } else if (action == "drag") {
    const json& d = s["drag"];
    Vec2 from, to;
    // A missing "from" or "to" becomes a JSON null, which ReadVec2 refuses, so both mistakes get
    // the same message.
    if (!d.is_object() || !ReadVec2(d.value("from", json()), from) ||
        !ReadVec2(d.value("to", json()), to))
      return Fail(step, "\"drag\" takes {\"from\": [x, y], \"to\": [x, y], \"seconds\": s}"), false;
    Action a;
    a.kind = Action::Kind::Drag;
    a.from = CanvasToScreen(from);
    a.to = CanvasToScreen(to);
    a.start = engine::Time::UnscaledTime();
    // A quarter of a second by default. A negative length counts as 0, and the drag then ends in
    // the next Update.
    a.end = a.start + std::max(0.0, d.value("seconds", 0.25));
    a.finger = nextFinger_++;
    in->InjectTouch(a.finger, engine::TouchPhase::Began, a.from);
    actions_.push_back(a);
  } else if (action == "key") {
    if (!s["key"].is_string())
      return Fail(step, "\"key\" takes a key name such as \"Escape\""), false;
    engine::KeyCode key = engine::KeyFromName(s["key"].get<std::string>());
    if (key == engine::KeyCode::None)
      return Fail(step, fmt::format("there is no key \"{}\"", s["key"].get<std::string>())), false;
    // With "down" given, no release is queued: the key stays as set until another step changes it.
    // Without it the key is pressed now and lifted in the next Update.
    if (s.contains("down")) {
      in->InjectKey(key, s.value("down", true));
    } else {
      in->InjectKey(key, true);
      Action a;
      a.kind = Action::Kind::KeyUp;
      a.framesLeft = 1;
      a.key = key;
      actions_.push_back(a);
    }
  } else if (action == "text") {
    if (!s["text"].is_string()) return Fail(step, "\"text\" takes a string"), false;
    Action a;
    a.kind = Action::Kind::TypeThen;
    a.text = s["text"].get<std::string>();
    a.submit = s.value("submit", true);
    if (s.contains("into")) {
      Vec2 at;
      std::string what;
      // Besides the position this fills `what`, by which the field is looked up again, so "into"
      // should be an object path and not a label.
      if (!Target(step, s["into"], at, what)) return false;
      GameObject* o = rt->FindObject(what);
      if (!o || !o->GetComponent<engine::InputField>())
        return Fail(step, fmt::format("\"{}\" is not an input field", what)), false;
      a.path = what;
      Tap(at);
      // The press is in this Update and the lift in the next, where this count falls to 2; the
      // text follows two Updates after the lift.
      a.framesLeft = 3;  // typed once the tap has landed (pressed, lifted, clicked)
    }
    actions_.push_back(a);
  } else if (action == "dropdown") {
    GameObject* o =
        s["dropdown"].is_string() ? rt->FindObject(s["dropdown"].get<std::string>()) : nullptr;
    auto* d = o ? o->GetComponent<engine::Dropdown>() : nullptr;
    if (!d)
      return Fail(step, fmt::format("there is no dropdown \"{}\"", s["dropdown"].dump())), false;
    // A missing "index" reads as -1 and fails the range check.
    int index = s.value("index", -1);
    if (index < 0 || index >= static_cast<int>(d->Options().size()))
      return Fail(step, fmt::format("the dropdown has no option {}", index)), false;
    d->SetValue(index);
  } else if (action == "slider") {
    GameObject* o =
        s["slider"].is_string() ? rt->FindObject(s["slider"].get<std::string>()) : nullptr;
    auto* sl = o ? o->GetComponent<engine::Slider>() : nullptr;
    if (!sl) return Fail(step, fmt::format("there is no slider \"{}\"", s["slider"].dump())), false;
    if (!s.contains("value") || !s["value"].is_number())
      return Fail(step, "\"slider\" needs \"value\""), false;
    sl->SetValue(s["value"].get<float>());
  } else if (action == "joystick") {
    Vec2 v;
    if (!ReadVec2(s["joystick"], v))
      return Fail(step, "\"joystick\" takes [x, y], each -1 .. 1"), false;
    // Limits the length, not each axis: [1, 1] becomes about [0.71, 0.71], while [0.5, 0] stays as
    // it is.
    v = Vec2::ClampMagnitude(v, 1.f);
    in->InjectAxis(engine::ControllerAxis::LeftX, v.x);
    in->InjectAxis(engine::ControllerAxis::LeftY, v.y);
    Action a;
    a.kind = Action::Kind::Stick;
    // Without "seconds" the end is now, so the stick goes back to the centre in the next Update.
    a.end = engine::Time::UnscaledTime() + std::max(0.0, s.value("seconds", 0.0));
    actions_.push_back(a);
  } else if (action == "screenshot") {
    if (!s["screenshot"].is_string() || !EndsInPng(s["screenshot"].get<std::string>()))
      return Fail(step, "\"screenshot\" takes a file name ending in .png"), false;
    engine::RenderSystem* render = engine::RenderSystem::Current();
    if (!render || !render->Ok())
      return Fail(step, "this run has no renderer to take a screenshot with"), false;
    render->RequestScreenshot(s["screenshot"].get<std::string>());
  } else if (action == "dump") {
    if (!s["dump"].is_string() || s["dump"].get<std::string>().empty())
      return Fail(step, "\"dump\" takes a file name"), false;
    // Written during this call, so it holds the state at this very step.
    if (!engine::StateDump::WriteFile(s["dump"].get<std::string>()))
      return Fail(step, fmt::format("the state could not be written to {}",
                                    s["dump"].get<std::string>())),
             false;
  } else if (action == "tree") {
    if (!s["tree"].is_string() || s["tree"].get<std::string>().empty())
      return Fail(step, "\"tree\" takes a file name"), false;
    if (!engine::TreeDump::WriteFile(*rt, s["tree"].get<std::string>()))
      return Fail(step, fmt::format("the scene tree could not be written to {}",
                                    s["tree"].get<std::string>())),
             false;
  } else if (action == "quit") {
    // Only a request: steps due in the same Update still run after it.
    rt->RequestQuit();
  }
  return true;
}

// Moves the waiting actions on by one Update. It runs before new steps are started, so an action
// queued in this Update is first counted in the next.
void ScriptRunner::Advance() {
  engine::InputSystem* in = engine::InputSystem::Current();
  double now = engine::Time::UnscaledTime();
  // The index moves on only when an entry stays. Erasing brings the next entry to the same index,
  // and `continue` looks at the same entry again.
  for (std::size_t i = 0; i < actions_.size();) {
    Action& a = actions_[i];
    bool done = false;
    switch (a.kind) {
      case Action::Kind::Release:
        if (--a.framesLeft <= 0) {
          if (in) in->InjectTouch(a.finger, engine::TouchPhase::Ended, a.from);
          done = true;
        }
        break;
      case Action::Kind::Drag: {
        double span = a.end - a.start;
        // The share of the drag done so far: from 2.0 to 2.25 s, a time of 2.1 gives 0.4. A span
        // of zero would divide by zero, so it counts as finished.
        float t = span > 0.0 ? static_cast<float>(std::min(1.0, (now - a.start) / span)) : 1.f;
        Vec2 p = a.from + (a.to - a.from) * t;
        if (in)
          in->InjectTouch(a.finger,
                          t >= 1.f ? engine::TouchPhase::Ended : engine::TouchPhase::Moved, p);
        done = t >= 1.f;
        break;
      }
      case Action::Kind::Stick:
        if (now >= a.end) {
          if (in) {
            in->InjectAxis(engine::ControllerAxis::LeftX, 0.f);
            in->InjectAxis(engine::ControllerAxis::LeftY, 0.f);
          }
          done = true;
        }
        break;
      case Action::Kind::KeyUp:
        if (--a.framesLeft <= 0) {
          if (in) in->InjectKey(a.key, false);
          done = true;
        }
        break;
      case Action::Kind::TypeThen:
        if (--a.framesLeft <= 0) {
          if (!a.path.empty()) {
            GameObject* o = engine::Runtime::Current()->FindObject(a.path);
            auto* f = o ? o->GetComponent<engine::InputField>() : nullptr;
            // Text typed without focus would miss the field, so this ends the replay. It sets the
            // failure by hand because Fail wants a Step, which an action doesn't carry.
            if (!f || !f->IsFocused()) {
              failed_ = true;
              reason_ = fmt::format(
                  "Script: the tap on \"{}\" did not focus it (something covers it?)", a.path);
              engine::LogError(reason_);
              engine::Runtime::Current()->RequestQuit();
              // Clearing the list leaves `a` and `i` pointing at nothing, so the function has to
              // return at once.
              actions_.clear();
              return;
            }
          }
          if (in) in->InjectText(a.text);
          if (a.submit) {
            a.kind = Action::Kind::Submit;
            a.framesLeft = 1;
            continue;  // the same entry now waits to press Return
          }
          done = true;
        }
        break;
      case Action::Kind::Submit:
        if (--a.framesLeft <= 0) {
          if (in) in->InjectKey(engine::KeyCode::Return, true);
          a.kind = Action::Kind::KeyUp;
          a.key = engine::KeyCode::Return;
          a.framesLeft = 1;
          continue;
        }
        break;
    }
    if (done)
      actions_.erase(actions_.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

void ScriptRunner::Update() {
  if (failed_) return;
  Advance();
  // Advance can fail by itself, when a field didn't get the focus; no further step may start then.
  if (failed_) return;
  double now = engine::Time::UnscaledTime();
  // Runs every step that has come due, so a long frame skips none. The small margin lets a step at
  // 0.3 s run when summed frame times fall a hair short of it.
  while (next_ < steps_.size() && steps_[next_].at <= now + 1e-9) {
    if (!Run(steps_[next_])) return;
    ++next_;
  }
}

// ---------------------------------------------------------------- installing

bool InstallUi(engine::Runtime& runtime, const engine::LaunchOptions& options) {
  // Added only if there is none yet, so the runtime doesn't end up with two.
  if (!runtime.GetSystem<engine::UiSystem>())
    runtime.AddSystem(std::make_unique<engine::UiSystem>());
  if (options.gallery) RegisterGalleryScene(runtime);
  if (!options.script.empty()) {
    std::string error;
    // Loaded before the frame loop, so a script that can't be read stops the start instead of
    // failing midway.
    std::unique_ptr<ScriptRunner> runner = ScriptRunner::Load(options.script, &error);
    if (!runner) {
      engine::LogError("stoker: " + error + ".");
      return false;
    }
    // The runtime owns the runner from here on; ScriptExitCode finds it again by its type.
    runtime.AddSystem(std::move(runner));
  }
  return true;
}

int ScriptExitCode(engine::Runtime& runtime) {
  ScriptRunner* r = runtime.GetSystem<ScriptRunner>();
  // The 3 equals exit_code::kBadData. A run without a script gives 0, which changes nothing when
  // app::Run takes the larger of the two codes.
  return r && r->Failed() ? 3 : 0;
}

}  // namespace app
