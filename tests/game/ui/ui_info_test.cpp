// The notice dialog: each notice's title and message, OK closing it, and the tamper notice
// that nothing closes.
#include "game/ui/ui_info.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/app.h"
#include "engine/ui/text.h"
#include "tests/game/ui/dialog_fixture.h"

namespace {

using game::UIInfo;
using game::test::DialogFixture;
using Info = UIInfo::InfoType;
using UIType = game::UIController::UIType;

// Opens the notice dialog over the main menu, calls one of its notice methods and reads back the
// type, the two texts and the screen the registry calls active. Six notices share one
// parameterized test; the tests after it cover closing with OK, the locked tamper notice, the
// lock's release and the hook's lifetime. The notices are shown over an opened menu, so closing
// one has a screen to return to.
constexpr const char* kOk = "Canvas/UI Info/Content/Panel/OK Button";

struct NoticeCase {
  const char* name;
  void (UIInfo::*tell)();
  Info type;
  // The text expected in the dialog's title line; message is compared with the line below it, rich
  // text tags included.
  const char* title;
  const char* message;
};

class NoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(NoticeTest, FillsTheDialogAndShowsIt) {
  const NoticeCase& c = GetParam();
  DialogFixture f;
  // Set before the notice is shown: the Version case expects this string with a v in front,
  // v1.4.2.
  engine::SetAppVersion("1.4.2");
  f.Open({UIType::MainMenu});
  (f.info->*c.tell)();
  EXPECT_EQ(f.info->Info(), c.type);
  auto text = [&f](const char* path) {
    return f.runtime.FindObject(path)->GetComponent<engine::Text>()->GetText();
  };
  EXPECT_EQ(text("Canvas/UI Info/Content/Panel/Title"), c.title);
  EXPECT_EQ(text("Canvas/UI Info/Content/Panel/Message"), c.message);
  EXPECT_EQ(f.registry->ActiveUI(), UIType::Info);
}

// A new notice needs one more row. The last argument makes the row's name the suffix of the test's
// name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Notices, NoticeTest,
    ::testing::Values(
        NoticeCase{"Hacked", &UIInfo::Hacked, Info::Hacked, "Hacked",
                   "Change save file back to original data!"},
        NoticeCase{"Offline", &UIInfo::FailedInternetConnection, Info::FailedInternetConnection,
                   "Internet Failed", "Not connected to the internet!"},
        NoticeCase{"Version", &UIInfo::VersionInfo, Info::VersionInfo, "Version", "v1.4.2"},
        NoticeCase{"Feedback", &UIInfo::SentFeedback, Info::SentFeedback, "Feedback",
                   "Successfully sent. Thank you for the feedback!"},
        NoticeCase{"Purchase", &UIInfo::FailedShopItemPurchase, Info::FailedShopItemPurchase,
                   "Purchase", "Purchase failed, not enough <#FFFF00FF>coins</color>."},
        NoticeCase{"NoVideo", &UIInfo::FailedToLoadRewardBasedVideoAd,
                   Info::FailedToLoadRewardBasedVideoAd, "Video Ad",
                   "Sorry, no video ads available. Please try again later!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InfoTest, OkClosesTheNoticeAndTheBackgroundWithIt) {
  DialogFixture f;
  f.Open({UIType::MainMenu});
  f.info->FailedShopItemPurchase();
  ASSERT_TRUE(f.Button(kOk)->IsInteractable());
  f.Button(kOk)->Press();
  EXPECT_EQ(f.registry->ActiveUI(), UIType::MainMenu);
  EXPECT_FALSE(f.backgroundButton->IsInteractable());
}

TEST(InfoTest, TheTamperNoticeCannotBeClosed) {
  DialogFixture f;
  f.Open({UIType::MainMenu});
  // The hook is called on the next line, so an empty one has to stop the test here.
  ASSERT_TRUE(f.registry->showTamperNotice);
  f.registry->showTamperNotice();
  EXPECT_EQ(f.info->Info(), Info::Hacked);
  EXPECT_FALSE(f.Button(kOk)->IsInteractable());
  // Both ways out are pressed although they are off; the dialog must still be the active screen
  // afterwards.
  f.Button(kOk)->Press();
  f.backgroundButton->Press();
  EXPECT_EQ(f.registry->ActiveUI(), UIType::Info);
  // Being inactive or being not interactable is enough, and the test leaves open which of the two
  // holds.
  EXPECT_FALSE(f.backgroundButton->IsActiveAndEnabled() && f.backgroundButton->IsInteractable());
}

TEST(InfoTest, ANoticeAfterTheTamperNoticeClosesWithOkAgain) {
  // A notice shown by a later run of the screen must not keep the tamper lock on its OK.
  DialogFixture f;
  f.Open({UIType::MainMenu});
  f.info->Hacked();
  // Hidden directly, since the locked OK offers no way out.
  f.info->Hide(true);
  f.info->SentFeedback();
  EXPECT_TRUE(f.Button(kOk)->IsInteractable());
}

TEST(InfoTest, TheTamperHookGoesWithTheDialog) {
  DialogFixture f;
  engine::Destroy(f.info->gameObject());
  // Runs a frame after the destroy before the hook is read; a hook left set would lead to a dialog
  // that is gone.
  f.runtime.Frame();
  EXPECT_FALSE(f.registry->showTamperNotice);
}

}  // namespace
