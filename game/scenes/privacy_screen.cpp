// The age gate's screen: the form in two layouts (landscape: the date on one row; portrait:
// stacked), each over an opaque backdrop.
// Which widget calls which handler is written here, next to the layout.
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/key_navigation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/anim/scale_animators.h"
#include "game/scenes/screen_kit.h"
#include "game/scenes/screens.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_privacy_controller.h"

namespace game {

namespace {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;
using kit::Img;
using kit::Label;
using kit::Rect;

const engine::Color kBackdrop = engine::Color::FromBytes(22, 18, 16);
const engine::Color kFieldInk = engine::Color::FromBytes(31, 36, 40);   // typed text
const engine::Color kPrompt = engine::Color::FromBytes(140, 122, 100);  // placeholders, "Month"

// The options are added in this order, so January is the first entry of the dropdown and December
// the twelfth.
constexpr std::array<std::string_view, 12> kMonths{"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};

// Turns a handler of the controller into a plain function that a listener can hold. The instance
// is looked up on each event, because the layouts are wired before BuildUIPrivacy adds the
// controller, when there is no pointer to capture yet. With no instance the event is dropped.
template <void (UIPrivacyController::*Handler)()>
void Tell() {
  if (UIPrivacyController* p = UIPrivacyController::Instance()) (p->*Handler)();
}

// Sliced with a 24 border on each side, so one sprite serves fields from 140 to 440 wide without
// stretching its corners.
engine::Image* FieldFace(GameObject* o) {
  engine::Image* face = Img(o, "ui/field");
  face->SetType(engine::Image::Type::Sliced);
  face->SetSliceBorder(24.f, 24.f, 24.f, 24.f);
  return face;
}

// Returns the dropdown and hands its caption text out through the last argument, which must not be
// null. The layout keeps both.
engine::Dropdown* MonthDropdown(GameObject* parent, Vec2 position, Vec2 size,
                                engine::Text** caption) {
  GameObject* o = parent->CreateChild("Month Dropdown");
  Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  engine::Image* face = FieldFace(o);
  auto* dropdown = o->AddComponent<engine::Dropdown>();
  dropdown->SetTargetGraphic(face);
  GameObject* label = o->CreateChild("Label");
  auto* r = kit::Fill(label);
  // The right inset of 52 keeps the caption off the arrow: 34 wide and 14 in from the edge, it
  // takes up 48, which leaves a gap of 4.
  r->SetOffsetMin({22.f, 0.f});
  r->SetOffsetMax({-52.f, 0.f});
  *caption = Label(label, TextAnchor::MiddleLeft, std::round(size.y * 0.4f), kPrompt);
  GameObject* arrow = o->CreateChild("Arrow");
  Rect(arrow, {1.f, 0.5f}, {1.f, 0.5f}, {-14.f, 0.f}, {34.f, 34.f});
  // Out of raycasts, so a press on the arrow reaches the field face beneath it.
  Img(arrow, "ui/dropdown_arrow")->SetRaycastTarget(false);
  dropdown->SetCaptionText(*caption);
  engine::Dropdown::ListStyle& style = dropdown->Style();
  style.panelSprite = "ui/white";
  style.panelColor = engine::Color::FromBytes(43, 37, 34);
  style.selectedItemColor = engine::Color::FromBytes(217, 162, 61, 110);
  style.textColor = kit::kInk;
  // Seven rows of 44 take up 308, so the twelve months are not all in view at once.
  style.itemHeight = 44.f;
  style.fontSize = 26.f;
  style.maxVisibleItems = 7;
  // The prompt goes into the caption after the options are added, so the form is handed over
  // showing the prompt and not a month.
  for (std::string_view m : kMonths) dropdown->AddOption(m);
  (*caption)->SetText(UIPrivacyController::kMonthCaption);
  return dropdown;
}

// The limit counts characters and nothing more: a day field of two digits still accepts 99, so
// whether the number makes a date has to be judged by the handlers wired in BuildLayout.
engine::InputField* NumberField(GameObject* parent, std::string_view name,
                                std::string_view placeholder, int digits, Vec2 position,
                                Vec2 size) {
  GameObject* o = parent->CreateChild(std::string(name));
  Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  engine::Image* face = FieldFace(o);
  auto* field = o->AddComponent<engine::InputField>();
  field->SetTargetGraphic(face);
  field->SetContentType(engine::InputField::ContentType::IntegerNumber);
  field->SetCharacterLimit(digits);
  GameObject* hint = o->CreateChild("Placeholder");
  kit::Fill(hint, 8.f);
  // Font sizes follow the field height. At 84, the height used in both layouts, the hint comes to
  // 34 (33.6 rounded) and the typed text to 37 (36.96 rounded).
  engine::Text* hintText =
      Label(hint, TextAnchor::MiddleCenter, std::round(size.y * 0.4f), kPrompt);
  hintText->SetText(placeholder);
  GameObject* text = o->CreateChild("Text");
  kit::Fill(text, 8.f);
  engine::Text* typed =
      Label(text, TextAnchor::MiddleCenter, std::round(size.y * 0.44f), kFieldInk);
  field->SetTextComponent(typed);
  field->SetPlaceholder(hintText);
  field->SetCaretColor(kFieldInk);
  return field;
}

// The off picture is the object's own face, and the on picture fills the same area as the
// checkmark, covering it while the toggle is set. The starting value is not chosen here.
engine::Toggle* ConsentSwitch(GameObject* parent, Vec2 position) {
  GameObject* o = parent->CreateChild("Personal Data Toggle");
  Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {120.f, 60.f});
  engine::Image* off = Img(o, "ui/switch_off");
  auto* toggle = o->AddComponent<engine::Toggle>();
  GameObject* on = o->CreateChild("On");
  kit::Fill(on);
  engine::Image* onImage = Img(on, "ui/switch_on");
  onImage->SetRaycastTarget(false);
  toggle->SetTargetGraphic(off);
  toggle->SetCheckmark(onImage);
  return toggle;
}

// Placed from the panel's bottom edge. Its click is wired here and not in BuildLayout, which needs
// the returned button only for the key order.
engine::Button* PolicyLink(GameObject* parent, Vec2 position) {
  GameObject* o = parent->CreateChild("Privacy Policy Button");
  Rect(o, {0.5f, 0.f}, {0.5f, 0.5f}, position, {300.f, 44.f});
  engine::Text* text = kit::Label(o, TextAnchor::MiddleCenter, 26.f, kit::kGold);
  text->SetText("Privacy Policy");
  // The text is the button's only pressable graphic, since the underline is kept out of raycasts;
  // without this the link would not react to a press.
  text->SetRaycastTarget(true);
  auto* button = o->AddComponent<engine::Button>();
  button->SetTargetGraphic(text);
  GameObject* line = o->CreateChild("Underline");
  Rect(line, {0.5f, 0.f}, {0.5f, 0.5f}, {0.f, 5.f}, {184.f, 2.5f});
  Img(line, "ui/white", kit::kGold)->SetRaycastTarget(false);
  button->onClick.AddListener(Tell<&UIPrivacyController::VantrelPrivacyPolicyURL>);
  return button;
}

// A gentle beat that says the button may be pressed now; the controller starts and stops it.
LoopingAnimator* Pulse(GameObject* o) {
  auto* pulse = o->AddComponent<UIRectScaleAnimator>();
  // At its peak the 280 by 88 submit button measures about 297 by 93, so leave that much room
  // around it.
  pulse->SetAnimationScale({1.06f, 1.06f});
  pulse->SetDuration(0.35f);
  pulse->SetNextAnimationDelay(0.6f);
  pulse->SetAnimateOnPause(true);
  return pulse;
}

// The measurements that differ between the two layouts. titleY and askY count from the panel's top
// edge, so they are negative; submit and linkY count up from its bottom edge; the date fields and
// consentY are relative to its centre. Changing the panel's height therefore moves these three
// groups against each other.
struct Placement {
  Vec2 panel;
  float titleY, askY;
  Vec2 month, monthSize, day, daySize, year, yearSize;
  float consentY;
  Vec2 submit;
  float linkY;
};

// One layout: its container, the panel and the widgets wired to the controller.
UIPrivacyController::Layout BuildLayout(GameObject* screen, std::string_view name,
                                        const Placement& at) {
  // Runs once per layout, so two full sets of widgets exist and both report to the same
  // controller. The events pass on neither the value nor the layout they came from; the controller
  // can reach the widgets through the pointers collected here.
  UIPrivacyController::Layout l;
  l.container = screen->CreateChild(std::string(name));
  kit::Fill(l.container);
  // Opaque: the first screen waits behind the gate, out of sight and out of reach.
  GameObject* backdrop = l.container->CreateChild("Backdrop");
  kit::Fill(backdrop);
  Img(backdrop, "ui/white", kBackdrop);
  // The panel's own title stays empty because the product name takes that place; its text object
  // goes into the layout with no text set yet.
  GameObject* panel = kit::Panel(l.container, "Panel", "", {0.f, 0.f}, at.panel);

  GameObject* title = panel->CreateChild("Product Name");
  Rect(title, {0.5f, 1.f}, {0.5f, 0.5f}, {0.f, at.titleY}, {at.panel.x - 80.f, 64.f});
  l.productNameText = Label(title, TextAnchor::MiddleCenter, 52.f, kit::kGold);
  GameObject* ask = panel->CreateChild("Question");
  Rect(ask, {0.5f, 1.f}, {0.5f, 0.5f}, {0.f, at.askY}, {at.panel.x - 80.f, 40.f});
  Label(ask, TextAnchor::MiddleCenter, 30.f)->SetText("Please enter your date of birth");

  l.monthDropdown = MonthDropdown(panel, at.month, at.monthSize, &l.monthText);
  l.dayInputField = NumberField(panel, "Day Input Field", "Day", 2, at.day, at.daySize);
  l.yearInputField = NumberField(panel, "Year Input Field", "Year", 4, at.year, at.yearSize);

  // The switch's centre sits 120 in from the panel's left edge: -330 for the 900 wide panel, -160
  // for the 560 wide one. The label starts 80 further right, 20 clear of the 120 wide switch, and
  // its width of panel minus 280 ends it 80 short of the right edge.
  const float switchX = -at.panel.x * 0.5f + 120.f;
  l.personalDataToggle = ConsentSwitch(panel, {switchX, at.consentY});
  GameObject* consent = panel->CreateChild("Personal Data Label");
  Rect(consent, {0.5f, 0.5f}, {0.f, 0.5f}, {switchX + 80.f, at.consentY},
       {at.panel.x - 280.f, 70.f});
  engine::Text* consentText = Label(consent, TextAnchor::MiddleLeft, 24.f);
  // The portrait label is only 280 wide, so the sentence may need a second line, for which the 70
  // high box has room.
  consentText->SetWordWrap(true);
  consentText->SetText("Allow personalised ads and data use");

  l.submitButton =
      kit::TextButton(panel, "Submit Button", "Submit", {0.5f, 0.f}, at.submit, {280.f, 88.f});
  l.submitAnimator = Pulse(l.submitButton->gameObject());
  engine::Button* link = PolicyLink(panel, {0.f, at.linkY});

  // The listeners drop the event's argument, as the handlers take none. They are added after the
  // widgets have been filled, so nothing set above can set them off.
  l.monthDropdown->onValueChanged.AddListener(
      [](int) { Tell<&UIPrivacyController::ValidateMonthText>(); });
  l.dayInputField->onValueChanged.AddListener(
      [](const std::string&) { Tell<&UIPrivacyController::ValidateDayText>(); });
  l.dayInputField->onEndEdit.AddListener(
      [](const std::string&) { Tell<&UIPrivacyController::EndDayEdit>(); });
  l.yearInputField->onValueChanged.AddListener(
      [](const std::string&) { Tell<&UIPrivacyController::ValidateYearText>(); });
  l.yearInputField->onEndEdit.AddListener(
      [](const std::string&) { Tell<&UIPrivacyController::EndYearEdit>(); });
  l.personalDataToggle->onValueChanged.AddListener(
      [](bool) { Tell<&UIPrivacyController::SwitchCCPACompliance>(); });
  l.submitButton->onClick.AddListener(Tell<&UIPrivacyController::SubmitPrivacy>);

  // The keys walk the form in reading order.
  auto* keys = l.container->AddComponent<engine::KeyNavigation>();
  // The order of this list is the order the keys follow. The element type is spelled out because
  // the pointers are of different widget types and the loop could not deduce a common one.
  for (engine::Selectable* s : std::initializer_list<engine::Selectable*>{
           l.monthDropdown, l.dayInputField, l.yearInputField, l.personalDataToggle, l.submitButton,
           link})
    keys->Add(s);
  GameObject* frame = l.container->CreateChild("Focus Frame");
  auto* frameRect = kit::Fill(frame);
  engine::Image* ring = Img(frame, "ui/focus_ring");
  ring->SetType(engine::Image::Type::Sliced);
  ring->SetSliceBorder(30.f, 30.f, 30.f, 30.f);
  ring->SetPixelsPerUnitMultiplier(2.f);
  // The ring surrounds the focused widget, so it must let presses through to it.
  ring->SetRaycastTarget(false);
  keys->SetFocusFrame(frameRect, 7.f);
  return l;
}

}  // namespace

void BuildUIPrivacy(const ScreenContext& context) {
  // No animator: the gate switches its layouts on and off, and the registry's start-up
  // layout (which moves every animated screen out of view) leaves it alone.
  GameObject* screen = context.canvas->CreateChild("UI Privacy");
  screen->AddComponent<engine::RectTransform>()->Stretch();
  UIPrivacyController::Def def;
  // The date row is symmetrical about the centre: month from -344 to -44, day from -20 to 120,
  // year from 144 to 344, with gaps of 24. A change to one width means shifting its neighbours.
  def.landscape = BuildLayout(screen, "Landscape",
                              {.panel = {900.f, 560.f},
                               .titleY = -70.f,
                               .askY = -128.f,
                               .month = {-194.f, 40.f},
                               .monthSize = {300.f, 84.f},
                               .day = {50.f, 40.f},
                               .daySize = {140.f, 84.f},
                               .year = {244.f, 40.f},
                               .yearSize = {200.f, 84.f},
                               .consentY = -70.f,
                               .submit = {0.f, 112.f},
                               .linkY = 40.f});
  // The month has a row to itself, 440 wide; day and year share the next one, and their widths of
  // 190 and 250 add up to the same 440.
  def.portrait = BuildLayout(screen, "Portrait",
                             {.panel = {560.f, 700.f},
                              .titleY = -70.f,
                              .askY = -124.f,
                              .month = {0.f, 130.f},
                              .monthSize = {440.f, 84.f},
                              .day = {-125.f, 30.f},
                              .daySize = {190.f, 84.f},
                              .year = {95.f, 30.f},
                              .yearSize = {250.f, 84.f},
                              .consentY = -85.f,
                              .submit = {0.f, 120.f},
                              .linkY = 40.f});
  // Added only once both layouts are complete, since the controller receives them through its
  // definition.
  auto* privacy = screen->AddComponent<UIPrivacyController>(def);
  if (context.ui) context.ui->RegisterScreen(privacy);
}

}  // namespace game
