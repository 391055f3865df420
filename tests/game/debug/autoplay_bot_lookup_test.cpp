/*
 * Exercises a lookup that finds objects and buttons by name under a screen and remembers the
 * answers. One test shows that repeated queries cost no further search and that answers belong to
 * one screen. The parameterized suite fills the lookup, changes the scene in one way, and asks
 * again, expecting the fallback object or nothing instead of the remembered answer.
 */
#include "game/debug/autoplay_bot_lookup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/runtime.h"
#include "engine/ui/selectable.h"

namespace game {
namespace {

// A screen with a panel holding the button the bot wants and a plain object of the same name
// further down, and a second screen beside it.
struct Screens : ::testing::Test {
  // Members initialize in declaration order, so the runtime must stay first: the objects below are
  // created from it.
  engine::Runtime rt{{.headless = true}};
  engine::GameObject* screen = rt.CreateObject("UI Screen");
  engine::GameObject* other = rt.CreateObject("UI Other");
  engine::GameObject* panel = screen->CreateChild("Panel");
  engine::GameObject* play = panel->CreateChild("Play Button");
  // Shares the wanted name but never gets a Button, so Find can fall back to it while FindButton
  // can't.
  engine::GameObject* label = screen->CreateChild("Footer")->CreateChild("Play Button");
  AutoplayLookup lookup;

  void SetUp() override { play->AddComponent<engine::Button>(); }
};

TEST_F(Screens, AFoundButtonIsKeptAndAskedForAgainWithoutASearch) {
  EXPECT_EQ(lookup.FindButton(screen, "Play Button"), play->GetComponent<engine::Button>());
  EXPECT_EQ(lookup.Find(screen, "Play Button"), play);
  // Taken after both kinds of query have been answered once, so the loop must add nothing to the
  // count.
  const int searches = lookup.Searches();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lookup.FindButton(screen, "Play Button"), play->GetComponent<engine::Button>());
    EXPECT_EQ(lookup.Find(screen, "Play Button"), play);
  }
  EXPECT_EQ(lookup.Searches(), searches);
  EXPECT_EQ(lookup.Find(other, "Play Button"), nullptr) << "kept per screen";
  EXPECT_EQ(lookup.Find(screen, "Missing"), nullptr);
}

// One way to make a remembered answer stale, with the answers expected from Find and FindButton
// afterwards.
struct Change {
  const char* name;
  std::function<void(Screens&)> apply;
  // What the bot then finds: "label" (the plain object) or "none".
  const char* find;
  const char* findButton;
};

const Change kChanges[] = {
    {"destroyed",
     [](Screens& s) {
       s.rt.Destroy(s.play);
       s.rt.Frame();
     },
     "label", "none"},
    {"parent_destroyed",
     [](Screens& s) {
       s.rt.Destroy(s.panel);
       s.rt.Frame();
     },
     "label", "none"},
    {"switched_off", [](Screens& s) { s.panel->SetActive(false); }, "label", "none"},
    {"renamed", [](Screens& s) { s.play->SetName("Old Button"); }, "label", "none"},
    {"moved_to_another_screen", [](Screens& s) { s.panel->SetParent(s.other); }, "label", "none"},
    {"button_removed",
     [](Screens& s) {
       // Only the component goes; the object keeps its name and place, so Find still answers with
       // it while FindButton has nothing.
       s.rt.Destroy(s.play->GetComponent<engine::Button>());
       s.rt.Frame();
     },
     "play", "none"},
};

class Changes : public Screens, public ::testing::WithParamInterface<Change> {};

TEST_P(Changes, WhatWasKeptIsDroppedOnceItNoLongerAnswers) {
  // Both answers must be remembered before the change, or the test would only exercise a first
  // search.
  ASSERT_EQ(lookup.Find(screen, "Play Button"), play);
  ASSERT_NE(lookup.FindButton(screen, "Play Button"), nullptr);
  GetParam().apply(*this);
  // Turns the table's words into this fixture's objects; "none" becomes null. The play pointer may
  // dangle after a destroying case, but those rows expect "label", so it isn't used.
  auto named = [&](const std::string& what) -> engine::GameObject* {
    return what == "label" ? label : what == "play" ? play : nullptr;
  };
  EXPECT_EQ(lookup.Find(screen, "Play Button"), named(GetParam().find));
  engine::GameObject* withButton = named(GetParam().findButton);
  EXPECT_EQ(lookup.FindButton(screen, "Play Button"),
            withButton ? withButton->GetComponent<engine::Button>() : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Each, Changes, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
