#pragma once
// A headless runtime with a UI system and an overlay canvas of 1280 x 720 at scale 1, so
// canvas units and screen pixels coincide in these tests.
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::test {

struct UiFixture {
  explicit UiFixture(bool readInput = false) : runtime({.headless = true}) {
    ui = runtime.AddSystem(std::make_unique<UiSystem>(UiSystemOptions{.readInput = readInput}));
    ui->SetScreenSize({1280.f, 720.f});
    canvasObject = runtime.CreateObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    canvas->SetReferenceResolution({1280.f, 720.f});
  }

  // A rect under `parent` (the canvas when null), centred anchors unless told otherwise.
  RectTransform* Rect(const std::string& name, GameObject* parent, Vec2 position, Vec2 size) {
    GameObject* o = (parent ? parent : canvasObject)->CreateChild(name);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
  }

  // Screen point of a rect's centre.
  Vec2 Center(RectTransform* rt) { return rt->WorldRect().Center(); }

  void Click(Vec2 at, int pointer = 0) {
    ui->ProcessPointer(pointer, at, true);
    ui->ProcessPointer(pointer, at, false);
  }

  Runtime runtime;
  UiSystem* ui = nullptr;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace engine::test
