// Cross-promotion: what the server's answer is read as, which games may be advertised, and
// the main menu's button against a local feed server: it slides in with the downloaded icon,
// a tap uses the game up, and a bad answer or icon leaves it hidden with the menu working.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dump/state_dump.h"
#include "engine/platform/network.h"
#include "engine/ui/rect_transform.h"
#include "game/frame/deployment_settings.h"
#include "game/services/cross_promotion.h"
#include "game/services/cross_promotion_data.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_marketing_controller.h"
#include "tests/game/services/feed_fixture.h"

namespace {

using game::CrossPromotionData;
using game::UIMarketingController;
using Pids = std::vector<std::int32_t>;

// Two kinds of bad input are kept apart here. A broken text gives no record at all, while a bad
// value inside a readable text costs only itself: the Pid reads 0, the entry is skipped or the
// list is empty.
TEST(CrossPromotionDataTest, ReadsTheGamesAndNothingThatDoesNotFit) {
  struct Case {
    const char* name;
    std::string text;
    // When this is false, the loop stops at the reason check, so the pids of such a case are not
    // compared.
    bool record;
    Pids pids;  // of the record's entries, in order
  };
  // The two out-of-range Pids catch a plain cast: 4294967303 is 2^32 + 7 and would wrap to 7, and
  // -2147483649 is one below the smallest 32-bit value. The oversized text is well-formed JSON,
  // and its padding alone is as long as the cap, so only its size can refuse it.
  const Case cases[] = {
      {"the usual answer",
       R"({"CrossPromotionGameDataList": [{"Pid": 7, "ImageURL": "i", "RedirectURL": "r"}]})",
       true,
       {7}},
      {"unknown keys are ignored, missing ones keep the default",
       R"({"Extra": 1, "CrossPromotionGameDataList": [{"Pid": 3, "Logo": "x"}, {}]})",
       true,
       {3, 0}},
      {"a Pid that is not a 32-bit whole number reads 0",
       R"({"CrossPromotionGameDataList": [{"Pid": "7"}, {"Pid": 7.5}, {"Pid": 4294967303},
          {"Pid": -2147483649}, {"Pid": true}]})",
       true,
       {0, 0, 0, 0, 0}},
      {"entries that are not objects are skipped",
       R"({"CrossPromotionGameDataList": [1, "a", null, [], {"Pid": 2}]})",
       true,
       {2}},
      {"a list that is not a list is no games",
       R"({"CrossPromotionGameDataList": {"Pid": 2}})",
       true,
       {}},
      {"no list is no games", R"({})", true, {}},
      {"a top level that is not an object", R"([{"Pid": 2}])", false, {}},
      {"not JSON", "<html>502 Bad Gateway</html>", false, {}},
      {"cut short", R"({"CrossPromotionGameDataList": [{"Pid": 2)", false, {}},
      {"empty", "", false, {}},
      {"over the size cap",
       R"({"CrossPromotionGameDataList": [], "Pad": ")" +
           std::string(game::kMaxCrossPromotionBytes, 'x') + "\"}",
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    auto data = game::ReadCrossPromotionData(c.text, &why);
    // This has to stop the test on a mismatch, because the lines below read the record whenever
    // there is one. The reason is printed with the failure.
    ASSERT_EQ(data.has_value(), c.record) << why;
    if (!data) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    // Comparing the whole vector checks count and order too, so an unreadable Pid must show up as
    // 0 and not go missing.
    Pids pids;
    for (const auto& g : data->CrossPromotionGameDataList) pids.push_back(g.Pid);
    EXPECT_EQ(pids, c.pids);
  }
}

TEST(CrossPromotionDataTest, AddressesAndListsAreBounded) {
  // One byte over the limit is enough: the address then reads as empty, while the entry and its
  // other address stay.
  std::string longUrl(game::kMaxCrossPromotionUrlBytes + 1, 'a');
  std::string text = R"({"CrossPromotionGameDataList": [{"Pid": 1, "ImageURL": ")" + longUrl +
                     R"(", "RedirectURL": "https://store/1"})";
  // With the entry above, the text holds kMaxCrossPromotionGames + 6 games, six more than may be
  // kept. The first entry is looked at afterwards, so the cut has to come off the end.
  for (std::size_t i = 0; i < game::kMaxCrossPromotionGames + 5; ++i) text += R"(, {"Pid": 2})";
  text += "]}";
  auto data = game::ReadCrossPromotionData(text);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->CrossPromotionGameDataList.size(), game::kMaxCrossPromotionGames);
  EXPECT_EQ(data->CrossPromotionGameDataList[0].ImageURL, "");
  EXPECT_EQ(data->CrossPromotionGameDataList[0].RedirectURL, "https://store/1");
}

TEST(CrossPromotionDataTest, EachGameIsFiledOnceAndTheGameItselfIsLeftOut) {
  CrossPromotionData data;
  data.CrossPromotionGameDataList = {{7, "first", ""}, {3, "", ""}, {7, "second", ""}, {5, "", ""}};
  std::map<std::int32_t, game::CrossPromotionGameData> games;
  // The list 7, 3, 7, 5 with own id 5 comes back as 3, 7: ascending, the repeated 7 once and the 5
  // dropped.
  EXPECT_EQ(game::FileCrossPromotionGames(data, 5, games), (Pids{3, 7}));
  // For a repeated Pid the first entry wins, so a later one does not replace its addresses.
  EXPECT_EQ(games.at(7).ImageURL, "first");

  // The second argument holds the games already used. The three calls show that a used id is taken
  // out, that repeats collapse, and that the order of the used list does not matter.
  EXPECT_EQ(game::AvailableCrossPromotionPids({3, 7}, {3}), (Pids{7}));
  EXPECT_EQ(game::AvailableCrossPromotionPids({3, 7, 7, 9}, {9}), (Pids{3, 7}));
  EXPECT_EQ(game::AvailableCrossPromotionPids({3, 7}, {7, 3}), (Pids{}));
}

TEST(CrossPromotionDataTest, TheIOSStoreMarker) {
  // The marker goes right before &utm_campaign where the address has it, and at the end of an
  // address without a query. An address that already has mt=8, one with other parameters only, and
  // an empty one come back unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"https://apps/x?id=1&utm_campaign=s", "https://apps/x?id=1?mt=8&utm_campaign=s"},
      {"https://apps/x/id1", "https://apps/x/id1?mt=8"},
      {"https://apps/x?id=1&ref=2", "https://apps/x?id=1&ref=2"},
      {"https://apps/x?mt=8&utm_campaign=s", "https://apps/x?mt=8&utm_campaign=s"},
      {"", ""},
  };
  for (auto [url, marked] : cases) EXPECT_EQ(game::WithIOSStoreMarker(url), marked) << url;
}

// The real main menu (with its marketing controller) over the local server.
struct CrossPromotionTest : ::testing::Test, game::test::FeedFixture {
  // A skip in SetUp also keeps the test body from running, so no case waits for a button that
  // cannot come.
  void SetUp() override {
    // The button asks the platform whether it is online; loopback alone is not.
    if (!engine::IsNetworkReachable()) GTEST_SKIP() << "the platform reports no network";
    // The file is an SVG although the lists name a.png, because the server turns one into the
    // other. An a.png written to the folder is served in its place.
    WriteServerFile("icons/a.svg", game::test::kIconSvg);
  }

  // Pids 7, 3, 7 and the game's own 5; each game's icon and store page by its id.
  void ServeGames(const std::string& list = "") {
    std::string games = list;
    // An empty argument stands for the usual four games, so this helper cannot serve an empty
    // list.
    if (games.empty()) {
      for (int pid : {7, 3, 7, 5})
        games += std::string(games.empty() ? "" : ",") + R"({"Pid": )" + std::to_string(pid) +
                 R"(, "ImageURL": "{server}/icons/a.png", "RedirectURL": "https://store/)" +
                 std::to_string(pid) + R"("})";
    }
    // The list is written before the server starts and has its port, which is why the addresses
    // carry {server} in place of a host.
    WriteServerFile("games.json", R"({"CrossPromotionGameDataList": [)" + games + "]}");
  }

  // Services, the menu and its controller; the menu on screen once the list has come.
  void Open() {
    // The server comes first because the services take its address from Deployment() as they are
    // created; without a server that address would be empty.
    StartServer();
    AddGameServices();
    game::BuildUIMainMenu(context);
    runtime.Frame();
    marketing = UIMarketingController::Instance();
    ASSERT_NE(marketing, nullptr);
    // The request has to count as done after a bad answer as well, since the cases with broken
    // lists come through here too.
    ASSERT_TRUE(RunUntil([this] { return marketing->CrossPromotionDataRequested(); }));
    game::UIMainMenu::Instance()->Display(false);
  }
  // The result is returned so that an ASSERT in the test body can end the test; one in here would
  // only leave the helper.
  bool WaitForTheButton() {
    return RunUntil([this] { return marketing->CrossPromotionDisplayed(); }, 5.0);
  }
  // Long enough for an icon to arrive and a menu to ask for the button.
  void Settle() {
    // Running out of time is no failure here, so the result is dropped. With nothing to advertise,
    // the wait ends after one frame.
    RunUntil(
        [this] {
          return marketing->AvailablePidList().empty() || server->Requests("/icons/a.png") > 0;
        },
        3.0);
    // A condition that never holds makes this a plain 0.3 seconds of frames. The request is
    // counted before the icon is necessarily decoded, and a button that wrongly appears needs this
    // time to show.
    RunUntil([] { return false; }, 0.3);
  }
  engine::RectTransform* Button() { return marketing->CrossPromotionRect(); }
  // Everything Open made goes, so that the next case starts a fresh app.
  void Close() {
    // Only the objects and the server go. Files in serverFolder stay, so a case has to overwrite
    // or remove what an earlier one wrote.
    game::UIMainMenu::Instance()->Hide(false);
    engine::Destroy(game::UIMainMenu::Instance()->gameObject());
    engine::Destroy(marketing->gameObject());
    engine::Destroy(game::GameController::Instance()->gameObject());
    StopServer();
    runtime.Frame();
  }

  // Set by Open and no longer valid after Close, until the next Open.
  UIMarketingController* marketing = nullptr;
};

TEST_F(CrossPromotionTest, TheButtonSlidesInOnTheMainMenuWithTheDownloadedIcon) {
  ServeGames();
  Open();
  EXPECT_EQ(marketing->PidList(), (Pids{3, 7}));
  ASSERT_TRUE(WaitForTheButton());
  EXPECT_TRUE(marketing->CrossPromotionGameLoaded());
  // The SVG is 64 wide, so a width of 128 can only come from the picture the server made of it.
  EXPECT_EQ(marketing->CrossPromotionButton()->IconWidth(), 128);  // as the server rasterises it
  EXPECT_EQ(Button()->gameObject()->Name(), "Cross Promotion Right");
  // This must be read before more frames run: the button travels from 85 to its resting place at
  // -8, and x is above 0 only early in the slide.
  EXPECT_GT(Button()->AnchoredPosition().x, 0.f);  // it starts out of view and slides
  RunFor(UIMarketingController::kSlideSeconds);
  EXPECT_FLOAT_EQ(Button()->AnchoredPosition().x, -8.f);

  nlohmann::json dump = engine::StateDump::Collect()["crossPromotion"];
  EXPECT_EQ(dump["pidList"], nlohmann::json({3, 7}));
  EXPECT_EQ(dump["displayed"], true);

  // Leaving the menu takes it away at once.
  game::UIMainMenu::Instance()->Hide(false);
  // No frame runs between Hide and these checks, so the button has to be switched off and put back
  // at 85 within the call itself.
  EXPECT_FALSE(marketing->CrossPromotionDisplayed());
  EXPECT_FALSE(Button()->gameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(Button()->AnchoredPosition().x, 85.f);
}

TEST_F(CrossPromotionTest, UsedGamesStayUsedAndATapUsesUpTheLastOne) {
  // Set before Open, as a save from an earlier session would be: 3 and 7 are listed, and only 7 is
  // left to advertise.
  Data().CrossPromotionUsedPidList = {3};
  ServeGames();
  Open();
  EXPECT_EQ(marketing->AvailablePidList(), (Pids{7}));
  ASSERT_TRUE(WaitForTheButton());
  // The slide is run to its end so that the tap meets the button at rest.
  RunFor(UIMarketingController::kSlideSeconds);
  ClickOn("UI Main Menu/Content/Cross Promotion Right");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store/7"}));
  Flush();
  EXPECT_EQ(Data().CrossPromotionUsedPidList, (Pids{3, 7}));
  EXPECT_FALSE(marketing->CrossPromotionDisplayed());
  EXPECT_TRUE(marketing->AvailablePidList().empty());

  // Nothing is left to advertise: later menus never bring the button back.
  game::UIMainMenu::Instance()->Hide(false);
  game::UIMainMenu::Instance()->Display(false);
  // The list of available games is empty here, so the watching is done by the fixed 0.3 seconds at
  // the end of Settle.
  Settle();
  EXPECT_FALSE(marketing->CrossPromotionDisplayed());
}

TEST_F(CrossPromotionTest, OnIOSTheStorePageGetsItsMarker) {
  engine::OverridePlatformKind(engine::PlatformKind::IPhone);
  ServeGames(R"({"Pid": 7, "ImageURL": "{server}/icons/a.png",)"
             R"( "RedirectURL": "https://store/7?id=7&utm_campaign=x"})");
  Open();
  ASSERT_TRUE(WaitForTheButton());
  // The handler is called directly, so this case depends neither on the slide nor on where the
  // button is.
  marketing->CrossPromotionClicked();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store/7?id=7?mt=8&utm_campaign=x"}));
}

TEST_F(CrossPromotionTest, SomeGamesAndPlayersNeverSeeTheButton) {
  struct Case {
    const char* name;
    std::string games;
    game::AgeRangeType age;
  };
  const Case cases[] = {
      {"a game with Pid 0", R"({"Pid": 0, "ImageURL": "{server}/icons/a.png"})",
       game::AgeRangeType::EighteenAndOlder},
      {"a player younger than thirteen", "", game::AgeRangeType::YoungerThanThirteen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data().AgeRangeType = c.age;
    ServeGames(c.games);
    Open();
    // Both cases have a game on offer, so the button is held back by a later rule and not by an
    // empty list.
    EXPECT_FALSE(marketing->AvailablePidList().empty());  // the list is still fetched
    Settle();
    // The icon did load, which rules out a failed download as the reason for the hidden button.
    EXPECT_TRUE(marketing->CrossPromotionGameLoaded());
    EXPECT_FALSE(marketing->CrossPromotionDisplayed());
    Close();
  }
}

TEST_F(CrossPromotionTest, TheIconMayAlsoBeAGifOrAWebP) {
  struct Case {
    const char* name;
    std::string file;
    int width;
  };
  // The lengths are given because the bytes include zeros, and a string built from the bare
  // literal would end at the first one.
  const Case cases[] = {
      {"a GIF (the classic one-pixel one)",
       std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                   "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                   35),
       1},
      {"a lossless WebP of 4 x 4",
       std::string("RIFF\x1e\x00\x00\x00WEBPVP8L\x11\x00\x00\x00\x2f\x03\xc0\x00\x00"
                   "\x07\x50\xd1\x66\xb7\xa7\xff\x81\x88\xe8\x7f\x00\x00",
                   38),
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteServerFile("icons/a.png", c.file);  // the name does not matter, the bytes do
    ServeGames(R"({"Pid": 7, "ImageURL": "{server}/icons/a.png"})");
    Open();
    ASSERT_TRUE(WaitForTheButton());
    EXPECT_EQ(marketing->CrossPromotionButton()->IconWidth(), c.width);
    Close();
  }
}

TEST_F(CrossPromotionTest, BadAnswersAndIconsLeaveTheButtonHiddenAndTheMenuWorking) {
  struct Case {
    const char* name;
    std::string games;     // games.json as served
    std::string iconFile;  // icons/a.png as served; empty: the SVG's PNG
  };
  // This list is valid, so in the cases that use it only the icon can fail.
  const std::string good = R"({"CrossPromotionGameDataList": [{"Pid": 7,)"
                           R"( "ImageURL": "{server}/icons/a.png"}]})";
  // The Pid "seven" reads 0 and its entry has no ImageURL, so there is no icon to fetch. The huge
  // body is 3,145,728 opening brackets, never closed, so it is not valid JSON either.
  const Case cases[] = {
      {"not JSON", "<html><body>Service Unavailable</body></html>", ""},
      {"the wrong shape", R"([{"Pid": 7, "ImageURL": "{server}/icons/a.png"}])", ""},
      {"ids of the wrong type", R"({"CrossPromotionGameDataList": [{"Pid": "seven"}]})", ""},
      {"a huge body", std::string(3u << 20, '['), ""},
      {"an icon that does not decode", good, "\x89PNG\r\n\x1a\nthis is not a picture"},
      {"an icon that is a web page", good, "<html>404</html>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteServerFile("games.json", c.games);
    // An icon left by an earlier case would be served instead of the SVG's PNG. Removing a file
    // that is not there does nothing.
    std::filesystem::remove(serverFolder / "icons/a.png");
    if (!c.iconFile.empty()) WriteServerFile("icons/a.png", c.iconFile);
    Open();
    Settle();
    // Unlike a game held back by the Pid or age rule, these cases must not even count as loaded.
    EXPECT_FALSE(marketing->CrossPromotionGameLoaded());
    EXPECT_FALSE(marketing->CrossPromotionDisplayed());
    EXPECT_FALSE(Button()->gameObject()->ActiveSelf());
    // The menu carries on as if there were no promotion.
    ClickOn("UI Main Menu/Content/Options Button");
    EXPECT_EQ(ui->ActiveUI(), game::UIController::UIType::MainMenu);  // no options screen here
    Close();
  }
}

}  // namespace
