/*
 * Builds the pause screen: a panel with a resume and a home button, each with a caption under its
 * icon, and a UIPause component registered with the UI controller. Clicks look the controller up
 * through UIController::Instance() when they happen and do nothing if there is none, so the
 * buttons hold no pointer from the time of building.
 */
#include "game/scenes/screen_kit.h"
#include "game/scenes/screens.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_pause.h"

#include "engine/ui/selectable.h"

namespace game {

using engine::GameObject;
using engine::TextAnchor;

void BuildUIPause(const ScreenContext& context) {
  UIAnimator::Def def = context.animator;  // grows in from nothing, shrinks away
  GameObject* content = nullptr;
  GameObject* screen = kit::ScreenObject(context.canvas, "UI Pause", def, &content);
  UIController* ui = context.ui;

  GameObject* panel = kit::Panel(content, "Panel", "PAUSED", {0.f, 10.f}, {520.f, 330.f});
  auto button = [&](std::string_view name, std::string_view icon, std::string_view caption,
                    float x) {
    engine::Button* b = kit::IconButton(panel, name, icon, {0.5f, 0.5f}, {x, -6.f}, 128.f);
    GameObject* label = panel->CreateChild(std::string(name) + " Caption");
    kit::Rect(label, {0.5f, 0.5f}, {0.5f, 1.f}, {x, -80.f}, {200.f, 36.f});
    kit::Label(label, TextAnchor::MiddleCenter, 26.f)->SetText(caption);
    return b;
  };
  button("Resume Button", "ui/icon_play", "RESUME", -100.f)->onClick.AddListener([] {
    if (UIController* registry = UIController::Instance()) registry->UIHide();
  });
  button("Home Button", "ui/icon_home", "HOME", 100.f)->onClick.AddListener([] {
    if (UIController* registry = UIController::Instance()) registry->DisplayUIMainMenu();
  });

  auto* pause = screen->AddComponent<UIPause>();
  // The context may carry no controller; the screen is then still built in full, just not
  // registered.
  if (ui) ui->RegisterScreen(pause);
}

}  // namespace game
