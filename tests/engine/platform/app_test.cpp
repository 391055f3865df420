/*
 * Checks the process-wide app services: which links may be opened, which handler receives them,
 * and the platform, version, display and identity settings. The fixture resets the services around
 * each of its tests, installs a recorder as the link opener and gathers warnings through a log
 * listener. A link must first pass the check, then goes to the test's opener if one is set, else
 * to the system one. The identity test stands outside the fixture and puts back its own state.
 */
#include "engine/platform/app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/app_identity.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// The opener and the listener both capture this, so TearDown has to drop them before the fixture
// is destroyed: the listener by its id, the opener through ResetAppServices.
class AppServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppServices();
    SetUrlOpener([this](const std::string& url) {
      opened_.push_back(url);
      return openerAnswer_;
    });
    listener_ = AddLogListener([this](const LogEntry& e) {
      if (e.level >= LogLevel::Warning) warnings_.emplace_back(e.message);
    });
    SetLogEchoEnabled(false);
  }
  void TearDown() override {
    RemoveLogListener(listener_);
    SetLogEchoEnabled(true);
    ResetAppServices();
  }

  std::vector<std::string> opened_;
  std::vector<std::string> warnings_;
  // The recorder's answer, passed back to OpenUrl; false plays a handler that could not open the
  // link.
  bool openerAnswer_ = true;
  int listener_ = 0;
};

TEST_F(AppServicesTest, OpensOnlyWebAndMailLinks) {
  const char* accepted[] = {
      "https://play.example.com/store/apps/details?id=com.firebox.stoker",
      "http://example.com",
      "HTTPS://Example.com/Path",
      "HtTp://x",
      // The rate prompt's feedback mail is joined without escaping, spaces and all.
      "mailto:support@example.com?subject=Stoker Issue - Android V0.1.0&body=Please tell us "
      "your issue: ",
      "MAILTO:someone@example.com",
  };
  for (const char* url : accepted) {
    EXPECT_TRUE(IsOpenableUrl(url)) << url;
    EXPECT_TRUE(OpenUrl(url)) << url;
  }
  // Links must arrive unchanged and in order, with their letter case and spaces as given.
  EXPECT_EQ(opened_, std::vector<std::string>(std::begin(accepted), std::end(accepted)));
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(AppServicesTest, RefusesEverythingElseWithALogLine) {
  // The entry with a zero byte states its length, 20 characters of address plus the zero and the
  // x, since a plain literal would end at the zero. The last entry has nothing but its length,
  // 9020 characters, to be refused for.
  const std::string bad[] = {
      "",
      "ftp://example.com/file",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "intent://scan/#Intent;scheme=zxing;end",
      "market://details?id=x",
      "example.com",
      "https:example.com",  // no //
      "https://",           // no host
      "https:///path",
      "https://?q",
      "mailto:",
      "https://exa\nmple.com",
      "https://example.com/\r\nSet-Cookie: x",
      "https://example.com/\t",
      std::string("https://example.com/\0x", 22),
      "https://example.com/\x7f",
      "https://example.com/" + std::string(9000, 'a'),
  };
  for (const auto& url : bad) {
    std::string why;
    EXPECT_FALSE(IsOpenableUrl(url, &why)) << url;
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(OpenUrl(url)) << url;
  }
  EXPECT_TRUE(opened_.empty());
  // Each link was both checked and opened, so one warning per link means that IsOpenableUrl
  // explains itself through why and leaves the log alone.
  ASSERT_EQ(warnings_.size(), std::size(bad));
  // The log names the reason, never the link.
  for (const auto& w : warnings_) EXPECT_EQ(w.find("example.com"), std::string::npos) << w;
}

TEST_F(AppServicesTest, OpenerFailureIsReported) {
  openerAnswer_ = false;
  EXPECT_FALSE(OpenUrl("https://example.com"));
  // The link did reach the opener, so the warning comes from the opener's answer and not from the
  // check.
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(AppServicesTest, PlatformKindAndBranches) {
  EXPECT_EQ(CurrentPlatform(), PlatformKind::Desktop);
  EXPECT_FALSE(IsEditor());
  EXPECT_TRUE(UsesAndroidBranches());

  SetEditorMode(true);
  EXPECT_EQ(CurrentPlatform(), PlatformKind::Editor);
  EXPECT_TRUE(IsEditor());
  EXPECT_TRUE(UsesAndroidBranches());

  // An override wins over editor mode without erasing it: IsEditor turns false under IPhone, and
  // Editor is back once the override is cleared.
  OverridePlatformKind(PlatformKind::IPhone);
  EXPECT_FALSE(IsEditor());
  EXPECT_FALSE(UsesAndroidBranches());
  OverridePlatformKind(std::nullopt);
  EXPECT_EQ(CurrentPlatform(), PlatformKind::Editor);
}

TEST_F(AppServicesTest, ResetRestoresEveryDefault) {
  // Read right after SetUp's reset, so it holds the default that the later reset must bring back.
  const std::string buildVersion = AppVersion();
  int vibrations = 0;
  SetVibrator([&] { ++vibrations; });
  Vibrate();
  Vibrate();
  EXPECT_EQ(vibrations, 2);

  SetEditorMode(true);
  SetAppVersion("9.9.9");
  SetTargetFrameRate(30);
  SetVSyncCount(2);
  SetMultiTouchEnabled(false);
  RequestQuit();
  EXPECT_EQ(AppVersion(), "9.9.9");
  EXPECT_EQ(TargetFrameRate(), 30);
  EXPECT_EQ(VSyncCount(), 2);
  EXPECT_TRUE(QuitRequested());

  ResetAppServices();
  EXPECT_FALSE(IsEditor());
  EXPECT_EQ(AppVersion(), buildVersion);
  EXPECT_EQ(AppVersion(), STOKER_VERSION);
  EXPECT_EQ(TargetFrameRate(), -1);
  EXPECT_EQ(VSyncCount(), 1);
  EXPECT_TRUE(MultiTouchEnabled());
  EXPECT_FALSE(QuitRequested());
}

TEST_F(AppServicesTest, TheSystemOpenerAndMotorServeUnlessATestOneIsSet) {
  std::vector<std::string> system;
  int rumbles = 0;
  SetSystemUrlOpener([&](const std::string& url) {
    system.push_back(url);
    return true;
  });
  SetSystemVibrator([&] { ++rumbles; });
  EXPECT_TRUE(OpenUrl("https://example.com/a"));
  EXPECT_TRUE(system.empty()) << "the test's recorder comes first";
  // Drops the fixture's opener but keeps the system pair, so the second link lands in system.
  ResetAppServices();
  EXPECT_TRUE(OpenUrl("https://example.com/b"));
  Vibrate();
  EXPECT_EQ(system, std::vector<std::string>{"https://example.com/b"});
  EXPECT_EQ(rumbles, 1);

  // The system handlers survive a reset and refer to locals of this test, so they must be emptied
  // before it ends.
  SetSystemUrlOpener({});
  SetSystemVibrator({});
  EXPECT_FALSE(OpenUrl("https://example.com/c")) << "no backend, nothing opens";
  Vibrate();
  EXPECT_EQ(rumbles, 1);
}

TEST(AppIdentityTest, TheProductAndTheEnvironmentComeFromTheApp) {
  // The identity is shared by the whole process and no fixture resets it here, so the old one is
  // kept for the last line to put back.
  const AppIdentity before = CurrentAppIdentity();
  AppIdentity id;
  id.product = "Tender";
  id.environmentPrefix = "TENDER_TEST";
  SetAppIdentity(id);
  EXPECT_EQ(ProductName(), "Tender");
  // The lookup joins prefix, underscore and name: TENDER_TEST and THING give TENDER_TEST_THING.
  setenv("TENDER_TEST_THING", "x", 1);
  ASSERT_NE(AppEnvironment("THING"), nullptr);
  EXPECT_STREQ(AppEnvironment("THING"), "x");
  EXPECT_EQ(AppEnvironment("OTHER"), nullptr);
  // The variable is still set at this point, so the null below is due to the empty prefix.
  id.environmentPrefix.clear();
  SetAppIdentity(id);
  EXPECT_EQ(AppEnvironment("THING"), nullptr) << "no prefix, no variables";
  unsetenv("TENDER_TEST_THING");
  SetAppIdentity(before);
}

}  // namespace
}  // namespace engine
