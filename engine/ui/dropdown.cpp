/*
 * Keeps a list of options with a chosen index, and builds the popup that lets the user change it.
 * Show creates a blocker and a scrolling list under the root canvas, with one button per option; a
 * click on an item runs Hide and then Pick, which stores the index, updates the caption and raises
 * onValueChanged. Nothing of the popup is reused: Hide destroys it, and the next Show builds it
 * from the options of that moment.
 */
#include "engine/ui/dropdown.h"

#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine {

// Puts the index back to 0 and blanks the caption without raising onValueChanged.
void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options_.push_back({t});
  RefreshShownValue();
}

void Dropdown::AddOption(std::string_view text) {
  options_.push_back({std::string(text)});
  RefreshShownValue();
}

// Clamps instead of rejecting: with three options, 7 selects index 2. The index and caption are
// updated before the event, so listeners read the new state.
void Dropdown::SetValue(int index) {
  if (options_.empty()) return;
  index = std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
  if (index == value_) return;
  value_ = index;
  RefreshShownValue();
  onValueChanged.Invoke(value_);
}

// Unlike SetValue, an index out of range is ignored. That matters when the options shrink while
// the list is open, since its items keep their old indices.
void Dropdown::Pick(int index) {
  if (index < 0 || index >= static_cast<int>(options_.size())) return;
  // A caption showing a prompt ("Month") over the current value counts as a change, or the
  // first option could never be chosen while the prompt shows.
  Text* t = caption_.Get();
  bool captionStale = t && t->GetText() != options_[index].text;
  if (index == value_ && !captionStale) return;
  value_ = index;
  RefreshShownValue();
  onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
  if (options_.empty()) return;
  value_ = std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
  RefreshShownValue();
}

// After ClearOptions the index is 0 with no option behind it, which is why the upper bound is
// tested too.
void Dropdown::RefreshShownValue() {
  Text* t = caption_.Get();
  if (!t) return;
  if (value_ >= 0 && value_ < static_cast<int>(options_.size()))
    t->SetText(options_[value_].text);
  else
    t->SetText("");
}

void Dropdown::OnPointerClick(PointerEventData& /*e*/) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  if (IsExpanded())
    Hide();
  else
    Show();
}

void Dropdown::Show() {
  // Stops a second popup from being built over the first, and keeps an empty list from opening.
  if (IsExpanded() || options_.empty()) return;
  Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
  if (!canvas) return;
  canvas = canvas->RootCanvas();
  GameObject* root = canvas->gameObject();
  auto* self = GetComponent<RectTransform>();
  RectTransform* rootRect = canvas->Rect();

  // A blocker over the whole canvas closes the list when tapped outside it.
  GameObject* blocker = root->CreateChild("Blocker");
  auto* brt = blocker->AddComponent<RectTransform>();
  brt->Stretch();
  auto* bimg = blocker->AddComponent<Image>();
  bimg->SetColor(Color::Clear());
  auto* bbutton = blocker->AddComponent<Button>();
  // Listeners hold a Ref and resolve it on each click, so a click after the dropdown is gone does
  // nothing.
  Ref<Dropdown> me = this;
  bbutton->onClick.AddListener([me] {
    if (Dropdown* d = me.Get()) d->Hide();
  });
  blocker_ = blocker;

  // The list, just under the dropdown, as wide as it, in the canvas's space.
  Vec2 corners[4];
  self->GetWorldCorners(corners);
  // World corners go through the inverse of the root's matrix, so width and position come out in
  // canvas units whatever the canvas scale.
  Affine2 toCanvas = rootRect->transform().WorldMatrix().Inverse();
  Vec2 bottomLeft = toCanvas.Apply(corners[0]), bottomRight = toCanvas.Apply(corners[3]);
  // Ten options with the default style show 6 rows: 6 * 36 + 2 * 4 = 224 units high. A
  // maxVisibleItems below 1 still shows one row.
  int visible = std::min(static_cast<int>(options_.size()), std::max(1, style_.maxVisibleItems));
  float height = visible * style_.itemHeight + 2.f * style_.padding;
  float width = bottomRight.x - bottomLeft.x;
  Rect canvasRect = rootRect->rect();
  float top = bottomLeft.y;
  // Open upwards when there is no room below.
  if (top - height < canvasRect.yMin()) top = toCanvas.Apply(corners[1]).y + height;

  GameObject* list = root->CreateChild("Dropdown List");
  auto* lrt = list->AddComponent<RectTransform>();
  // The pivot is the top left corner, so the list hangs down from `top`. When it opens upwards,
  // `top` is the dropdown's upper edge plus the height, which rests the list's bottom on that
  // edge.
  lrt->SetPivot({0.f, 1.f});
  lrt->SetSizeDelta({width, height});
  lrt->SetAnchoredPosition({bottomLeft.x, top});
  auto* panel = list->AddComponent<Image>();
  panel->SetSprite(style_.panelSprite);
  panel->SetType(Image::Type::Sliced);
  panel->SetColor(style_.panelColor);
  auto* scroll = list->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Clamped;
  list_ = list;

  GameObject* viewport = list->CreateChild("Viewport");
  auto* vrt = viewport->AddComponent<RectTransform>();
  vrt->Stretch({style_.padding, style_.padding}, {style_.padding, style_.padding});
  viewport->AddComponent<RectMask>();
  scroll->SetViewport(vrt);

  GameObject* content = viewport->CreateChild("Content");
  auto* crt = content->AddComponent<RectTransform>();
  crt->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  crt->SetPivot({0.5f, 1.f});
  // Tall enough for all options, not just the visible ones; the difference is what scrolls.
  crt->SetSizeDelta({0.f, options_.size() * style_.itemHeight});
  crt->SetAnchoredPosition({0.f, 0.f});
  auto* group = content->AddComponent<VerticalLayoutGroup>();
  group->childForceExpandHeight = false;
  scroll->SetContent(crt);

  items_.clear();
  for (int i = 0; i < static_cast<int>(options_.size()); ++i) {
    GameObject* item = content->CreateChild("Item " + std::to_string(i) + ": " + options_[i].text);
    auto* irt = item->AddComponent<RectTransform>();
    irt->SetSizeDelta({width, style_.itemHeight});
    auto* le = item->AddComponent<LayoutElement>();
    le->SetPreferredHeight(style_.itemHeight);
    auto* bg = item->AddComponent<Image>();
    bg->SetSprite(style_.itemSprite);
    bg->SetColor(i == value_ ? style_.selectedItemColor : style_.itemColor);
    auto* button = item->AddComponent<Button>();
    button->Colors().highlighted = {1.f, 1.f, 1.f, 1.f};
    // The index is captured by value, as i changes with each pass. Hiding first means
    // onValueChanged listeners find the dropdown closed and can call Show again.
    button->onClick.AddListener([me, i] {
      if (Dropdown* d = me.Get()) {
        d->Hide();
        d->Pick(i);
      }
    });
    GameObject* label = item->CreateChild("Item Label");
    auto* lrt2 = label->AddComponent<RectTransform>();
    lrt2->Stretch({12.f, 0.f}, {8.f, 0.f});
    auto* text = label->AddComponent<Text>();
    text->SetText(options_[i].text);
    text->SetFontSize(style_.fontSize);
    text->SetColor(style_.textColor);
    text->SetAlignment(TextAnchor::MiddleLeft);
    text->SetWordWrap(false);
    text->SetRaycastTarget(false);
    items_.push_back(item);
  }
  // Show the chosen item.
  if (static_cast<int>(options_.size()) > visible) {
    // Position 1 is the top and 0 the bottom. With 10 options and 6 visible, 4 rows are hidden:
    // value 1 gives 0.75, one row down, and values from 4 up clamp to 0.
    float hidden = static_cast<float>(options_.size() - visible);
    scroll->SetVerticalNormalizedPosition(1.f - math::Clamp01(static_cast<float>(value_) / hidden));
  }
}

// Can be called repeatedly or while closed, as OnDisable and OnDestroy both do. The refs are reset
// right here, so IsExpanded is false at once, even if the objects are only marked for destruction.
void Dropdown::Hide() {
  if (Runtime* rt = Runtime::Current()) {
    if (GameObject* l = list_.Get(); l && !l->IsDestroyPending()) rt->Destroy(l);
    if (GameObject* b = blocker_.Get(); b && !b->IsDestroyPending()) rt->Destroy(b);
  }
  list_.Reset();
  blocker_.Reset();
  items_.clear();
}

// The popup hangs under the root canvas, not under this object, so disabling the dropdown would
// otherwise leave it open.
void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

void Dropdown::OnDestroy() {
  // The list lives under the canvas; it goes with the dropdown unless the canvas goes too.
  Hide();
}

}  // namespace engine
