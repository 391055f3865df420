/*
 * Builds the question dialog and the notice dialog on one shared layout: Dialog() makes the screen
 * object, the badged panel, the title and the message, then each builder adds its component and
 * its buttons. The component is handed the labels it writes to, while a click finds the component
 * through its static Instance(). Registration comes last, once the parts are wired, and is skipped
 * when the context carries no UI controller.
 */
#include <string_view>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/scenes/screen_kit.h"
#include "game/scenes/screens.h"
#include "game/ui/ui_confirm.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_info.h"

namespace game {

using engine::GameObject;
using engine::Vec2;

namespace {

constexpr Vec2 kPanelSize{780.f, 430.f};
constexpr Vec2 kButtonSize{230.f, 86.f};
constexpr float kBadgeSize = 104.f;

// What the builders still need once the shared layout stands: the screen takes the component, the
// panel takes the buttons, and the two labels go to the component.
struct DialogParts {
  GameObject* screen = nullptr;
  GameObject* panel = nullptr;
  engine::Text* title = nullptr;
  engine::Text* content = nullptr;
};

// A brass badge with the dialog's icon, sitting on the panel's top edge.
void Badge(GameObject* panel, std::string_view icon) {
  GameObject* badge = panel->CreateChild("Badge");
  // The badge's centre is pinned 6 units above the middle of the panel's top edge. At 104 units
  // tall it reaches 46 units down into the panel, and the title starts 58 down, so the two don't
  // touch.
  kit::Rect(badge, {0.5f, 1.f}, {0.5f, 0.5f}, {0.f, 6.f}, {kBadgeSize, kBadgeSize});
  kit::Img(badge, "ui/button_small")->SetRaycastTarget(false);
  GameObject* mark = badge->CreateChild("Icon");
  kit::Rect(mark, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 2.f}, {kBadgeSize * 0.56f, kBadgeSize * 0.56f});
  kit::Img(mark, icon, kit::kInk)->SetRaycastTarget(false);
}

// The dialog's screen object, its panel with a badge, a title that changes with the question
// and a wrapped rich-text message between the title and the buttons.
DialogParts Dialog(const ScreenContext& context, std::string_view name, std::string_view icon) {
  DialogParts parts;
  GameObject* content = nullptr;
  parts.screen = kit::ScreenObject(context.canvas, name, context.animator, &content);
  parts.panel = kit::Panel(content, "Panel", "", {0.f, -10.f}, kPanelSize);
  Badge(parts.panel, icon);

  GameObject* title = parts.panel->CreateChild("Title");
  kit::Rect(title, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -58.f}, {kPanelSize.x - 80.f, 56.f});
  parts.title = kit::Label(title, engine::TextAnchor::MiddleCenter, 42.f, kit::kGold);

  GameObject* message = parts.panel->CreateChild("Message");
  auto* rect = kit::Fill(message);
  // The insets leave 652 x 156 of the 780 x 430 panel for the message. The title ends 114 units
  // below the top edge, so the text starts 10 units under it, and the 150 at the bottom is kept
  // for the button row.
  rect->SetOffsetMin({64.f, 150.f});
  rect->SetOffsetMax({-64.f, -124.f});
  parts.content = kit::Label(message, engine::TextAnchor::MiddleCenter, 32.f);
  parts.content->SetRichText(true);
  parts.content->SetWordWrap(true);
  return parts;
}

}  // namespace

void BuildUIConfirm(const ScreenContext& context) {
  DialogParts parts = Dialog(context, "UI Confirm", "ui/icon_question");
  auto* confirm = parts.screen->AddComponent<UIConfirm>();
  confirm->SetLabels(parts.title, parts.content);

  engine::Button* yes =
      kit::TextButton(parts.panel, "Yes Button", "Yes", {0.5f, 0.f}, {-150.f, 92.f}, kButtonSize);
  // The instance is looked up at the click, so a dialog that is gone makes the click do nothing.
  yes->onClick.AddListener([] {
    if (UIConfirm* c = UIConfirm::Instance()) c->Yes();
  });
  engine::Button* no =
      kit::TextButton(parts.panel, "No Button", "No", {0.5f, 0.f}, {150.f, 92.f}, kButtonSize);
  no->onClick.AddListener([] {
    if (UIConfirm* c = UIConfirm::Instance()) c->No();
  });
  if (context.ui) context.ui->RegisterScreen(confirm);
}

void BuildUIInfo(const ScreenContext& context) {
  DialogParts parts = Dialog(context, "UI Info", "ui/icon_notice");
  auto* info = parts.screen->AddComponent<UIInfo>();

  engine::Button* ok =
      kit::TextButton(parts.panel, "OK Button", "OK", {0.5f, 0.f}, {0.f, 92.f}, kButtonSize);
  ok->onClick.AddListener([] {
    if (UIInfo* i = UIInfo::Instance()) i->Ok();
  });
  info->SetParts(parts.title, parts.content, ok);
  // Beside OK on the failed-purchase notice, while a video for coins can be offered.
  engine::Button* offer = kit::TextButton(parts.panel, "Watch Video Button", "WATCH AD",
                                          {0.5f, 0.f}, {150.f, 92.f}, kButtonSize);
  offer->onClick.AddListener([] {
    if (UIInfo* i = UIInfo::Instance()) i->WatchVideo();
  });
  // The -150 mirrors the offer's own x of 150. Two buttons 230 wide and 300 apart leave a gap of
  // 70, whereas OK at its built x of 0 would overlap the offer by 80.
  info->SetOfferButton(offer, -150.f);
  if (context.ui) context.ui->RegisterScreen(info);
}

}  // namespace game
