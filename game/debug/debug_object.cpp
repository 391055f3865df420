#include "game/debug/debug_object.h"

#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/debug/debug_exception.h"
#include "game/debug/debug_file.h"

namespace game {

engine::GameObject* BuildDebugObject(const DebugObjectDef& def) {
  engine::GameObject* root = engine::CreateObject(kDebugObjectName);

  engine::GameObject* canvasObject = root->CreateChild("Debug Canvas");
  canvasObject->AddComponent<engine::RectTransform>();
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->SetRenderMode(engine::Canvas::RenderMode::ScreenSpaceOverlay);
  canvas->SetScaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
  canvas->SetReferenceResolution({1280.f, 720.f});
  canvas->SetMatchWidthOrHeight(0.5f);
  canvas->SetSortingOrder(def.sortingOrder);
  engine::GameObject* content = canvasObject->CreateChild("Debug Content");
  content->AddComponent<engine::RectTransform>();

  // The controller first: the panels must exist when the frame-rate panel and the log wake.
  root->AddComponent<DebugController>(def.controller, content);
  root->AddComponent<DebugFile>(def.maxFileMessages);
  root->AddComponent<DebugFPS>(def.fps);
  root->AddComponent<DebugScreen>(def.screen);
  // Last: it takes the file and the log of its own object when it wakes.
  root->AddComponent<DebugException>();
  return root;
}

}  // namespace game
