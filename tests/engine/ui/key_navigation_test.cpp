// Walking a screen with the keys: the order and what is passed over, what Return does to each
// kind of widget, the sideways action, the open list, and that a key is never taken twice by
// a field and the walk.
#include "engine/ui/key_navigation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_test_util.h"

namespace engine {
namespace {

struct Walk : ::testing::Test {
  Walk() {
    in = f.runtime.AddSystem(std::make_unique<InputSystem>());
    nav = f.canvasObject->AddComponent<KeyNavigation>();
    button = Widget<Button>("Button", 200.f);
    button->onClick.AddListener([this] { ++presses; });
    field = Widget<InputField>("Field", 120.f);
    auto* label =
        f.Rect("Text", field->gameObject(), {0, 0}, {180, 30})->gameObject()->AddComponent<Text>();
    field->SetTextComponent(label);
    toggle = Widget<Toggle>("Toggle", 40.f);
    list = Widget<Dropdown>("List", -40.f);
    list->AddOptions({"One", "Two", "Three"});
    frame = f.Rect("Frame", nullptr, {0, 0}, {10, 10});
    nav->SetFocusFrame(frame);
    f.runtime.Frame();
  }

  template <class T>
  T* Widget(const std::string& name, float y) {
    RectTransform* rt = f.Rect(name, nullptr, {0, y}, {200, 40});
    rt->gameObject()->AddComponent<Image>();
    T* w = rt->gameObject()->template AddComponent<T>();
    return w;
  }

  void Press(KeyCode key) {
    in->InjectKey(key, true);
    f.runtime.Frame();
    in->InjectKey(key, false);
    f.runtime.Frame();
  }

  test::UiFixture f;
  InputSystem* in = nullptr;
  KeyNavigation* nav = nullptr;
  Button* button = nullptr;
  InputField* field = nullptr;
  Toggle* toggle = nullptr;
  Dropdown* list = nullptr;
  RectTransform* frame = nullptr;
  int presses = 0;
};

TEST_F(Walk, ArrowsWalkTheStopsInOrderPassingOverThoseThatCannotBeUsed) {
  nav->Add(button);
  nav->Add(toggle);
  nav->Add(list);
  EXPECT_EQ(nav->Focused(), nullptr);
  EXPECT_FALSE(frame->gameObject()->ActiveSelf());  // nothing shows before the first key

  Press(KeyCode::Down);
  EXPECT_EQ(nav->Focused(), button);
  EXPECT_TRUE(frame->gameObject()->ActiveSelf());
  EXPECT_EQ(frame->gameObject()->Parent(), button->gameObject());

  toggle->SetInteractable(false);
  Press(KeyCode::Down);
  EXPECT_EQ(nav->Focused(), list);
  Press(KeyCode::Down);
  EXPECT_EQ(nav->Focused(), button);  // round again
  Press(KeyCode::Up);
  EXPECT_EQ(nav->Focused(), list);
  Press(KeyCode::Left);  // no sideways action: a step back
  EXPECT_EQ(nav->Focused(), button);

  in->InjectTouch(1, TouchPhase::Began, {40, 40});  // a finger takes over
  f.runtime.Frame();
  in->InjectTouch(1, TouchPhase::Ended, {40, 40});
  f.runtime.Frame();
  EXPECT_EQ(nav->Focused(), nullptr);
  EXPECT_FALSE(frame->gameObject()->ActiveSelf());
}

TEST_F(Walk, ReturnWorksEachKindOfWidget) {
  nav->Add(button);
  nav->Add(toggle);
  nav->Add(list);
  nav->Add(field);
  nav->Focus(button);
  Press(KeyCode::Return);
  EXPECT_EQ(presses, 1);
  button->SetInteractable(false);
  nav->Submit();
  EXPECT_EQ(presses, 1);  // not interactable: moved on instead
  EXPECT_EQ(nav->Focused(), toggle);

  const bool was = toggle->IsOn();
  Press(KeyCode::Return);
  EXPECT_NE(toggle->IsOn(), was);

  std::vector<int> picked;
  list->onValueChanged.AddListener([&](int v) { picked.push_back(v); });
  nav->Focus(list);
  Press(KeyCode::Return);
  ASSERT_TRUE(list->IsExpanded());
  Press(KeyCode::Down);
  Press(KeyCode::Down);
  Press(KeyCode::Down);  // the last option holds
  EXPECT_TRUE(list->IsExpanded());
  Press(KeyCode::Return);
  EXPECT_FALSE(list->IsExpanded());
  EXPECT_EQ(list->Value(), 2);
  EXPECT_EQ(picked, (std::vector<int>{1, 2}));
  Press(KeyCode::Return);
  Press(KeyCode::Escape);  // closes the list and nothing else
  EXPECT_FALSE(list->IsExpanded());
  EXPECT_EQ(nav->Focused(), list);
}

TEST_F(Walk, ReturnInAFieldStartsTheEditAndTheNextReturnEndsItAndMovesOn) {
  nav->Add(field);
  nav->Add(toggle);
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  nav->Focus(field);
  Press(KeyCode::Return);
  ASSERT_TRUE(field->IsFocused());
  in->InjectText("42");
  f.runtime.Frame();
  Press(KeyCode::Right);  // the caret's business, not a step
  EXPECT_EQ(nav->Focused(), field);
  Press(KeyCode::Return);
  EXPECT_FALSE(field->IsFocused());  // ended once, not started again by the same key
  EXPECT_EQ(ended, (std::vector<std::string>{"42"}));
  EXPECT_EQ(nav->Focused(), toggle);
}

TEST_F(Walk, ASidewaysActionTakesLeftAndRight) {
  std::vector<int> steps;
  nav->Add(button, [&](int d) { steps.push_back(d); });
  nav->Add(toggle);
  nav->Focus(button);
  Press(KeyCode::Right);
  Press(KeyCode::Left);
  in->InjectControllerButton(ControllerButton::DPadRight, true);
  f.runtime.Frame();
  in->InjectControllerButton(ControllerButton::DPadRight, false);
  f.runtime.Frame();
  EXPECT_EQ(steps, (std::vector<int>{1, -1, 1}));
  EXPECT_EQ(nav->Focused(), button);
  Press(KeyCode::Down);
  EXPECT_EQ(nav->Focused(), toggle);
}

}  // namespace
}  // namespace engine
