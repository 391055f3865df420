#pragma once
// The on-screen log of the developer overlay: the last few lines, oldest first, each in its
// level's colour ("<#E35BF9FF>message</color>\n" for an exception). A fifth line pushes out
// the oldest (with the default four); a tap on the log clears it. The log stays out of view
// while it is empty. Only exceptions are sent here by the rest of the game (DebugException).
// Lines are written into reused buffers, so logging allocates nothing once warm. Needs the
// DebugController on its own object. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/debug/debug_controller.h"

namespace game {

struct DebugScreenDef {
  DebugController::AnchorType anchor = DebugController::AnchorType::TopLeft;
  int maxMessages = 4;  // at least one line is kept
  // Canvas units of the 1280 x 720 reference canvas.
  float fontSize = 16.f;
  std::string normalColor = "<#FFFFFFFF>";
  std::string warningColor = "<#ECE058FF>";
  std::string errorColor = "<#F95B5BFF>";
  std::string exceptionColor = "<#E35BF9FF>";
};

class DebugScreen : public engine::Component {
 public:
  using AnchorType = DebugController::AnchorType;

  using Def = DebugScreenDef;
  explicit DebugScreen(Def def = {});

  // Each does nothing while the component is disabled.
  void Log(std::string_view message);
  void LogWarning(std::string_view message);
  void LogError(std::string_view message);
  void LogException(std::string_view message);
  void ClearScreen();

  int LineCount() const { return _count; }
  // Oldest first, with its colour tag and line break.
  std::string_view Line(int index) const;
  // What the label shows: the lines joined, oldest first.
  const std::string& Text() const { return _joined; }
  engine::Label* Label() const { return _text.Get(); }
  engine::RectTransform* Rect() const { return _uiRect.Get(); }

  void Awake() override;

 private:
  void Add(const std::string& color, std::string_view message);
  void Show();

  Def _def;
  AnchorType _previousAnchor = AnchorType::TopLeft;
  engine::Ref<engine::RectTransform> _uiRect;
  engine::Ref<engine::Button> _button;
  engine::Ref<engine::Label> _text;
  // A ring of `maxMessages` lines: `_first` is the oldest of `_count`.
  std::vector<std::string> _textArray;
  int _first = 0;
  int _count = 0;
  std::string _joined;
  std::string _shown;  // the joined lines without the last line break
  engine::Ref<DebugController> _debugController;
};

}  // namespace game
