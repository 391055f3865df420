/*
 * Builds a test scene that shows the UI toolkit's widgets on one canvas. Small helpers create
 * placed rects, labels, images and controls; the Build functions call them to fill titled panels,
 * and RegisterGalleryScene runs those functions from a scene stage. Panels for the animator,
 * progress bars and page scroller sit on a second page that starts hidden and is toggled by a
 * button in the title bar. A few small components keep parts of the scene in motion or in a fixed
 * state, finding their targets either through stored references or on their own object.
 */
#include "app/gallery.h"

#include <fmt/format.h>

#include <string>

#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "game/ui/progress_bar_view.h"
#include "game/ui/snap_scroll.h"
#include "game/ui/ui_animator.h"

namespace app {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Vec2;

// Shared palette: light ink and its dimmer variant for text on dark panels, gold for titles and
// accents, and a pale field colour with dark text for the input controls.
const Color kInk = Color::FromBytes(245, 236, 220);
const Color kDim = Color::FromBytes(190, 176, 156);
const Color kGold = Color::FromBytes(217, 162, 61);
const Color kField = Color::FromBytes(250, 244, 232);
const Color kDark = Color::FromBytes(31, 36, 40);

// A rect placed by its top-left corner, in canvas units from the parent's top-left.
RectTransform* Place(GameObject* parent, const std::string& name, float x, float y, float w,
                     float h) {
  // Both anchors and the pivot sit on the top-left corner, so the position doesn't depend on the
  // parent's size. UI y grows upwards, hence the minus: a call with x 20 and y 64 stores (20,
  // -64), which is 64 units below the parent's top.
  GameObject* o = parent->CreateChild(name);
  auto* rt = o->AddComponent<RectTransform>();
  rt->SetAnchors({0, 1}, {0, 1});
  rt->SetPivot({0, 1});
  rt->SetSizeDelta({w, h});
  rt->SetAnchoredPosition({x, -y});
  return rt;
}

// Adds a child that follows its parent's size, kept `inset` units away from all four edges. An
// inset of 3 inside a 34-unit box leaves a 28-unit face.
RectTransform* Fill(GameObject* parent, const std::string& name, float inset = 0.f) {
  auto* rt = parent->CreateChild(name)->AddComponent<RectTransform>();
  rt->Stretch({inset, inset}, {inset, inset});
  return rt;
}

// Adds a text at a fixed place. Labels don't take raycasts, so a tap on one reaches the control it
// is drawn over.
Text* Label(GameObject* parent, const std::string& name, float x, float y, float w, float h,
            std::string_view text, float size, TextAnchor align = TextAnchor::MiddleLeft,
            Color color = kInk) {
  auto* t = Place(parent, name, x, y, w, h)->gameObject()->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetAlignment(align);
  t->SetColor(color);
  t->SetRaycastTarget(false);
  return t;
}

// Adds a text that covers its whole parent. The object is called "Label"; callers that need
// another name or insets change them on the returned text.
Text* LabelIn(GameObject* parent, std::string_view text, float size, TextAnchor align,
              Color color) {
  auto* t = Fill(parent, "Label", 0.f)->gameObject()->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetAlignment(align);
  t->SetColor(color);
  t->SetRaycastTarget(false);
  return t;
}

// Gives an object a nine-slice image: the corners keep their size while the middle stretches. The
// border must suit the sprite's art; plain "ui/white" is used with 0 because it has no corners to
// keep.
Image* Sliced(GameObject* o, const char* sprite, float border, Color color = Color::White()) {
  auto* img = o->AddComponent<Image>();
  img->SetSprite(sprite);
  img->SetType(Image::Type::Sliced);
  img->SetSliceBorder(border, border, border, border);
  img->SetPixelsPerUnitMultiplier(2.f);  // the art's corners drawn at half size
  img->SetColor(color);
  return img;
}

// Returns the panel's object, so callers place their contents from the panel's own top-left
// corner. The title takes the strip from 8 to 38 units down, and contents should start below that.
GameObject* Panel(GameObject* parent, const std::string& title, float x, float y, float w,
                  float h) {
  RectTransform* p = Place(parent, title, x, y, w, h);
  Sliced(p->gameObject(), "ui/panel", 40.f);
  Label(p->gameObject(), "Title", 22, 8, w - 44, 30, fmt::format("<b>{}</b>", title), 19,
        TextAnchor::MiddleLeft, kGold);
  return p->gameObject();
}

// The caption is a child object, which lets a caller reach it later through
// GetComponentInChildren, as the arrows in BuildPages do.
engine::Button* MakeButton(GameObject* parent, const std::string& name, float x, float y, float w,
                           float h, std::string_view caption) {
  RectTransform* rt = Place(parent, name, x, y, w, h);
  Sliced(rt->gameObject(), "ui/button", 30.f);
  auto* b = rt->gameObject()->AddComponent<engine::Button>();
  RectTransform* text = Fill(rt->gameObject(), "Label");
  // Only the bottom edge is raised: on a 48-unit button the text rect runs from 5 to 48, which
  // moves the centred caption up by 2.5 units.
  text->SetOffsetMin({0, 5});  // the art's face sits a little above its shadow
  auto* t = text->gameObject()->AddComponent<Text>();
  t->SetText(caption);
  t->SetFontSize(17);
  t->SetBold(true);
  t->SetAlignment(TextAnchor::MiddleCenter);
  t->SetColor(kInk);
  t->SetRaycastTarget(false);
  return b;
}

// Holds a pointer down on a button through the event system, so the gallery shows the real
// pressed look.
class HoldPressed : public engine::Component {
 public:
  // The target is kept as a Ref and looked up each frame, so a missing target or UI system just
  // skips the press.
  explicit HoldPressed(RectTransform* target) : target_(target) {}
  void LateUpdate() override {
    auto* ui = engine::UiSystem::Current();
    RectTransform* t = target_.Get();
    // The press is repeated each frame under the same pointer number and at the rect's current
    // centre, so it stays down and follows the button if the layout moves it.
    if (ui && t) ui->ProcessPointer(kPointer, t->WorldRect().Center(), true);
  }

 private:
  static constexpr int kPointer = 9;
  engine::Ref<RectTransform> target_;
};

// Shows a slider's value in a label.
class ShowValue : public engine::Component {
 public:
  ShowValue(engine::Slider* s, Text* t) : slider_(s), text_(t) {}
  void Update() override {
    if (engine::Slider* s = slider_.Get())
      if (Text* t = text_.Get()) {
        // Adding a half before the cast rounds to the nearest whole per cent, where the cast alone
        // would cut off: 0.656 becomes 66.1 and shows 66.
        int pct = static_cast<int>(s->NormalizedValue() * 100.f + 0.5f);
        // The longest normal text, at 100%, is 18 characters plus the terminator, well within the
        // buffer; snprintf would cut anything longer. Reusing the member avoids building a new
        // string here each frame.
        std::snprintf(buffer_, sizeof buffer_, "Volume <b>%d%%</b>", pct);
        t->SetText(buffer_);
      }
  }

 private:
  engine::Ref<engine::Slider> slider_;
  engine::Ref<Text> text_;
  char buffer_[32] = {};
};

// Builds the slider's parts as children and then hands them to the component. The fill and handle
// each get an area of their own as parent, so the slider can move them inside it.
engine::Slider* MakeSlider(GameObject* parent, float x, float y, float w, float value) {
  RectTransform* rt = Place(parent, "Slider", x, y, w, 28);
  auto* slider = rt->gameObject()->AddComponent<engine::Slider>();
  RectTransform* bg = Fill(rt->gameObject(), "Background");
  // Taking 8 units off the bottom and the top of the 28-unit row leaves a 12-unit track. The fill
  // area below uses the same numbers so that the gold lies exactly over the track.
  bg->SetOffsetMin({0, 8});
  bg->SetOffsetMax({0, -8});
  Sliced(bg->gameObject(), "ui/white", 0.f, Color::FromBytes(20, 17, 15));
  RectTransform* area = Fill(rt->gameObject(), "Fill Area");
  area->SetOffsetMin({0, 8});
  area->SetOffsetMax({0, -8});
  RectTransform* fill = area->gameObject()->CreateChild("Fill")->AddComponent<RectTransform>();
  fill->SetSizeDelta({0, 0});
  fill->gameObject()->AddComponent<Image>()->SetColor(kGold);
  RectTransform* slide = Fill(rt->gameObject(), "Handle Slide Area");
  RectTransform* handle = slide->gameObject()->CreateChild("Handle")->AddComponent<RectTransform>();
  // The handle is 28 wide to match the row's height, which gives the round knob a square to sit
  // in.
  handle->SetSizeDelta({28, 0});
  auto* knob = handle->gameObject()->AddComponent<Image>();
  knob->SetSprite("ui/joystick_knob");
  knob->SetPreserveAspect(true);
  slider->SetTargetGraphic(knob);
  slider->SetFillRect(fill);
  slider->SetHandleRect(handle);
  // The value is set after the fill and handle are attached, so both are there to be moved when it
  // changes.
  slider->SetValue(value);
  return slider;
}

// Builds a 170 x 34 row with the box at the left and the caption beside it. The row's clear image
// is what receives the tap, since the caption and the box's face have raycasts turned off.
engine::Toggle* MakeToggle(GameObject* parent, float x, float y, std::string_view caption,
                           bool on) {
  RectTransform* rt = Place(parent, std::string(caption) + " Toggle", x, y, 170, 34);
  // The whole row takes the tap, label included.
  rt->gameObject()->AddComponent<Image>()->SetColor(Color::Clear());
  auto* toggle = rt->gameObject()->AddComponent<engine::Toggle>();
  RectTransform* frame = Place(rt->gameObject(), "Box", 0, 0, 34, 34);
  frame->gameObject()->AddComponent<Image>()->SetColor(Color::FromBytes(20, 17, 15));
  // The face lies 3 units inside the dark box, and the part left showing forms the border.
  RectTransform* box = Fill(frame->gameObject(), "Face", 3);
  auto* boxImg = box->gameObject()->AddComponent<Image>();
  boxImg->SetColor(kField);
  boxImg->SetRaycastTarget(false);
  // The tick is a text glyph, not a sprite, so it is passed to the toggle as a Text graphic.
  Text* check = LabelIn(box->gameObject(), "\xE2\x9C\x94", 24, TextAnchor::MiddleCenter,
                        Color::FromBytes(142, 42, 32));
  check->gameObject()->SetName("Checkmark");
  // The caption starts 10 units after the 34-unit box, and its 126 units end exactly at the row's
  // 170.
  Label(rt->gameObject(), "Label", 44, 0, 126, 34, caption, 18);
  toggle->SetTargetGraphic(boxImg);
  toggle->SetCheckmark(check);
  // Sets the starting state without telling listeners, as nobody has switched anything yet.
  toggle->SetIsOnWithoutNotify(on);
  return toggle;
}

// Builds a one-line field for whole numbers of up to four characters, enough for a day or a year.
// The placeholder and the typed text are two separate texts on the same spot, both handed to the
// field.
engine::InputField* MakeField(GameObject* parent, float x, float y, float w,
                              std::string_view placeholder, std::string_view text) {
  RectTransform* rt = Place(parent, std::string(placeholder) + " Field", x, y, w, 40);
  Sliced(rt->gameObject(), "ui/white", 0.f, kField);
  auto* field = rt->gameObject()->AddComponent<engine::InputField>();
  Text* ph = LabelIn(rt->gameObject(), placeholder, 18, TextAnchor::MiddleLeft,
                     Color::FromBytes(150, 140, 130));
  // Both texts get the same 10-unit side insets, so typed digits begin where the placeholder
  // began.
  ph->rectTransform()->Stretch({10, 0}, {10, 0});
  ph->gameObject()->SetName("Placeholder");
  Text* t = LabelIn(rt->gameObject(), "", 18, TextAnchor::MiddleLeft, kDark);
  t->rectTransform()->Stretch({10, 0}, {10, 0});
  t->gameObject()->SetName("Text");
  // Without wrapping, the text stays on one line however narrow the field is.
  t->SetWordWrap(false);
  field->SetTextComponent(t);
  field->SetPlaceholder(ph);
  field->SetContentType(engine::InputField::ContentType::IntegerNumber);
  field->SetCharacterLimit(4);
  field->SetTextWithoutNotify(text);
  return field;
}

// Builds a closed month list with its look set through Style. Callers may still change the style
// or the value on the returned dropdown before the list is opened.
engine::Dropdown* MakeDropdown(GameObject* parent, const std::string& name, float x, float y,
                               float w, std::string_view caption) {
  RectTransform* rt = Place(parent, name, x, y, w, 40);
  Sliced(rt->gameObject(), "ui/white", 0.f, kField);
  auto* d = rt->gameObject()->AddComponent<engine::Dropdown>();
  Text* t = LabelIn(rt->gameObject(), caption, 18, TextAnchor::MiddleLeft, kDark);
  // The wider right inset keeps the caption clear of the arrow: at a width of 170 the caption ends
  // at 136 and the arrow's rect begins at 140.
  t->rectTransform()->Stretch({10, 0}, {34, 0});
  Label(rt->gameObject(), "Arrow", w - 30, 0, 24, 40, "\xE2\x96\xBE", 20, TextAnchor::MiddleCenter,
        kDark);
  d->SetCaptionText(t);
  d->AddOptions({"January", "February", "March", "April", "May", "June", "July", "August",
                 "September", "October", "November", "December"});
  // Written again after the options are added, so the box reads the given caption and not an
  // option's name.
  t->SetText(caption);
  d->Style().panelSprite = "ui/panel";
  d->Style().itemHeight = 32;
  d->Style().fontSize = 17;
  d->Style().maxVisibleItems = 4;
  d->Style().padding = 8;
  return d;
}

// Opens a dropdown's list once everything has been laid out.
class OpenOnStart : public engine::Component {
 public:
  void Start() override {
    // Opening from Start and not from the builder lets BuildControls finish the value and style
    // first. An object without a dropdown is left alone.
    if (auto* d = GetComponent<engine::Dropdown>()) d->Show();
  }
};

// Fills the left column. The three buttons show the normal, pressed and disabled looks side by
// side: each is 114 wide with 7 units between, so they run from 22 to 378 and leave the same
// margin on both sides of the 400-unit panel.
void BuildControls(GameObject* canvas) {
  GameObject* p = Panel(canvas, "Controls", 20, 64, 400, 636);
  MakeButton(p, "Normal Button", 22, 48, 114, 48, "NORMAL");
  engine::Button* pressed = MakeButton(p, "Pressed Button", 143, 48, 114, 48, "PRESSED");
  // The component sits on the button it presses and is given that button's own rect as the target.
  pressed->gameObject()->AddComponent<HoldPressed>(pressed->GetComponent<RectTransform>());
  MakeButton(p, "Disabled Button", 264, 48, 114, 48, "DISABLED")->SetInteractable(false);

  Text* volume = Label(p, "Volume", 22, 110, 180, 26, "Volume", 18);
  engine::Slider* slider = MakeSlider(p, 22, 140, 356, 0.65f);
  // ShowValue sits on the panel and ties the two together; its first Update replaces the plain
  // "Volume" with the percentage.
  p->AddComponent<ShowValue>(slider, volume);

  MakeToggle(p, 22, 186, "Music", true);
  MakeToggle(p, 206, 186, "Vibration", false);

  Label(p, "Birth Caption", 22, 238, 356, 24, "Date of birth", 16, TextAnchor::MiddleLeft, kDim);
  MakeField(p, 22, 266, 110, "Day", "");
  MakeField(p, 142, 266, 110, "Year", "1990");

  Label(p, "Dropdown Caption", 22, 324, 356, 24, "Dropdown, closed and open", 16,
        TextAnchor::MiddleLeft, kDim);
  MakeDropdown(p, "Closed Dropdown", 22, 352, 170, "Month");
  engine::Dropdown* open = MakeDropdown(p, "Open Dropdown", 208, 352, 170, "Month");
  open->SetValueWithoutNotify(2);
  // The space below the open dropdown ends at the next caption: 514 minus 392 is 122 units. Three
  // 32-unit rows take 96, while four would take 128 before any padding.
  open->Style().maxVisibleItems = 3;
  open->gameObject()->AddComponent<OpenOnStart>();

  Label(p, "Rich Caption", 22, 514, 356, 24, "Rich text", 16, TextAnchor::MiddleLeft, kDim);
  Text* rich =
      Label(p, "Rich Text", 22, 540, 356, 92,
            "Plain, <b>bold</b>, <#F95B5BFF>red</color>, <#5BF96FFF>green <b>and bold</b></color>, "
            "<size=25>big</size>, <size=13>small</size>; wrapped inside its rect, and an unclosed "
            "<#ECE058FF>colour runs on to the end",
            17, TextAnchor::UpperLeft);
  rich->SetLineSpacing(1.05f);
}

// Builds a vertical list whose content is taller than its window. The nesting matters: the view
// scrolls, the viewport inside it clips, and the content inside that holds the rows.
void BuildScroll(GameObject* canvas) {
  GameObject* p = Panel(canvas, "Scroll View", 440, 64, 400, 330);
  RectTransform* view = Place(p, "Scroll View", 18, 44, 364, 268);
  Sliced(view->gameObject(), "ui/white", 0.f, Color::FromBytes(24, 21, 19));
  auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  RectTransform* viewport = Fill(view->gameObject(), "Viewport", 6);
  viewport->gameObject()->AddComponent<engine::RectMask>();
  RectTransform* content =
      viewport->gameObject()->CreateChild("Content")->AddComponent<RectTransform>();
  // The content spans the viewport's width and hangs from its top edge. With the pivot at the top
  // as well, added height extends it downwards and the first row stays in place.
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 0});
  content->SetAnchoredPosition({0, 0});
  auto* column = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  column->padding = {4, 4, 4, 4};
  column->spacing = 6;
  // Rows keep their preferred height and are not stretched to share spare space.
  column->childForceExpandHeight = false;
  // The fitter takes the content's height from the column, so it follows the number of rows.
  // Twelve rows of 54, eleven gaps of 6 and 8 units of padding come to 722, against a viewport 256
  // units high.
  content->gameObject()->AddComponent<engine::ContentSizeFitter>()->verticalFit =
      engine::ContentSizeFitter::FitMode::PreferredSize;
  scroll->SetViewport(viewport);
  scroll->SetContent(content);
  for (int i = 1; i <= 12; ++i) {
    GameObject* row = content->gameObject()->CreateChild(fmt::format("Row {}", i));
    row->AddComponent<RectTransform>();
    // The row's own children are placed by hand and don't define a height for the column, so the
    // row states one.
    row->AddComponent<engine::LayoutElement>()->SetPreferredHeight(54);
    // Odd rows get the darker tint and even rows the lighter, which makes neighbours easy to tell
    // apart.
    Sliced(row, "ui/button_small", 24.f,
           i % 2 ? Color::FromBytes(92, 84, 76) : Color::FromBytes(110, 100, 90));
    Label(row, "Title", 14, 6, 230, 24, fmt::format("<b>Mission {}</b>", i), 17);
    Label(row, "Progress", 14, 28, 230, 20, fmt::format("Score {} points", i * 250), 14,
          TextAnchor::MiddleLeft, kDim);
    // Eleven units above and below centre the 32-unit coin in the 54-unit row.
    RectTransform* coin = Place(row, "Coin", 262, 11, 32, 32);
    coin->gameObject()->AddComponent<Image>()->SetSprite("ui/coin");
    Label(row, "Reward", 298, 11, 50, 32, fmt::format("{}", i * 5), 17, TextAnchor::MiddleLeft,
          kGold);
  }
  // Done after the rows are added, as the position is a fraction of a scroll range that depends on
  // them. It starts the list away from its ends.
  scroll->SetVerticalNormalizedPosition(0.8f);
}

// Shows the image types one after another: simple, sliced, filled along a line and filled around a
// circle.
void BuildImages(GameObject* canvas) {
  GameObject* p = Panel(canvas, "Images", 440, 410, 400, 290);
  Label(p, "Simple Caption", 22, 42, 120, 20, "simple", 14, TextAnchor::MiddleLeft, kDim);
  RectTransform* coin = Place(p, "Simple", 22, 64, 64, 64);
  coin->gameObject()->AddComponent<Image>()->SetSprite("ui/coin");
  RectTransform* stretched = Place(p, "Stretched", 96, 64, 64, 64);
  auto* lock = stretched->gameObject()->AddComponent<Image>();
  lock->SetSprite("ui/lock");
  // Keeps the lock's own proportions within the 64-unit square.
  lock->SetPreserveAspect(true);

  Label(p, "Sliced Caption", 176, 42, 200, 20, "sliced", 14, TextAnchor::MiddleLeft, kDim);
  RectTransform* sliced = Place(p, "Sliced", 176, 64, 202, 64);
  Sliced(sliced->gameObject(), "ui/button", 30.f);
  LabelIn(sliced->gameObject(), "<b>9-SLICE</b>", 17, TextAnchor::MiddleCenter, kInk)
      ->rectTransform()
      ->SetOffsetMin({0, 5});

  Label(p, "Horizontal Caption", 22, 140, 200, 20, "filled, horizontal", 14, TextAnchor::MiddleLeft,
        kDim);
  const float amounts[4] = {0.25f, 0.5f, 0.75f, 1.f};
  const Color tints[4] = {Color::FromBytes(226, 74, 58), Color::FromBytes(236, 160, 56),
                          Color::FromBytes(200, 214, 70), Color::FromBytes(92, 200, 96)};
  // Two columns by two rows: the remainder picks the column and the whole division the row. Bar 3
  // lands at x 22 + 182 = 204 and y 164 + 30 = 194.
  for (int i = 0; i < 4; ++i) {
    float x = 22 + (i % 2) * 182, y = 164 + (i / 2) * 30;
    RectTransform* frame = Place(p, fmt::format("Bar {}", i), x, y, 128, 24);
    frame->gameObject()->AddComponent<Image>()->SetSprite("ui/health_bar_frame");
    // The inset keeps the fill inside the frame's 3-unit edge. The frame is the parent, so the
    // fill is placed relative to it.
    RectTransform* fill = Fill(frame->gameObject(), "Fill", 3);
    auto* img = fill->gameObject()->AddComponent<Image>();
    img->SetSprite("ui/health_bar_fill");
    img->SetColor(tints[i]);
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Horizontal);
    img->SetFillOrigin(Image::Origin::Left);
    img->SetFillAmount(amounts[i]);
    // The cast cuts off instead of rounding, which is exact here because quarters have exact float
    // values. Amounts without one could show a per cent too low.
    Label(p, fmt::format("Bar {} Amount", i), x + 134, y, 44, 24,
          fmt::format("<b>{}%</b>", static_cast<int>(amounts[i] * 100)), 14, TextAnchor::MiddleLeft,
          kInk);
  }

  Label(p, "Radial Caption", 22, 226, 150, 44, "filled, radial 360\n1/8, 3/8, 5/8, 7/8", 14,
        TextAnchor::MiddleLeft, kDim);
  const float radial[4] = {0.125f, 0.375f, 0.625f, 0.875f};
  // Each coin is drawn twice: a faint full one, and over it a copy filled clockwise or otherwise
  // from the top by the given eighths, so the missing part stays visible.
  for (int i = 0; i < 4; ++i) {
    RectTransform* back = Place(p, fmt::format("Radial {}", i), 176 + i * 52, 222, 48, 48);
    auto* ghost = back->gameObject()->AddComponent<Image>();
    ghost->SetSprite("ui/coin");
    ghost->SetColor(Color::White().WithAlpha(0.22f));
    RectTransform* fill = Fill(back->gameObject(), "Fill");
    auto* img = fill->gameObject()->AddComponent<Image>();
    img->SetSprite("ui/coin");
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Radial360);
    img->SetFillOrigin(Image::Origin::Top);
    img->SetFillAmount(radial[i]);
  }
}

// Draws a 3 x 3 grid with one cell for each alignment.
void BuildAlignment(GameObject* canvas) {
  GameObject* p = Panel(canvas, "Alignment", 860, 64, 400, 330);
  const char* names[9] = {"upper left",  "upper centre",  "upper right",
                          "middle left", "middle centre", "middle right",
                          "lower left",  "lower centre",  "lower right"};
  // Cell 5 has remainder 2 and quotient 1, so it goes to x 18 + 244 = 262 and y 44 + 90 = 134, the
  // middle row's right end.
  for (int i = 0; i < 9; ++i) {
    float x = 18 + (i % 3) * 122, y = 44 + (i / 3) * 90;
    RectTransform* cell = Place(p, fmt::format("Cell {}", i), x, y, 118, 84);
    cell->gameObject()->AddComponent<Image>()->SetColor(Color::FromBytes(24, 21, 19));
    // The index is cast straight to TextAnchor, so the names must stay in the enum's order: left
    // to right, then top to bottom.
    Text* t = LabelIn(cell->gameObject(), names[i], 14, static_cast<TextAnchor>(i), kInk);
    t->rectTransform()->Stretch({6, 4}, {6, 4});
  }
}

// Shows text features that the other panels don't single out: mixed sizes on one line, wrapping,
// clipping, a coloured headline and transparency.
void BuildTextSamples(GameObject* canvas) {
  GameObject* p = Panel(canvas, "Labels", 860, 410, 400, 290);
  Label(p, "Sizes", 22, 44, 356, 40,
        "<size=14>14</size> <size=18>18</size> <size=24>24</size> <size=32>32</size>", 18,
        TextAnchor::MiddleLeft);
  Label(p, "Wrapped", 22, 88, 356, 80,
        "Word wrap keeps long lines inside the rect: this one breaks at spaces and centres each "
        "line.",
        16, TextAnchor::UpperCenter, kDim);
  // The rect is 24 units high, room for one line at size 16. With wrapping off, the break in the
  // string is the only one, so the second line falls outside.
  Text* clipped =
      Label(p, "Clipped", 22, 172, 356, 24,
            "Lines past the bottom of the rect are cut.\nThis second line is not shown.", 16,
            TextAnchor::UpperLeft, kInk);
  clipped->SetWordWrap(false);
  Text* bold =
      Label(p, "Bold", 22, 204, 356, 30, "<b>BOLD HEADLINE</b> and <#D9A23DFF>gold</color>", 22);
  bold->SetWordWrap(false);
  Label(p, "Faded", 22, 240, 356, 30, "Half-transparent label", 18, TextAnchor::MiddleLeft,
        kInk.WithAlpha(0.45f));
}

// --- the screens' building blocks, on a second page behind the title bar's tab ---

// Shows and hides its card over and over, in real time, so each kind can be watched.
class CycleScreen : public engine::Component {
 public:
  // The wait starts at zero, so the first Update shows the card at once. Without an animator the
  // timer doesn't run.
  void Update() override {
    auto* a = GetComponent<game::UIAnimator>();
    if (!a || (wait_ -= engine::Time::UnscaledDeltaTime()) > 0.f) return;
    shown_ = !shown_;
    if (shown_)
      a->DisplayAnimation();
    else
      a->HideAnimation();
    // The waits include the animations: BuildAnimatorCards gives 0.35 s for showing and 0.25 s for
    // hiding, so a card rests in view for about 1.05 s and stays away for about 0.25 s.
    wait_ = shown_ ? 1.4f : 0.5f;
  }

 private:
  float wait_ = 0.f;
  bool shown_ = false;
};

// Moves a bar through a few amounts, one a second.
class CycleBar : public engine::Component {
 public:
  // The offset is the index of the first amount, so bars with different offsets show different
  // values at the same moment. It must not be negative, since it indexes the table.
  explicit CycleBar(int offset) : step_(offset) {}
  void Update() override {
    auto* bar = GetComponent<game::ProgressBarView>();
    if (!bar || (wait_ -= engine::Time::DeltaTime()) > 0.f) return;
    static constexpr int kAmounts[] = {7, 3, 10, 5, 1};
    // The step counts on and the remainder wraps it: an offset of 3 gives 5, 1, 7, 3, 10 and then
    // 5 again, each out of 10.
    bar->UpdateProgressBar(kAmounts[step_++ % 5], 10);
    wait_ = 1.f;
  }

 private:
  int step_;
  float wait_ = 0.f;
};

// Shows six animation kinds in a grid of two columns and three rows, one card to a slot.
void BuildAnimatorCards(GameObject* page) {
  GameObject* p = Panel(page, "Screen Animator", 20, 64, 600, 636);
  const char* names[6] = {"top", "right", "bottom", "left", "grow", "shrink"};
  for (int i = 0; i < 6; ++i) {
    float x = 20 + (i % 2) * 284, y = 48 + (i / 2) * 192;
    RectTransform* slot = Place(p, fmt::format("Slot {}", i), x, y, 276, 184);
    // The mask cuts the card off at the slot's edge, so a slide looks like leaving a screen and
    // doesn't cross the neighbouring slots.
    slot->gameObject()->AddComponent<engine::RectMask>();
    slot->gameObject()->AddComponent<Image>()->SetColor(Color::FromBytes(24, 21, 19));
    RectTransform* screen = Fill(slot->gameObject(), "Screen");
    RectTransform* card = Fill(screen->gameObject(), "Content", 14);
    Sliced(card->gameObject(), "ui/button", 30.f, Color::FromBytes(120, 100, 84));
    LabelIn(card->gameObject(), fmt::format("<b>{}</b>", names[i]), 22, TextAnchor::MiddleCenter,
            kInk);
    // Each card comes in and leaves the same way (a slide out the side it came from).
    auto kind = static_cast<game::UIAnimator::DisplayAnimationType>(i);
    // The first four kinds use the same number for hiding. The last two are swapped: card 4 hides
    // with value 5 and card 5 with value 4. The casts depend on the order of both enums, so a
    // reordering there changes these cards.
    auto hide = static_cast<game::UIAnimator::HideAnimationType>(i < 4 ? i : 9 - i);
    screen->gameObject()->AddComponent<game::UIAnimator>(
        game::UIAnimator::Def{.displayAnimation = kind,
                              .hideAnimation = hide,
                              .displayDuration = 0.35f,
                              .hideDuration = 0.25f});
    // CycleScreen looks for the animator on its own object, so both must be added to the screen
    // and not to the slot or the card.
    screen->gameObject()->AddComponent<CycleScreen>();
  }
}

// Shows four text forms of the progress bar, each on a bar that keeps changing.
void BuildBars(GameObject* page) {
  GameObject* p = Panel(page, "Progress Bars", 660, 64, 600, 250);
  using Form = game::ProgressBarView::BarTextType;
  const Form forms[4] = {Form::CurrentPercentage, Form::CurrentPercentageAndTotalPercentage,
                         Form::CurrentAmount, Form::CurrentAmountAndMaxAmount};
  for (int i = 0; i < 4; ++i) {
    RectTransform* frame = Place(p, fmt::format("Bar {}", i), 22, 50 + i * 48, 420, 32);
    frame->gameObject()->AddComponent<Image>()->SetSprite("ui/health_bar_frame");
    RectTransform* fill = Fill(frame->gameObject(), "Fill", 4);
    auto* img = fill->gameObject()->AddComponent<Image>();
    img->SetSprite("ui/health_bar_fill");
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Horizontal);
    img->SetFillOrigin(Image::Origin::Left);
    auto* flash = Fill(frame->gameObject(), "Flash", 4)->gameObject()->AddComponent<Image>();
    // The flash layer covers the fill but starts fully transparent, so it hides nothing at first.
    flash->SetColor(Color::White().WithAlpha(0.f));
    Text* text = Label(p, fmt::format("Bar {} Text", i), 454, 50 + i * 48, 130, 32, "", 18,
                       TextAnchor::MiddleLeft, kInk);
    // The same image is given as the bar and as its fill. The text sits beside the frame as a
    // child of the panel, so the view needs the pointer to reach it.
    game::ProgressBarView::Def def{.barImage = img,
                                   .barFillImage = img,
                                   .barFlashImage = flash,
                                   .barText = text,
                                   .barFollowTargetEnabled = false,
                                   .barTextType = forms[i]};
    def.barGradient.AddKey(0.f, Color::FromBytes(226, 74, 58));
    def.barGradient.AddKey(0.5f, Color::FromBytes(236, 160, 56));
    def.barGradient.AddKey(1.f, Color::FromBytes(92, 200, 96));
    // The bar is set up at 5 of 10 before CycleBar is added. CycleBar finds the view on its own
    // object, so both go on the frame.
    frame->gameObject()->AddComponent<game::ProgressBarView>(def)->SetupProgressBar(5, 10);
    frame->gameObject()->AddComponent<CycleBar>(i);
  }
}

// Builds four pages in a sideways scroller with an arrow button on each side.
void BuildPages(GameObject* page) {
  GameObject* p = Panel(page, "Snap Scroll", 660, 330, 600, 370);
  RectTransform* view = Place(p, "Pages", 80, 50, 440, 260);
  view->gameObject()->AddComponent<Image>()->SetColor(Color::FromBytes(24, 21, 19));
  view->gameObject()->AddComponent<engine::RectMask>();
  auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  RectTransform* content =
      view->gameObject()->CreateChild("Content")->AddComponent<RectTransform>();
  content->SetAnchors({0.5f, 0.f}, {0.5f, 1.f});
  content->SetSizeDelta({0, 0});
  scroll->SetContent(content);
  for (int i = 0; i < 4; ++i) {
    RectTransform* pg = content->gameObject()
                            ->CreateChild(fmt::format("Page {}", i + 1))
                            ->AddComponent<RectTransform>();
    pg->SetAnchors({0.5f, 0.f}, {0.5f, 1.f});
    // A page is as wide as the view, 440 units, so one page fills it. No sideways position is set
    // on the pages here.
    pg->SetSizeDelta({440, 0});
    RectTransform* card = Fill(pg->gameObject(), "Card", 16);
    Sliced(card->gameObject(), "ui/panel", 40.f, Color::FromBytes(150, 130, 110));
    LabelIn(card->gameObject(),
            fmt::format("<b>Page {}</b>\n<size=16>swipe or use the arrows</size>", i + 1), 30,
            TextAnchor::MiddleCenter, kInk);
  }
  // Makes a button with an empty caption, then puts the glyph into its text at a larger size. The
  // text comes back through `label`, because the scroller needs it as well as the button.
  auto arrow = [&](const char* name, float x, const char* glyph, Text*& label) {
    engine::Button* b = MakeButton(p, name, x, 150, 56, 56, "");
    label = b->GetComponentInChildren<Text>();
    label->SetText(glyph);
    label->SetFontSize(26);
    return b;
  };
  // The two arrow calls fill in these pointers, so they must run before the Def below reads them.
  Text *prevLabel, *nextLabel;
  engine::Button* prev = arrow("Previous Page", 14, "\xE2\x97\x80", prevLabel);
  engine::Button* next = arrow("Next Page", 530, "\xE2\x96\xB6", nextLabel);
  auto* snap = view->gameObject()->AddComponent<game::UIScrollRectSnapScroll>(
      game::UIScrollRectSnapScroll::Def{.startPage = 1,
                                        .previousPageButton = prev,
                                        .nextPageButton = next,
                                        .childType = game::UIScrollRectSnapScroll::ChildType::Text,
                                        .previousPageButtonChildText = prevLabel,
                                        .nextPageButtonChildText = nextLabel});
  // The listeners hold a plain pointer to the scroller. The buttons and the view hang off the same
  // panel, so they go away together with it.
  prev->onClick.AddListener([snap] { snap->PreviousPage(); });
  next->onClick.AddListener([snap] { snap->NextPage(); });
  snap->SetPageNoAnimation(1);
}

// Builds the second page and returns it hidden, for the tab button to switch on.
GameObject* BuildScreenParts(GameObject* canvas) {
  RectTransform* page = Place(canvas, "Screen Parts", 0, 52, 1280, 668);
  // The same colour as the camera's background, so the page looks like a fresh screen over the
  // first one.
  page->gameObject()->AddComponent<Image>()->SetColor(Color::FromBytes(43, 37, 34));
  // Cards, bars and pages hang off the page, whose top sits under the title bar.
  GameObject* inner = Place(page->gameObject(), "Inner", 0, -52, 1280, 720)->gameObject();
  BuildAnimatorCards(inner);
  BuildBars(inner);
  BuildPages(inner);
  page->gameObject()->SetActive(false);
  return page->gameObject();
}

}  // namespace

// Only registers a recipe: the camera, canvas and widgets are created when the stage function
// runs, not during this call.
void RegisterGalleryScene(engine::Runtime& runtime) {
  engine::SceneDefinition def;
  def.stages.push_back([](engine::Scene&) {
    GameObject* cam = engine::CreateObject("Main Camera");
    cam->transform().SetPosition({0.f, 0.f, -10.f});
    cam->AddComponent<engine::Camera>()->SetBackgroundColor(Color::FromBytes(43, 37, 34));

    GameObject* canvasObject = engine::CreateObject("Canvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    // Positions throughout the scene are written for 1280 x 720. The match value of 0.5 weighs
    // width and height equally when the window has another shape.
    canvas->SetReferenceResolution({1280.f, 720.f});
    canvas->SetMatchWidthOrHeight(0.5f);

    RectTransform* bar = Place(canvasObject, "Title Bar", 0, 0, 1280, 52);
    bar->gameObject()->AddComponent<Image>()->SetColor(Color::FromBytes(30, 24, 21));
    Label(bar->gameObject(), "Title", 24, 0, 600, 52,
          "<b>STOKER</b>  <#D9A23DFF>UI gallery</color>", 24);
    Label(bar->gameObject(), "Note", 640, 0, 616, 52,
          "every widget of the toolkit on a 1280 x 720 reference canvas", 15,
          TextAnchor::MiddleRight, kDim);

    BuildControls(canvasObject);
    BuildScroll(canvasObject);
    BuildImages(canvasObject);
    BuildAlignment(canvasObject);
    BuildTextSamples(canvasObject);

    // Built after the first page's panels, so it comes later among the canvas's children and lies
    // over them when shown.
    GameObject* parts = BuildScreenParts(canvasObject);
    // The tab belongs to the title bar, not to the page it switches, so it can still be pressed in
    // both states. It overlaps the title's 600-unit rect, which doesn't matter because labels
    // ignore the pointer.
    engine::Button* tab =
        MakeButton(bar->gameObject(), "Screen Parts Tab", 290, 6, 160, 40, "SCREEN PARTS");
    tab->onClick.AddListener([parts] { parts->SetActive(!parts->ActiveSelf()); });
  });
  runtime.RegisterScene(kGallerySceneName, std::move(def));
}

}  // namespace app
