/*
 * Checks which object a pointer reaches in the UI, which events it then gets, and what ends up in
 * the draw list. Tests lay out rects on a canvas, then ask Raycast for the top-most target or feed
 * pointer states through ProcessPointer and the fixture's Click. A hit first finds the graphic on
 * top, then the event climbs from it to the nearest parent that handles it. Canvas groups, masks,
 * canvas order and scale can each change the outcome. In the screen canvas tests an offset of {0,
 * 0} lies at {640, 360}, so offsets translate straight into pointer positions.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui/ui_test_util.h"

namespace engine {
namespace {

// Records every pointer event it gets, by name.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // Kept in order of arrival, so tests can compare the whole sequence and not just which events
  // came.
  std::vector<std::string> events;
  // Holds the delta of the latest drag event alone; each new one overwrites it.
  Vec2 lastDelta;
  void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
  void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
  void OnDrag(PointerEventData& e) override {
    events.push_back("drag");
    lastDelta = e.delta;
  }
  void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
};

// GoogleTest builds a new UiFixture for each test, so rects and pointer state do not carry over.
struct Routing : ::testing::Test {
  test::UiFixture f;

  // The position is the offset from the parent's centre, and a null parent puts the box on the
  // fixture's canvas. The Image is what makes the rect a target for raycasts.
  Image* Box(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
    return f.Rect(name, parent, pos, size)->gameObject()->AddComponent<Image>();
  }
  // The listener keeps the clicks pointer, so the counter has to outlive the button; tests pass
  // the address of a local that lives as long as they do.
  Button* ButtonAt(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, int* clicks) {
    Image* img = Box(name, parent, pos, size);
    auto* b = img->gameObject()->AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
};

TEST_F(Routing, TheTopMostTargetInDrawOrderTakesThePointer) {
  Image* back = Box("Back", nullptr, {0, 0}, {400, 400});
  Image* front = Box("Front", nullptr, {0, 0}, {100, 100});  // later sibling: drawn on top
  // Covers x from 765 to 815, inside Back but clear of Front, so the second raycast below compares
  // a child with its own parent.
  Image* inner = Box("Inner", back->gameObject(), {150, 0}, {50, 50});  // child of the back one
  Vec2 centre{640, 360};

  EXPECT_EQ(f.ui->Raycast(centre), front->gameObject());
  EXPECT_EQ(f.ui->Raycast(centre + Vec2{150, 0}), inner->gameObject());
  EXPECT_EQ(f.ui->Raycast(centre + Vec2{-150, 0}), back->gameObject());
  EXPECT_EQ(f.ui->Raycast({10, 10}), nullptr);

  front->gameObject()->transform().SetLocalScale({0, 0, 1});  // hidden by scaling to nothing
  EXPECT_EQ(f.ui->Raycast(centre), back->gameObject());
  front->gameObject()->transform().SetLocalScale({1, 1, 1});
  // Back is now the later sibling and is drawn over Front, so it takes the centre although Front
  // has its full size again.
  front->gameObject()->SetAsFirstSibling();
  EXPECT_EQ(f.ui->Raycast(centre), back->gameObject());
}

TEST_F(Routing, TargetsThatDoNotCatchPointersAreSkipped) {
  Image* back = Box("Back", nullptr, {0, 0}, {400, 400});
  struct Case {
    const char* what;
    std::function<void(Image*)> apply;
  };
  // Each entry stops the front box from catching the pointer in a different way, and the raycast
  // must then fall through to the box behind it.
  const Case cases[] = {
      {"raycast target off", [](Image* i) { i->SetRaycastTarget(false); }},
      {"inactive object", [](Image* i) { i->gameObject()->SetActive(false); }},
      {"disabled image", [](Image* i) { i->SetEnabled(false); }},
      {"group not blocking",
       [](Image* i) { i->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }},
      {"moved out of view",
       [](Image* i) {
         i->rectTransform()->SetAnchoredPosition({0, -1000});
       }},
  };
  for (const Case& c : cases) {
    Image* front = Box("Front", nullptr, {0, 0}, {100, 100});
    c.apply(front);
    EXPECT_EQ(f.ui->Raycast({640, 360}), back->gameObject()) << c.what;
    // Removed before the next pass, so that one case's box cannot answer for another's.
    f.runtime.DestroyImmediate(front->gameObject());
  }
}

TEST_F(Routing, ClicksReachTheNearestHandlerUpTheParents) {
  int clicks = 0;
  Button* button = ButtonAt("Button", nullptr, {0, 0}, {200, 80}, &clicks);
  Image* label = Box("Label", button->gameObject(), {0, 0}, {100, 30});  // a child graphic over it
  Vec2 at = f.Center(label->rectTransform());
  // The label is hit first because it lies on top, but it handles no clicks, so the click climbs
  // to the button above it in the hierarchy.
  f.Click(at);
  EXPECT_EQ(clicks, 1);

  // Pressed on the button, released off it: no click.
  f.ui->ProcessPointer(0, at, true);
  // The press was on the button, but at {10, 10} there is nothing, so the release does not
  // complete a click.
  f.ui->ProcessPointer(0, {10, 10}, false);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Routing, NonInteractableButtonsBlockButDoNotClick) {
  int backClicks = 0, clicks = 0;
  ButtonAt("Back", nullptr, {0, 0}, {400, 400}, &backClicks);
  Button* button = ButtonAt("Front", nullptr, {0, 0}, {100, 100}, &clicks);
  // A locked button still takes the pointer. The click is swallowed there and does not pass to the
  // button behind, which covers the same spot.
  button->SetInteractable(false);
  f.Click({640, 360});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(backClicks, 0);

  button->SetInteractable(true);
  auto* group = button->gameObject()->AddComponent<CanvasGroup>();
  // The button itself is interactable again at this point, so the group alone is what blocks the
  // click.
  group->SetInteractable(false);
  f.Click({640, 360});
  EXPECT_EQ(clicks, 0);
  group->SetInteractable(true);
  f.Click({640, 360});
  EXPECT_EQ(clicks, 1);
}

struct GroupCase {
  const char* name;
  // Where the locking group goes: "panel" (the button's parent rect) or "holder" (a plain
  // object above the canvas); how the button's own group, if any, is set.
  const char* lockOn;
  // Switches the CanvasGroup component on or off. The group is set to not interactable in every
  // case, so a disabled one must have no effect.
  bool lockEnabled;
  bool ownGroupIgnoresParents;
  bool clicks;
};

// The last column is the expected result: the click gets through if the lock is disabled or the
// button's own group ignores its parents, wherever the lock sits.
const GroupCase kGroups[] = {
    {"locked_panel_above", "panel", true, false, false},
    {"locked_object_above_the_canvas", "holder", true, false, false},
    {"disabled_lock", "panel", false, false, true},
    {"own_group_ignores_the_lock", "panel", true, true, true},
    {"own_group_ignores_a_lock_above_the_canvas", "holder", true, true, true},
};

// Routing already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class Groups : public Routing, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(Groups, ALockingGroupAboveStopsClicksUnlessSwitchedOffOrIgnored) {
  const GroupCase& c = GetParam();
  GameObject* holder = f.runtime.CreateObject("Holder");
  // Puts a plain object above the canvas, so a lock on it has to be found by looking beyond the
  // canvas's own hierarchy.
  f.canvasObject->SetParent(holder, false);
  GameObject* panel = f.Rect("Panel", nullptr, {0, 0}, {400, 400})->gameObject();
  int clicks = 0;
  Button* button = ButtonAt("Button", panel, {0, 0}, {100, 100}, &clicks);
  auto* lock = (std::string(c.lockOn) == "panel" ? panel : holder)->AddComponent<CanvasGroup>();
  lock->SetInteractable(false);
  lock->SetEnabled(c.lockEnabled);
  if (c.ownGroupIgnoresParents)
    button->gameObject()->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
  // The new parent and groups get one frame to take effect before the click.
  f.runtime.Frame();
  f.Click({640, 360});
  EXPECT_EQ(clicks, c.clicks ? 1 : 0);
}

// Case names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, Groups, ::testing::ValuesIn(kGroups),
                         [](const auto& info) { return std::string(info.param.name); });

// A button's look follows the groups above it as they change, one frame later at most.
struct LookCase {
  const char* name;
  // Gets the panel that holds the button, a second panel that is already locked, and the button;
  // it changes any of them in place.
  std::function<void(GameObject* panel, GameObject* locked, Button* button)> change;
  // Expected state after the change, checked against both the tint and IsInteractable.
  bool disabled;
};

// The last three rows move the button under the locked panel and lift or bypass the lock in the
// same call, with no frame in between. They must end up looking normal, even though the move alone
// gives a disabled button.
const LookCase kLooks[] = {
    {"untouched", [](GameObject*, GameObject*, Button*) {}, false},
    {"panel_locked",
     [](GameObject* panel, GameObject*, Button*) {
       panel->AddComponent<CanvasGroup>()->SetInteractable(false);
     },
     true},
    {"moved_under_a_locked_panel",
     [](GameObject*, GameObject* locked, Button* b) { b->gameObject()->SetParent(locked, false); },
     true},
    {"lock_switched_off",
     [](GameObject*, GameObject* locked, Button* b) {
       b->gameObject()->SetParent(locked, false);
       locked->GetComponent<CanvasGroup>()->SetEnabled(false);
     },
     false},
    {"lock_lifted",
     [](GameObject*, GameObject* locked, Button* b) {
       b->gameObject()->SetParent(locked, false);
       locked->GetComponent<CanvasGroup>()->SetInteractable(true);
     },
     false},
    {"own_group_ignores_the_lock",
     [](GameObject*, GameObject* locked, Button* b) {
       b->gameObject()->SetParent(locked, false);
       b->gameObject()->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
     },
     false},
};

class Looks : public Routing, public ::testing::WithParamInterface<LookCase> {};

TEST_P(Looks, AButtonLooksDisabledExactlyWhileAGroupAboveLocksIt) {
  GameObject* panel = f.Rect("Panel", nullptr, {0, 0}, {400, 400})->gameObject();
  GameObject* locked = f.Rect("Locked", nullptr, {0, 0}, {400, 400})->gameObject();
  locked->AddComponent<CanvasGroup>()->SetInteractable(false);
  int clicks = 0;
  Button* button = ButtonAt("Button", panel, {0, 0}, {100, 100}, &clicks);
  // With no fade the tint goes straight to its final colour; otherwise the comparison below could
  // catch it part of the way.
  button->Colors().fadeDuration = 0.f;
  // Lets the button settle in its normal look first, so that the change is seen as a change and
  // not as its initial state.
  f.runtime.RunFrames(2);
  GetParam().change(panel, locked, button);
  f.runtime.RunFrames(2);
  const Color want = GetParam().disabled ? button->Colors().disabled : button->Colors().normal;
  EXPECT_EQ(button->TargetGraphic()->Tint(), want);
  EXPECT_EQ(button->IsInteractable(), !GetParam().disabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, Looks, ::testing::ValuesIn(kLooks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routing, MasksCutOffWhatLiesOutsideThem) {
  auto* view = f.Rect("View", nullptr, {0, 0}, {100, 100});
  view->gameObject()->AddComponent<RectMask>();
  // Reaches from x 340 to 940, while the mask leaves just 590 to 690. The second raycast, at 840,
  // is over this image but outside the mask and must find nothing.
  Image* wide = Box("Wide", view->gameObject(), {0, 0}, {600, 100});
  EXPECT_EQ(f.ui->Raycast({640, 360}), wide->gameObject());
  EXPECT_EQ(f.ui->Raycast({640 + 200, 360}), nullptr);
}

TEST_F(Routing, HigherSortingOrderCanvasesAreOnTop) {
  GameObject* overlay = f.runtime.CreateObject("Overlay");
  auto* c2 = overlay->AddComponent<Canvas>();
  c2->SetReferenceResolution({1280, 720});
  Image* top = Box("Top", overlay, {0, 0}, {100, 100});
  Image* bottom = Box("Bottom", nullptr, {0, 0}, {100, 100});
  EXPECT_EQ(f.ui->Raycast({640, 360}), top->gameObject());  // same order: enabled later wins
  // Below the other canvas's order, so its box no longer wins by having been enabled later.
  c2->SetSortingOrder(-1);
  // Applies the new order without running a frame, so the next raycast already sees it.
  f.ui->LayoutAll();
  EXPECT_EQ(f.ui->Raycast({640, 360}), bottom->gameObject());
}

TEST_F(Routing, ADragPastTheThresholdGoesToTheScrollViewAndCancelsTheClick) {
  auto* view = f.Rect("Scroll View", nullptr, {0, 0}, {400, 300});
  view->gameObject()->AddComponent<Image>();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  // Sits on the same object as the ScrollRect and receives the same drag events, which makes the
  // scroll view's share of the gesture visible.
  auto* recorder = view->gameObject()->AddComponent<Recorder>();
  // Three times as tall as the view, so there is room to scroll by the 60 pixels used below.
  auto* content = f.Rect("Content", view->gameObject(), {0, 0}, {400, 900});
  scroll->SetContent(content);
  int clicks = 0;
  Button* button = ButtonAt("Button", content->gameObject(), {0, 0}, {200, 80}, &clicks);
  Vec2 at = f.Center(button->GetComponent<RectTransform>());

  // Small wobble under the threshold: still a click, no drag.
  f.ui->ProcessPointer(0, at, true);
  f.ui->ProcessPointer(0, at + Vec2{0, 4}, true);
  f.ui->ProcessPointer(0, at + Vec2{0, 4}, false);
  EXPECT_EQ(clicks, 1);
  // Being empty also shows that the press stayed with the button and did not climb on to the
  // scroll view's object.
  EXPECT_TRUE(recorder->events.empty());

  // Past the threshold: the scroll view drags, the button lets go and does not click.
  f.ui->ProcessPointer(0, at, true);
  f.ui->ProcessPointer(0, at + Vec2{0, 30}, true);
  EXPECT_TRUE(button->IsPointerDown() == false);
  f.ui->ProcessPointer(0, at + Vec2{0, 60}, true);
  f.ui->ProcessPointer(0, at + Vec2{0, 60}, false);
  EXPECT_EQ(clicks, 1);
  // The move that crosses the threshold yields both "begin" and the first "drag", the second move
  // yields the other "drag", and the release yields "end". There is no "down" or "up", because the
  // press belonged to the button.
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
  // The delta counts from the previous position, not from the press: 60 - 30 = 30. The content
  // below moves by the whole 60, including the part used to cross the threshold.
  EXPECT_NEAR(recorder->lastDelta.y, 30.f, 1e-4f);
  EXPECT_NEAR(content->AnchoredPosition().y, 60.f, 1e-3f);  // the content followed the finger
}

TEST_F(Routing, PressAndReleaseEventsGoToTheHandlerThatTookThePress) {
  Image* box = Box("Box", nullptr, {0, 0}, {100, 100});
  auto* r = box->gameObject()->AddComponent<Recorder>();
  f.Click({640, 360});
  // The release is reported before the click it leads to, and handlers may rely on that order.
  EXPECT_EQ(r->events, (std::vector<std::string>{"down", "up", "click"}));
  // After the release the pointer is still remembered at its last position, over the box. The
  // overload with a Vec2 asks about a place and needs no pointer.
  EXPECT_TRUE(f.ui->IsPointerOverUI(0));
  EXPECT_TRUE(f.ui->IsPointerOverUI(Vec2{640, 360}));
  EXPECT_FALSE(f.ui->IsPointerOverUI(Vec2{5, 5}));
}

TEST_F(Routing, AListMovedOutOfViewAndBackTakesPointersAgain) {
  // A screen's list inside its mask, moved out of view as a hidden screen is and back.
  RectTransform* screen = f.Rect("Screen", nullptr, {0, 0}, {600, 600});
  GameObject* view = f.Rect("Viewport", screen->gameObject(), {0, 0}, {400, 400})->gameObject();
  view->AddComponent<RectMask>();
  Image* row = Box("Row", view, {0, 0}, {300, 100});
  EXPECT_EQ(f.ui->Raycast({640, 360}), row->gameObject());
  // The screen is 600 high and its centre moves to y -640, so its top edge is at -340 and nothing
  // of it remains in view.
  screen->SetAnchoredPosition({0, -1000});
  EXPECT_EQ(f.ui->Raycast({640, 360}), nullptr);
  EXPECT_EQ(f.ui->BuildDrawList().vertices.size(), 0u) << "nothing below the mask is drawn";
  screen->SetAnchoredPosition({0, 0});
  EXPECT_EQ(f.ui->Raycast({640, 360}), row->gameObject());
  // One quad for the row; the mask and the screen have no graphic of their own and add nothing.
  EXPECT_EQ(f.ui->BuildDrawList().vertices.size(), 4u);
}

TEST_F(Routing, RaycastAgainSeesWhatMovedOnceAFrameHasPassed) {
  Image* a = Box("A", nullptr, {0, 0}, {100, 100});
  Image* b = Box("B", nullptr, {300, 0}, {100, 100});
  EXPECT_EQ(f.ui->Raycast({640, 360}), a->gameObject());
  // Box B is 300 to the right of the centre, at x 940. No frame has passed since the Raycast
  // above, and nothing has moved.
  EXPECT_EQ(f.ui->RaycastAgain({940, 360}), b->gameObject()) << "the same targets, asked again";
  b->rectTransform()->SetAnchoredPosition({0, 0});  // now over A
  f.runtime.Frame();
  // Both boxes now lie on the centre, and B wins as the later sibling. The place it left, at 940,
  // must be empty.
  EXPECT_EQ(f.ui->RaycastAgain({640, 360}), b->gameObject());
  EXPECT_EQ(f.ui->RaycastAgain({940, 360}), nullptr);
}

TEST(RoutingThroughInput, InjectedMouseAndTouchesClickButtons) {
  // Builds its own fixture instead of using Routing, because reading input is chosen when the
  // fixture is constructed.
  test::UiFixture f(/*readInput=*/true);
  auto* input = f.runtime.AddSystem(std::make_unique<InputSystem>());
  auto* rt = f.Rect("Button", nullptr, {0, 0}, {200, 80});
  rt->gameObject()->AddComponent<Image>();
  int clicks = 0;
  rt->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

  // Press and release are injected with a frame between them, so that the UI sees the button held
  // down once before it is let go.
  input->InjectMouse({640, 360}, true);
  f.runtime.Frame();
  input->InjectMouse({640, 360}, false);
  f.runtime.Frame();
  EXPECT_EQ(clicks, 1);

  input->InjectTouch(1, TouchPhase::Began, {650, 350});
  f.runtime.Frame();
  input->InjectTouch(1, TouchPhase::Ended, {650, 350});
  f.runtime.Frame();
  // One more frame after the touch has ended: a touch that was not dropped could click again, and
  // the count must stay at 2.
  f.runtime.Frame();
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(WorldCanvas, RectsInWorldUnitsDrawAndCatchPointersThroughTheCamera) {
  test::UiFixture f;
  GameObject* cam = f.runtime.CreateObject("Camera");
  auto* camera = cam->AddComponent<Camera>();
  camera->SetPixelSizeOverride(1280, 720);  // 720 px over 10.8 units: 66.67 px a unit
  GameObject* worldUi = f.runtime.CreateObject("Floating Bar");
  auto* c = worldUi->AddComponent<Canvas>();
  c->SetRenderMode(Canvas::RenderMode::WorldSpace);
  // No RectTransform is added by hand here; the object has one once the Canvas is on it.
  auto* rt = worldUi->GetComponent<RectTransform>();
  // Sizes are in world units on this canvas: 2 by 0.5 units come to about 133 by 33 pixels.
  rt->SetSizeDelta({2.f, 0.5f});
  worldUi->transform().SetLocalPosition({3.f, 1.f, 0.f});
  auto* bar = worldUi->AddComponent<Image>();

  float ppu = 720.f / 10.8f;
  // Three units right and one up from the middle of the view, which is about {840, 426.67} in
  // pixels.
  Vec2 centre{640.f + 3.f * ppu, 360.f + 1.f * ppu};
  EXPECT_EQ(f.ui->Raycast(centre), worldUi);
  // The bar reaches 1 unit to each side of its centre, so a point 1.2 units away misses it.
  EXPECT_EQ(f.ui->Raycast(centre + Vec2{1.2f * ppu, 0.f}), nullptr);
  // Half a unit to the right on screen has to come back as 0.5, which shows that local coordinates
  // are in world units, not pixels.
  Vec2 local = f.ui->ScreenToLocal(*rt, centre + Vec2{ppu * 0.5f, 0.f});
  EXPECT_NEAR(local.x, 0.5f, 1e-3f);

  const UiDrawList& list = f.ui->BuildDrawList();
  ASSERT_EQ(list.vertices.size(), 4u);
  // Vertices are in screen pixels: half the bar's width is 1 unit, or ppu pixels, and half its
  // height is 0.25 units.
  EXPECT_NEAR(list.vertices[0].position.x, centre.x - ppu, 1e-2f);  // bottom-left corner
  EXPECT_NEAR(list.vertices[0].position.y, centre.y - 0.25f * ppu, 1e-2f);
  (void)bar;
}

TEST(Masks, ClipWhatTheyHoldAndSkipWhatLiesOutside) {
  test::UiFixture f;
  auto* view = f.Rect("View", nullptr, {0, 0}, {100, 100});
  view->gameObject()->AddComponent<RectMask>();
  f.Rect("Inside", view->gameObject(), {0, 0}, {50, 50})->gameObject()->AddComponent<Image>();
  // Spans x 675 to 725 and so crosses the mask's right edge at 690. It still counts as a whole
  // quad; the clip rectangle of the batch is what cuts it.
  f.Rect("Across", view->gameObject(), {60, 0}, {50, 50})->gameObject()->AddComponent<Image>();
  f.Rect("Outside", view->gameObject(), {300, 0}, {50, 50})->gameObject()->AddComponent<Image>();
  const UiDrawList& list = f.ui->BuildDrawList();
  EXPECT_EQ(list.QuadCount(), 2u);  // the one wholly outside is not drawn at all
  ASSERT_FALSE(list.batches.empty());
  EXPECT_TRUE(list.batches[0].clipped);
  // The mask in screen pixels: its lower corner is at 640 - 50 and 360 - 50, and its size is 100
  // by 100.
  EXPECT_EQ(list.batches[0].clip, (Rect{590, 310, 100, 100}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(LateUiSystem, FindsCanvasesMadeBeforeIt) {
  Runtime rt({.headless = true});
  GameObject* canvas = rt.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto* box = canvas->CreateChild("Box")->AddComponent<RectTransform>();
  box->gameObject()->AddComponent<Image>();
  // Added after the canvas and its box exist, so the system has to pick up canvases already there
  // and cannot depend on being told as they are enabled.
  auto* ui = rt.AddSystem(std::make_unique<UiSystem>(UiSystemOptions{.readInput = false}));
  rt.Frame();
  EXPECT_EQ(ui->Raycast({640, 360}), box->gameObject());
  rt.DestroyImmediate(canvas);  // and lets go of them when they go
  EXPECT_TRUE(ui->Canvases().empty());
}

}  // namespace
}  // namespace engine
