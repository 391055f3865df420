#include "game/scenes/ui_canvas.h"

#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/debug/world_state_report.h"
#include "game/scenes/screen_kit.h"
#include "game/scenes/screens.h"
#include "game/ui/ui_controller.h"

namespace game {

void BuildUICanvas(TrainController* train, JoystickController* joysticks) {
  engine::GameObject* canvasObject = engine::CreateObject("Canvas");
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->SetRenderMode(engine::Canvas::RenderMode::ScreenSpaceOverlay);
  canvas->SetScaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
  canvas->SetReferenceResolution({1280.f, 720.f});
  canvas->SetMatchWidthOrHeight(0.5f);
  // The registry first: every screen's animator reads its background when it wakes.
  auto* ui = canvasObject->AddComponent<UIController>();
  canvasObject->AddComponent<WorldStateReport>();

  // The shared dimming background, lent to whichever screen asks; it starts out of view.
  engine::GameObject* background = canvasObject->CreateChild("UI Background");
  auto* backgroundRect = kit::Fill(background);
  kit::Img(background, "ui/white", kit::kDim);
  // No target graphic: the dim keeps its one shade whatever the button's state.
  auto* backgroundButton = background->AddComponent<engine::Button>();
  backgroundButton->onClick.AddListener([] {
    if (UIController* u = UIController::Instance()) u->UIBackground();
  });
  backgroundButton->SetInteractable(false);
  backgroundRect->SetAnchoredPosition(UIAnimator::kHiddenPosition);
  background->SetAsFirstSibling();
  ui->SetUIBackground(backgroundRect, backgroundButton);

  ScreenContext context;
  context.canvas = canvasObject;
  context.ui = ui;
  context.animator.backgroundRect = backgroundRect;
  context.animator.backgroundButton = backgroundButton;
  BuildUIGame(context, train, joysticks);
  BuildUIPause(context);
  BuildUIGameContinue(context);
  BuildUIGameOver(context);
  BuildUIMainMenu(context);
  BuildUIOptions(context);
  BuildUICredits(context);
  BuildUIShop(context);  // below the dialogs it opens
  BuildUIConfirm(context);
  BuildUIInfo(context);
  BuildUIMission(context);
  BuildUITutorial(context, joysticks);
  BuildUIRateGame(context);
  // The gate hands over to the first screen (at once when the age range is already known).
  BuildUIPrivacy(context);
}

}  // namespace game
