/*
 * Builds and styles UI objects by adding engine components to them. The small helpers dress an
 * object the caller already has, while the screen, panel and button builders create children under
 * a parent and run those helpers on them. Nothing is stored here: the caller gets back a raw
 * pointer to adjust further, and button clicks stay unwired until it adds a listener.
 */
#include "game/scenes/screen_kit.h"

#include <string>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace game::kit {

using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

// A rect already on the object is reused, so a second call places it anew. Both anchors are the
// same point, which makes the size delta the full size.
RectTransform* Rect(GameObject* o, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
  auto* r = o->GetComponent<RectTransform>();
  if (!r) r = o->AddComponent<RectTransform>();
  r->SetAnchors(anchor, anchor);
  r->SetPivot(pivot);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(position);
  return r;
}

// An inset of 12 in a 340 by 400 parent leaves 316 by 376.
RectTransform* Fill(GameObject* o, float inset) {
  auto* r = o->GetComponent<RectTransform>();
  if (!r) r = o->AddComponent<RectTransform>();
  r->Stretch({inset, inset}, {inset, inset});
  return r;
}

// Adds a new image on every call, unlike Rect, so call it once per object.
engine::Image* Img(GameObject* o, std::string_view sprite, engine::Color color) {
  auto* i = o->AddComponent<engine::Image>();
  i->SetSprite(sprite);
  i->SetColor(color);
  return i;
}

engine::Image* Sliced(GameObject* o, std::string_view sprite, float border) {
  auto* i = Img(o, sprite);
  i->SetType(engine::Image::Type::Sliced);
  i->SetSliceBorder(border, border, border, border);
  i->SetPixelsPerUnitMultiplier(2.f);  // the art's corners drawn at half size
  return i;
}

engine::Text* Label(GameObject* o, engine::TextAnchor align, float size, engine::Color color) {
  auto* t = o->AddComponent<engine::Text>();
  t->SetFontSize(size);
  t->SetBold(true);
  t->SetAlignment(align);
  t->SetColor(color);
  // Keeps a caption from taking the press meant for the button under it.
  t->SetRaycastTarget(false);
  return t;
}

GameObject* ScreenObject(GameObject* canvas, std::string_view name, const UIAnimator::Def& def,
                         GameObject** content) {
  GameObject* screen = canvas->CreateChild(std::string(name));
  screen->AddComponent<RectTransform>()->Stretch();
  GameObject* c = screen->CreateChild("Content");
  c->AddComponent<RectTransform>()->Stretch();
  screen->AddComponent<UIAnimator>(def);
  if (content) *content = c;
  return screen;
}

GameObject* Panel(GameObject* parent, std::string_view name, std::string_view title, Vec2 position,
                  Vec2 size) {
  GameObject* p = parent->CreateChild(std::string(name));
  Rect(p, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  Sliced(p, "ui/panel", 40.f);
  if (!title.empty()) {
    GameObject* t = p->CreateChild("Title");
    // Leaves 30 units free on each side: a panel 1220 wide gets a title 1160 wide.
    Rect(t, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -18.f}, {size.x - 60.f, 56.f});
    Label(t, engine::TextAnchor::MiddleCenter, 40.f, kGold)->SetText(title);
  }
  return p;
}

engine::Button* TextButton(GameObject* parent, std::string_view name, std::string_view caption,
                           Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject* o = parent->CreateChild(std::string(name));
  // The pivot is the centre, so `position` runs from the anchor to the button's middle.
  Rect(o, anchor, {0.5f, 0.5f}, position, size);
  auto* image = Sliced(o, "ui/button", 30.f);
  auto* b = o->AddComponent<engine::Button>();
  b->SetTargetGraphic(image);
  GameObject* text = o->CreateChild("Label");
  auto* r = Fill(text);
  r->SetOffsetMin({0.f, 5.f});  // the art's face sits a little above its shadow
  // The caption scales with the height: 58 gives a font size of about 24.4.
  Label(text, engine::TextAnchor::MiddleCenter, size.y * 0.42f)->SetText(caption);
  return b;
}

engine::Button* IconButton(GameObject* parent, std::string_view name, std::string_view icon,
                           Vec2 anchor, Vec2 position, float size) {
  GameObject* o = parent->CreateChild(std::string(name));
  Rect(o, anchor, {0.5f, 0.5f}, position, {size, size});
  auto* image = Img(o, "ui/button_small");
  auto* b = o->AddComponent<engine::Button>();
  b->SetTargetGraphic(image);
  // Must stay the first child: the shop's page buttons fetch it with Child(0) to mirror it.
  GameObject* i = o->CreateChild("Icon");
  Rect(i, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {size * 0.62f, size * 0.62f});
  Img(i, icon)->SetRaycastTarget(false);
  return b;
}

}  // namespace game::kit
