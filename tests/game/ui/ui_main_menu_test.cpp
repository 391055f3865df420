// The main menu: each button asks for its own registry operation, showing it counts the visit
// in the save file, and the badge follows the missions only when it is used.
#include "game/ui/ui_main_menu.h"

#include <gtest/gtest.h>

#include "tests/game/ui/menu_screens_fixture.h"

namespace {

using game::UIMainMenu;
// Builds the main menu on the fixture's canvas and checks it from outside: clicks on its buttons,
// the record and text of the save file, and the badge object. The callbacks and the badge's query
// are handed in by the tests, so no other screen has to exist. A showing is what counts a visit
// and refreshes the badge, which is why the tests hide the menu between two displays.
const std::string kContent = "UI Main Menu/Content/";

struct MainMenuTest : ::testing::Test, game::test::MenuFixture {
  UIMainMenu* Build() {
    game::BuildUIMainMenu(context);
    runtime.Frame();
    return UIMainMenu::Instance();
  }
};

TEST_F(MainMenuTest, EachButtonAsksForItsOwnScreen) {
  UIMainMenu* menu = Build();
  std::vector<std::string> asked;
  // Returns a callback that appends its own label, so the list shows both which operation ran and
  // in what order.
  auto record = [&asked](const char* what) { return [&asked, what] { asked.push_back(what); }; };
  menu->SetNavigation({.play = record("game"),
                       .shop = record("shop"),
                       .missions = record("missions"),
                       .options = record("options"),
                       .credits = record("credits")});
  // The click order differs from the order of the callbacks above, so two swapped buttons would
  // change the list.
  for (const char* button :
       {"Credits Button", "Play Button", "Options Button", "Shop Button", "Missions Button"})
    ClickOn(kContent + button);
  EXPECT_EQ(asked, (std::vector<std::string>{"credits", "game", "options", "shop", "missions"}));
}

TEST_F(MainMenuTest, EveryShowingCountsInTheSaveFile) {
  UIMainMenu* menu = Build();
  EXPECT_TRUE(menu->FirstTimeMainMenuDisplayed());
  menu->Display(false);
  EXPECT_EQ(ui->ActiveUI(), game::UIController::UIType::MainMenu);
  EXPECT_EQ(Data().GamePlayCounter, 1);
  EXPECT_FALSE(menu->FirstTimeMainMenuDisplayed());
  Flush();
  // One showing gives one write; the second showing below brings the total to two.
  ASSERT_EQ(writes.size(), 1u);
  menu->Hide(false);
  menu->Display(false);
  Flush();
  EXPECT_EQ(Data().GamePlayCounter, 2);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_NE(writes[1].find("\"GamePlayCounter\": 2"), std::string::npos);
}

TEST_F(MainMenuTest, TheBadgeShowsOnlyWhileUsedAndARewardWaits) {
  UIMainMenu* menu = Build();
  engine::GameObject* badge =
      canvasObject->Find(kContent + "Missions Button/Unclaimed Mission Badge");
  ASSERT_NE(badge, nullptr);
  struct Case {
    bool enabled, waiting, shown;
  };
  // Waiting but unused hides the badge, used with nothing waiting hides it too, and only both
  // together show it.
  for (Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
    menu->SetMissionEnabled(c.enabled);
    menu->SetMissionUnclaimedQuery([&c] { return c.waiting; });
    menu->Display(false);
    EXPECT_EQ(badge->ActiveSelf(), c.shown) << c.enabled << c.waiting;
    menu->Hide(false);
  }
}

}  // namespace
