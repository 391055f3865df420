/*
 * Keeps the latest lines in a ring of reused strings and draws them as one label that it builds
 * when it wakes. The four level methods differ only in the colour they hand to Add, which fills a
 * slot and calls Show. Show joins the ring through Line and hides or reveals the label. A tap ends
 * in ClearScreen, which goes out through Show as well.
 */
#include "game/debug/debug_screen.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace game {

// At least one slot keeps the remainders in Line and Add from dividing by zero, and the ring gets
// exactly that many strings.
DebugScreen::DebugScreen(Def def) : _def(std::move(def)) {
  _def.maxMessages = std::max(_def.maxMessages, 1);
  _textArray.resize(static_cast<std::size_t>(_def.maxMessages));
}

void DebugScreen::Awake() {
  if (!Enabled()) return;
  DebugController* controller = DebugController::Instance();
  // A second overlay's copy is on its way out; it places nothing.
  if (!controller || controller->gameObject() != gameObject()) return;
  _debugController = controller;
  for (std::string& line : _textArray) line.reserve(160);
  _joined.reserve(160 * _textArray.size());
  _shown.reserve(_joined.capacity());

  engine::GameObject* o = engine::CreateObject("Debug Screen", gameObject());
  auto* rect = o->AddComponent<engine::RectTransform>();
  auto* label = o->AddComponent<engine::Label>();
  label->SetWordWrap(false);
  label->SetVerticalOverflow(engine::Text::VerticalOverflow::Overflow);
  label->SetFontSize(_def.fontSize);
  label->SetBold(true);
  auto* button = o->AddComponent<engine::Button>();
  engine::Ref<DebugScreen> self(this);
  button->onClick.AddListener([self] {
    if (DebugScreen* screen = self.Get()) screen->ClearScreen();
  });
  _uiRect = rect;
  _text = label;
  _button = button;

  // Nothing to show yet: the log appears with its first line.
  o->SetActive(false);
  controller->SetAnchorPosition(_def.anchor, rect, label);
  // At the bottom the log sits above the frame-rate panel, at the top below it.
  if (IsBottomAnchor(_def.anchor))
    o->SetAsFirstSibling();
  else
    o->SetAsLastSibling();
  _previousAnchor = _def.anchor;
}

// The view points into the ring, so it holds only until its slot is rewritten. With four slots and
// _first at 2, index 3 is slot 5 % 4 = 1.
std::string_view DebugScreen::Line(int index) const {
  if (index < 0 || index >= _count) return {};
  return _textArray[static_cast<std::size_t>((_first + index) % _def.maxMessages)];
}

void DebugScreen::Log(std::string_view message) {
  Add(_def.normalColor, message);
}
void DebugScreen::LogWarning(std::string_view message) {
  Add(_def.warningColor, message);
}
void DebugScreen::LogError(std::string_view message) {
  Add(_def.errorColor, message);
}
void DebugScreen::LogException(std::string_view message) {
  Add(_def.exceptionColor, message);
}

// With four slots full and _first at 0, a fifth line goes into slot 0 and _first moves to 1, so
// slot 1 is now the oldest.
void DebugScreen::Add(const std::string& color, std::string_view message) {
  if (!Enabled()) return;
  const int max = _def.maxMessages;
  int slot;
  if (_count == max) {
    slot = _first;  // the oldest line's buffer takes the new one
    _first = (_first + 1) % max;
  } else {
    slot = (_first + _count) % max;
    ++_count;
  }
  std::string& line = _textArray[static_cast<std::size_t>(slot)];
  line.clear();
  line += color;
  line += message;
  line += "</color>\n";
  Show();
}

void DebugScreen::ClearScreen() {
  if (!Enabled()) return;
  _first = _count = 0;
  Show();
}

void DebugScreen::Show() {
  _joined.clear();
  for (int i = 0; i < _count; ++i) _joined += Line(i);
  engine::Label* label = _text.Get();
  if (!label) return;
  label->SetText(WithoutLastBreak(_joined, _shown));
  bool shown = _count > 0;
  // RefreshPanels is called only when the log appears or vanishes, not for every line.
  if (label->gameObject()->ActiveSelf() != shown) {
    label->gameObject()->SetActive(shown);
    if (DebugController* controller = _debugController.Get()) controller->RefreshPanels();
  }
}

}  // namespace game
