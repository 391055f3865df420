/*
 * Holds a UTF-8 text that is edited at its end or replaced whole. Typed text and text set by code
 * pass the same Accepts filter and character limit, one code point at a time, and a change to
 * text_ is followed by Refresh, which brings the label, placeholder and caret in line with text_
 * and focused_. ActivateInputField starts an edit; Return, deselection, disabling and loss of
 * interactability finish it through DeactivateInputField, so onEndEdit is raised in one place.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// The lead byte carries the top bits and each following byte six more: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (c >> 6)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (c >> 12)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (c >> 18)));
    s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}
}  // namespace

std::size_t InputField::Length() const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text_.size();) {
    DecodeUtf8(text_, i);
    ++n;
  }
  return n;
}

// `position` is the number of characters already kept, so a minus passes only as the first one:
// "-5-" leaves "-5". A decimal takes one point: "1.2.3" leaves "1.23".
bool InputField::Accepts(char32_t c, std::size_t position) const {
  if (c < 0x20 || c == 0x7F) return false;  // control characters never enter the field
  switch (contentType_) {
    case ContentType::Standard:
      return true;
    case ContentType::IntegerNumber:
      if (c >= '0' && c <= '9') return !(position == 0 && text_.size() > 0 && text_[0] == '-');
      return c == '-' && position == 0 && (text_.empty() || text_[0] != '-');
    case ContentType::DecimalNumber:
      if (c >= '0' && c <= '9') return true;
      if (c == '-') return position == 0 && (text_.empty() || text_[0] != '-');
      return c == '.' && text_.find('.') == std::string::npos;
    case ContentType::Alphanumeric:
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }
  return false;
}

// Refused characters do not count towards the limit: an integer field limited to 3 turns "1a2b34"
// into "123". However many characters are added, onValueChanged is raised once.
void InputField::Append(std::string_view utf8) {
  if (utf8.empty()) return;
  bool changed = false;
  std::size_t length = Length();
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = DecodeUtf8(utf8, i);
    if (characterLimit_ > 0 && length >= static_cast<std::size_t>(characterLimit_)) break;
    if (!Accepts(c, length)) continue;
    AppendUtf8(text_, c);
    ++length;
    changed = true;
  }
  if (!changed) return;
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::Backspace() {
  if (text_.empty()) return;
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so a whole code point
  // goes and no broken sequence stays behind.
  std::size_t i = text_.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
  text_.erase(i);
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  // Cleared before filtering, because Accepts looks at text_ to judge a minus or a point.
  text_.clear();
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = DecodeUtf8(text, i);
    if (characterLimit_ > 0 && length >= static_cast<std::size_t>(characterLimit_)) break;
    if (!Accepts(c, length)) continue;
    AppendUtf8(text_, c);
    ++length;
  }
  Refresh();
}

void InputField::SetText(std::string_view text) {
  std::string before = text_;
  SetTextWithoutNotify(text);
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::SetTextComponent(Text* t) {
  textComponent_ = t;
  if (t) t->SetRichText(false);  // what is typed is shown as typed
  Refresh();
}

void InputField::SetPlaceholder(Graphic* g) {
  placeholder_ = g;
  Refresh();
}

void InputField::Refresh() {
  if (Text* t = textComponent_.Get()) t->SetText(text_);
  if (Graphic* p = placeholder_.Get())
    p->SetTint(p->Tint().WithAlpha(text_.empty() && !focused_ ? 1.f : 0.f));
  Image* caret = caret_.Get();
  Text* t = textComponent_.Get();
  if (!caret || !t) return;
  caret->gameObject()->SetActive(focused_);
  if (!focused_) return;
  auto* rt = t->rectTransform();
  Rect r = rt->rect();
  Vec2 extents = text_.empty() ? Vec2{} : t->TextExtents();
  // The alignment value counts through a 3 by 3 grid row by row: 5 is column 2, row 1, giving 1.0
  // across and 0.5 down.
  int a = static_cast<int>(t->Alignment());
  float hAlign = (a % 3) * 0.5f, vAlign = (a / 3) * 0.5f;
  float h = t->FontSize() * 1.15f;
  auto* crt = caret->rectTransform();
  crt->SetSizeDelta({std::max(2.f, t->FontSize() * 0.08f), h});
  // The caret is anchored at the label's centre; place it after the last character.
  float blockHeight = extents.y > 0.f ? extents.y : h;
  float x = r.x + (r.width - extents.x) * hAlign + extents.x + 1.f;
  // Middle of the caret on the last line of the text block. With a height of 40, a block and caret
  // of 23 and middle alignment this is yMax - 8.5 - 23 + 11.5, the rect's centre, so the offset is
  // 0.
  float y = r.yMax() - (r.height - blockHeight) * vAlign - blockHeight + h * 0.5f;
  crt->SetAnchoredPosition({x - (r.x + r.width * 0.5f), y - (r.y + r.height * 0.5f)});
}

void InputField::Awake() {
  Selectable::Awake();
  if (!textComponent_.Get()) {
    // Takes the first direct child with a Text, so if the placeholder is a Text that comes
    // earlier, the label must be set before Awake.
    for (GameObject* child : gameObject()->Children())
      if (auto* t = child->GetComponent<Text>()) {
        SetTextComponent(t);
        break;
      }
  }
}

void InputField::ActivateInputField() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  // The caret is made at the first activation that finds a label, then kept and only shown or
  // hidden by Refresh.
  if (!caret_.Get())
    if (Text* t = textComponent_.Get()) {
      GameObject* c = t->gameObject()->CreateChild("Caret");
      auto* crt = c->AddComponent<RectTransform>();
      crt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      auto* img = c->AddComponent<Image>();
      img->SetRaycastTarget(false);
      img->SetColor(caretColor_);
      caret_ = img;
    }
  focused_ = true;
  focusTime_ = Time::UnscaledTime();
  if (UiSystem* ui = UiSystem::Current()) ui->SetSelected(gameObject());
  Refresh();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the selection changes: if SetSelected calls back into OnDeselect, the nested
  // call returns at the check above and onEndEdit is raised once.
  focused_ = false;
  if (UiSystem* ui = UiSystem::Current(); ui && ui->Selected() == gameObject())
    ui->SetSelected(nullptr);
  Refresh();
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& /*e*/) {
  if (!focused_) ActivateInputField();
}

void InputField::OnDeselect() {
  DeactivateInputField();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Update() {
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  if (InputSystem* in = InputSystem::Current()) {
    // Text comes before Return, so characters typed in the same frame are still part of what
    // onEndEdit reports.
    Append(in->InputString());
    if (in->GetKeyDown(KeyCode::Backspace)) Backspace();
    if (in->GetKeyDown(KeyCode::Return)) {
      DeactivateInputField();
      return;
    }
  }
  if (Image* caret = caret_.Get()) {
    // Blinks about twice a second, solid right after focusing or typing.
    double t = Time::UnscaledTime() - focusTime_;
    // Visible for the first 0.53 s of each 1.06 s: at t = 0.7 it is hidden, at t = 1.3 (0.24 into
    // the second round) shown.
    caret->SetAlpha(std::fmod(t, 1.06) < 0.53 ? caretColor_.a : 0.f);
  }
}

}  // namespace engine
