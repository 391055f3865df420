/*
 * Plays pointer and keyboard input against the slider, toggle, input field and dropdown, then
 * checks their values, visuals and change events. Widgets are assembled by hand: a rect with an
 * Image, the widget component on the same object, and child rects wired in through setters.
 * Listeners append to local vectors, so a test sees both how often an event fired and with what.
 * Screen points match canvas units here, with the canvas centre at (640, 360).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_test_util.h"

namespace engine {
namespace {

struct Widgets : ::testing::Test {
  test::UiFixture f;
};

TEST_F(Widgets, SliderFollowsThePointerAlongItsTrack) {
  auto* track = f.Rect("Slider", nullptr, {0, 0}, {400, 40});  // x from 440 to 840
  track->gameObject()->AddComponent<Image>();
  auto* slider = track->gameObject()->AddComponent<Slider>();
  auto* fill = f.Rect("Fill", track->gameObject(), {0, 0}, {0, 0});
  auto* handle = f.Rect("Handle", track->gameObject(), {0, 0}, {20, 0});
  slider->SetFillRect(fill);
  slider->SetHandleRect(handle);
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

  // The value is the distance along the track: (540 - 440) / 400 = 0.25, and below (742 - 440) /
  // 400 = 0.755.
  f.ui->ProcessPointer(0, {540, 360}, true);  // a press jumps to the point
  EXPECT_NEAR(slider->Value(), 0.25f, 1e-4f);
  f.ui->ProcessPointer(0, {742, 360}, true);  // drags move at once, no threshold
  EXPECT_NEAR(slider->Value(), 0.755f, 1e-4f);
  // Far beyond the right end, the value stops at 1 and the drag still holds.
  f.ui->ProcessPointer(0, {2000, 360}, true);
  EXPECT_EQ(slider->Value(), 1.f);
  f.ui->ProcessPointer(0, {2000, 360}, false);
  // One event each for the press and the two moves; the release changes nothing and stays silent.
  EXPECT_EQ(values.size(), 3u);
  EXPECT_NEAR(fill->WorldRect().width, 400.f, 1e-3f);
  EXPECT_NEAR(handle->WorldRect().Center().x, 840.f, 1e-3f);

  slider->SetRange(0, 10);
  slider->SetWholeNumbers(true);
  // Rounded to 3, which is 0.3 of the range 0 to 10, so the fill covers 120 of 400.
  slider->SetValue(3.4f);
  EXPECT_EQ(slider->Value(), 3.f);
  EXPECT_NEAR(fill->WorldRect().width, 120.f, 1e-3f);
  slider->SetInteractable(false);
  // Would set 9 if the slider still took input, as 800 lies 0.9 along the track.
  f.Click({800, 360});
  EXPECT_EQ(slider->Value(), 3.f);
}

TEST_F(Widgets, ToggleFlipsOnClickAndShowsItsCheckmark) {
  auto* box = f.Rect("Toggle", nullptr, {0, 0}, {40, 40});
  box->gameObject()->AddComponent<Image>();
  auto* check =
      f.Rect("Check", box->gameObject(), {0, 0}, {30, 30})->gameObject()->AddComponent<Image>();
  auto* toggle = box->gameObject()->AddComponent<Toggle>();
  toggle->SetCheckmark(check);
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  // The toggle starts on, so the first click turns it off.
  f.Click({640, 360});
  EXPECT_FALSE(toggle->IsOn());
  // The checkmark is hidden by its alpha; the object itself is not checked for being inactive.
  EXPECT_EQ(check->Tint().a, 0.f);
  f.Click({640, 360});
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_EQ(check->Tint().a, 1.f);
  // Changes the state without an event, so `seen` must hold just the two clicks.
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(Widgets, IntegerFieldsTakeDigitsUpToTheLimitAndReportTheEndOfAnEdit) {
  auto input = std::make_unique<InputSystem>();
  // AddSystem takes ownership; the returned pointer is kept to inject text and keys.
  InputSystem* in = f.runtime.AddSystem(std::move(input));
  auto* rt = f.Rect("Year", nullptr, {0, 0}, {200, 40});
  rt->gameObject()->AddComponent<Image>();
  auto* label =
      f.Rect("Text", rt->gameObject(), {0, 0}, {180, 30})->gameObject()->AddComponent<Text>();
  // The label covers the middle of the field, where the click lands, so it must let the pointer
  // through to the field.
  label->SetRaycastTarget(false);
  auto* field = rt->gameObject()->AddComponent<InputField>();
  field->SetTextComponent(label);
  field->SetContentType(InputField::ContentType::IntegerNumber);
  field->SetCharacterLimit(4);
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  f.runtime.Frame();

  f.Click({640, 360});
  EXPECT_TRUE(field->IsFocused());
  // Traced: 1, 9, 'a' refused, 9, '-' refused, 0, then 5 is over the limit, leaving "1990".
  in->InjectText("19a9-05");  // letters and a minus after digits are refused; capped at 4
  f.runtime.Frame();
  EXPECT_EQ(field->GetText(), "1990");
  EXPECT_EQ(label->GetText(), "1990");
  // The key is held for one frame, which deletes one character, and released before it could
  // repeat.
  in->InjectKey(KeyCode::Backspace, true);
  f.runtime.Frame();
  in->InjectKey(KeyCode::Backspace, false);
  EXPECT_EQ(field->GetText(), "199");
  f.Click({10, 10});  // a press elsewhere ends the edit
  EXPECT_FALSE(field->IsFocused());
  // One report with the final text: neither the typing nor the Backspace raised it.
  EXPECT_EQ(ended, (std::vector<std::string>{"199"}));

  // SetText passes through the same filter: a minus is kept in front and dropped after a digit.
  field->SetText("-12");
  EXPECT_EQ(field->GetText(), "-12");
  field->SetText("1-2");
  EXPECT_EQ(field->GetText(), "12");
}

TEST_F(Widgets, DropdownOpensAListAndPicksTheTappedOption) {
  auto* rt = f.Rect("Month", nullptr, {0, 100}, {240, 40});
  rt->gameObject()->AddComponent<Image>();
  auto* caption =
      f.Rect("Label", rt->gameObject(), {0, 0}, {200, 30})->gameObject()->AddComponent<Text>();
  caption->SetRaycastTarget(false);
  auto* dropdown = rt->gameObject()->AddComponent<Dropdown>();
  dropdown->SetCaptionText(caption);
  dropdown->AddOptions({"January", "February", "March"});
  // Replaces the caption with a prompt, so the later check shows that picking an option writes its
  // name there.
  caption->SetText("Month");
  std::vector<int> picked;
  dropdown->onValueChanged.AddListener([&](int v) { picked.push_back(v); });

  f.Click(f.Center(rt));
  ASSERT_TRUE(dropdown->IsExpanded());
  ASSERT_EQ(dropdown->Items().size(), 3u);
  f.runtime.Frame();
  // Options keep the order they were added in, so index 2 is March.
  auto* item = dropdown->Items()[2].Get()->GetComponent<RectTransform>();
  f.Click(item->WorldRect().Center());
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->Value(), 2);
  EXPECT_EQ(caption->GetText(), "March");
  EXPECT_EQ(picked, (std::vector<int>{2}));

  // Open and tap outside: closed, nothing chosen.
  f.runtime.Frame();
  f.Click(f.Center(rt));
  ASSERT_TRUE(dropdown->IsExpanded());
  // Far from the dropdown, which spans x 520 to 760 and y 440 to 480.
  f.Click({20, 20});
  EXPECT_FALSE(dropdown->IsExpanded());
  dropdown->SetValue(2);  // already chosen: no event
  EXPECT_EQ(picked.size(), 1u);

  // With a prompt in the caption, tapping the option that is already the value still takes.
  caption->SetText("Month");
  f.runtime.Frame();
  f.Click(f.Center(rt));
  f.runtime.Frame();
  // The items are fetched anew after reopening; `item` from the first opening is not reused.
  f.Click(dropdown->Items()[2].Get()->GetComponent<RectTransform>()->WorldRect().Center());
  EXPECT_EQ(caption->GetText(), "March");
  // A tap on the current option raises the event again, unlike SetValue(2) above: otherwise a user
  // could not confirm an option hidden behind the prompt.
  EXPECT_EQ(picked, (std::vector<int>{2, 2}));
}

}  // namespace
}  // namespace engine
