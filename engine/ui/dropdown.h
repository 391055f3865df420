#pragma once
// A choice from a list of options. The caption label shows the chosen option; a click opens
// the list under the dropdown (over everything else, with a screen-wide blocker behind it
// that closes it), a click on an item picks it and closes the list. Picking the option that
// is already chosen raises nothing, unless the caption was showing something else (a prompt
// such as "Month" set by the game): then the caption takes the option and it is reported.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string text;
  };
  // How the list looks; sprite names are atlas names, empty for plain quads.
  struct ListStyle {
    std::string panelSprite;
    std::string itemSprite;
    Color panelColor{0.16f, 0.15f, 0.14f, 0.97f};
    Color itemColor{1.f, 1.f, 1.f, 0.f};
    Color selectedItemColor{0.85f, 0.64f, 0.24f, 0.35f};
    Color textColor{1.f, 1.f, 1.f, 1.f};
    float itemHeight = 36.f;
    float fontSize = 20.f;
    int maxVisibleItems = 6;
    float padding = 4.f;
  };

  UiEvent<int> onValueChanged;

  const std::vector<OptionData>& Options() const { return options_; }
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& texts);
  void AddOption(std::string_view text);

  int Value() const { return value_; }
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  // What a tap on item `index` of the open list does.
  void Pick(int index);
  // Writes the chosen option into the caption.
  void RefreshShownValue();

  Text* CaptionText() const { return caption_.Get(); }
  void SetCaptionText(Text* t) { caption_ = t; }
  ListStyle& Style() { return style_; }

  bool IsExpanded() const { return list_.Get() != nullptr; }
  void Show();
  void Hide();
  // The open list's item objects (for scripts and tests); empty when closed.
  const std::vector<Ref<GameObject>>& Items() const { return items_; }

  void OnPointerClick(PointerEventData& e) override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::vector<OptionData> options_;
  int value_ = 0;
  Ref<Text> caption_;
  ListStyle style_;
  Ref<GameObject> list_, blocker_;
  std::vector<Ref<GameObject>> items_;
};

}  // namespace engine
