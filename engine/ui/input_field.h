#pragma once
// A one-line text entry. A click focuses it; while focused it takes the text typed this
// frame from engine::Input (SDL text events, or InputSystem::InjectText in scripts),
// Backspace deletes, Return or a press elsewhere ends the edit (onEndEdit). The content
// type filters what may be typed (digits and a leading minus for integers) and the
// character limit caps the length. The text shows in the text label, the placeholder while
// empty and not focused, with a blinking caret while focused.
#include <string>
#include <string_view>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler, public IDeselectHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& GetText() const { return text_; }
  // Filtered and capped like typing, then shown; raises onValueChanged when it changed.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);

  ContentType GetContentType() const { return contentType_; }
  void SetContentType(ContentType t) { contentType_ = t; }
  int CharacterLimit() const { return characterLimit_; }  // 0 = none
  void SetCharacterLimit(int n) { characterLimit_ = std::max(0, n); }

  Text* TextComponent() const { return textComponent_.Get(); }
  void SetTextComponent(Text* t);
  Graphic* Placeholder() const { return placeholder_.Get(); }
  void SetPlaceholder(Graphic* g);
  Color CaretColor() const { return caretColor_; }
  void SetCaretColor(Color c) { caretColor_ = c; }

  bool IsFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // Types as if from the keyboard (filtered, capped, onValueChanged).
  void Append(std::string_view utf8);
  void Backspace();

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnDeselect() override;

 private:
  bool Accepts(char32_t c, std::size_t position) const;
  std::size_t Length() const;  // in characters
  void Refresh();

  std::string text_;
  ContentType contentType_ = ContentType::Standard;
  int characterLimit_ = 0;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  Ref<Image> caret_;
  Color caretColor_{0.1f, 0.1f, 0.1f, 1.f};
  bool focused_ = false;
  double focusTime_ = 0.0;
};

}  // namespace engine
