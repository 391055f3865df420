// The credits' links: the page of the platform the game runs on, through the checked opener;
// an address that is not a web or mail link never reaches the system.
#include "game/ui/ui_credits.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/frame/game_controller.h"
#include "tests/game/ui/menu_screens_fixture.h"

namespace {

using engine::PlatformKind;
// The trailing slash lets a button's name be appended as it stands; the two together are the path
// ClickOn gets.
const std::string kPanel = "UI Credits/Content/Credits Panel/";

struct LinkCase {
  const char* name;
  PlatformKind platform;
  const char* button;
  // The one address that must reach the opener; an empty optional means none may.
  std::optional<std::string> opened;
};

class CreditsTest : public ::testing::TestWithParam<LinkCase> {};

// Three different addresses, so a page taken from the wrong setting shows up in the comparison.
game::DeploymentSettings Pages() {
  game::DeploymentSettings d;
  d.AndroidDeveloperPageURL = "https://play.example/dev";
  d.IOSDeveloperPageURL = "https://apps.example/dev";
  d.FacebookPageURL = "https://social.example/maker";
  return d;
}

TEST_P(CreditsTest, AButtonClicksAndOpensThePageOfThisPlatform) {
  const LinkCase& c = GetParam();
  game::test::MenuFixture f;
  std::vector<std::string> opened;
  // The recorder stands in for the opener and reports success, so the test sees exactly which
  // addresses got through.
  engine::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // The platform is set before the controller and the screen exist, so both are built and clicked
  // under the case's platform.
  engine::OverridePlatformKind(c.platform);
  f.runtime.CreateObject("Game")->AddComponent<game::GameController>(game::GameControllerSettings{},
                                                                     Pages());
  game::BuildUICredits(f.context);
  f.runtime.Frame();
  f.ClickOn(kPanel + c.button);
  EXPECT_EQ(f.Sounding(), 1u);
  if (c.opened) {
    // Fatal on purpose: opened[0] on the next line would read past the end of an empty vector.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], *c.opened);
  } else {
    EXPECT_TRUE(opened.empty());
  }
}

// Desktop expects the same games page as Android, while the Facebook page does not depend on the
// platform. The lambda makes each row's name the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(
    Links, CreditsTest,
    ::testing::Values(LinkCase{"AndroidGames", PlatformKind::Android, "More Games Button",
                               "https://play.example/dev"},
                      LinkCase{"DesktopGames", PlatformKind::Desktop, "More Games Button",
                               "https://play.example/dev"},
                      LinkCase{"IPhoneGames", PlatformKind::IPhone, "More Games Button",
                               "https://apps.example/dev"},
                      LinkCase{"IPhoneFacebook", PlatformKind::IPhone, "Facebook Button",
                               "https://social.example/maker"},
                      LinkCase{"DesktopFacebook", PlatformKind::Desktop, "Facebook Button",
                               "https://social.example/maker"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CreditsLinks, AnAddressThatIsNotAWebLinkOrMissingOpensNothing) {
  game::test::MenuFixture f;
  int calls = 0;
  // The comma counts the call first and then returns true, so a call that got through would also
  // look like a success.
  engine::SetUrlOpener([&](const std::string&) { return ++calls, true; });
  game::DeploymentSettings d;
  d.AndroidDeveloperPageURL = "file:///etc/passwd";
  d.FacebookPageURL = "";
  f.runtime.CreateObject("Game")->AddComponent<game::GameController>(game::GameControllerSettings{},
                                                                     d);
  auto* credits = f.canvasObject->AddComponent<game::UICredits>();
  EXPECT_FALSE(credits->VantrelGames());
  EXPECT_FALSE(credits->VantrelGamesFacebook());
  // The false results alone would not prove that the opener was left alone; the count does.
  EXPECT_EQ(calls, 0);
}

}  // namespace
