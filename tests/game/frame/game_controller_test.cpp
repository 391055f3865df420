/*
 * Checks the game controller's coins, score, frame pacing, store page, camera shake and world UI
 * on top of a save component whose file writes are diverted into a list, and then the deriving and
 * loading of deployment settings. Derived fixtures add a camera with tweens, or pools with a
 * container and a target. Saves are queued, so tests read them through a helper that flushes
 * first. The file writer and the score and sound hooks are static, so they outlive a test and are
 * emptied in TearDown.
 */
#include "game/frame/game_controller.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/app.h"
#include "engine/platform/background_writer.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/frame/deployment_settings.h"
#include "game/frame/save_game_controller.h"
#include "game/pool/pool_controller.h"
#include "game/pool/pooled_world_ui_animators.h"
#include "tests/game/frame/temp_folder.h"

using engine::GameObject;
using engine::Vec3;
using game::GameController;

namespace {

// Collects the log lines of one level while alive.
class LogCapture {
 public:
  explicit LogCapture(engine::LogLevel level) {
    // The listener holds this object's address, so it has to be removed before the object goes.
    // The destructor does that, which limits a capture to its own scope.
    id_ = engine::AddLogListener([this, level](const engine::LogEntry& e) {
      if (e.level == level) lines.emplace_back(e.message);
    });
  }
  ~LogCapture() { engine::RemoveLogListener(id_); }
  std::vector<std::string> lines;

 private:
  int id_;
};

// Takes the place of an on-screen counter and keeps each target value with its duration, so a test
// can check both the number shown and how long the count takes.
class RecordingCounter : public game::ViewCounter {
 public:
  void SetValue(int value, float duration) override { calls.push_back({value, duration}); }
  std::vector<std::pair<int, float>> calls;
};

// A save store writing into a fresh folder, counting (and keeping) every write, and the game
// services on top.
class GameControllerTest : public ::testing::Test {
 protected:
  // The folder and the writer are set before the save component exists, because creating it
  // already writes a save. In the other order that first write would go past the list.
  void SetUp() override {
    engine::SetLogEchoEnabled(false);
    ASSERT_TRUE(engine::SetDataFolder(folder_.path()));
    game::SaveGameController::SetFileWriter(
        [this](const std::filesystem::path&, std::string_view text, std::string*) {
          // The view is copied into a string, since it need not stay valid after the call.
          // Returning true reports a successful write although nothing reaches the disk.
          writes_.emplace_back(text);
          return true;
        });
    save_ = engine::CreateObject("Save Game Controller")->AddComponent<game::SaveGameController>();
    writes_.clear();  // the new save written on creation
  }
  void TearDown() override {
    engine::BackgroundWriter::FlushAll();  // the writer appends to writes_, which goes first
    // These hooks are static and may hold references to the fixture or to locals of a finished
    // test. They are emptied so that nothing run later calls into them.
    game::SaveGameController::SetFileWriter({});
    GameController::SetScoreMissionUpdater({});
    GameController::SetSoundEffectPlayer({});
    engine::ResetAppServices();
    engine::SetLogEchoEnabled(true);
  }

  // Makes a new object on each call, so a second call in one test produces the duplicate
  // controller that has to remove itself.
  GameController* MakeController(game::GameControllerSettings settings = {},
                                 game::DeploymentSettings deployment = {}) {
    return engine::CreateObject("Game Controller")
        ->AddComponent<GameController>(std::move(settings), std::move(deployment));
  }
  // Gives the live record by reference. Tests change it directly to set a starting value, which
  // causes no save of its own.
  game::SaveGameData& Data() { return save_->SaveGameData(); }
  // The texts written so far, once the queued saves are done.
  const std::vector<std::string>& Written() {
    // Without the flush a queued save could still be on its way, and a test would count too few
    // writes.
    save_->Flush();
    return writes_;
  }
  // Uses at() throughout, so a missing write or key throws and fails the test instead of giving a
  // made-up number.
  int WrittenInt(std::size_t write, const char* key) {
    return nlohmann::json::parse(Written().at(write)).at(key).get<int>();
  }

  // Declared before the runtime and therefore destroyed after it, so the folder is still there
  // while the runtime's objects are torn down.
  test::TempFolder folder_;
  engine::Runtime rt{{.headless = true}};
  game::SaveGameController* save_ = nullptr;
  std::vector<std::string> writes_;
};

// Each call must change the record, save once and pass the final value to the counter. Removing 50
// from 30 stops at 0, while adding -50 to 30 gives -20, so the clamp belongs to RemoveCoin and
// SetCoin and not to AddCoin.
TEST_F(GameControllerTest, CoinChangesClampWhereTheyShouldSaveOnceAndCountOnScreen) {
  enum class Op { Add, Remove, Set };
  struct Case {
    Op op;
    int start, amount, expected;
  };
  const Case cases[] = {
      {Op::Remove, 30, 50, 0},   // never below zero
      {Op::Remove, 30, 10, 20},  //
      {Op::Add, 30, -50, -20},   // adding a negative amount is not clamped
      {Op::Add, 30, 5, 35},      //
      {Op::Set, 30, -5, 0},      //
      {Op::Set, 30, 70, 70},
  };
  GameController* gc = MakeController();
  auto* counter = engine::CreateObject("Coins")->AddComponent<RecordingCounter>();
  gc->SetCoinCounter(counter);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(c.op) << " start " << c.start
                                    << " amount " << c.amount);
    // The start value goes straight into the record and both lists are emptied afterwards, so the
    // single write and single counter call below can only come from the operation under test.
    Data().Coin = c.start;
    writes_.clear();
    counter->calls.clear();
    if (c.op == Op::Add) gc->AddCoin(c.amount, 0.2f);
    if (c.op == Op::Remove) gc->RemoveCoin(c.amount, 0.2f);
    if (c.op == Op::Set) gc->SetCoin(c.amount, 0.2f);
    EXPECT_EQ(Data().Coin, c.expected);
    // An ASSERT, since the checks that follow index the first write.
    ASSERT_EQ(Written().size(), 1u);
    EXPECT_EQ(WrittenInt(0, "Coin"), c.expected);
    ASSERT_EQ(counter->calls.size(), 1u);
    EXPECT_EQ(counter->calls[0].first, c.expected);
    EXPECT_FLOAT_EQ(counter->calls[0].second, 0.2f);
  }
}

// The score changes in memory and on screen without a save. Missions receive the running total
// rather than the amount added: three times +1 and then -5 gives 1, 2, 3, -2.
TEST_F(GameControllerTest, ScoreIsNeverSavedByItselfAndFeedsTheScoreMissions) {
  GameController* gc = MakeController();
  auto* counter = engine::CreateObject("Score")->AddComponent<RecordingCounter>();
  gc->SetScoreCounter(counter);
  std::vector<int> missionTotals;
  GameController::SetScoreMissionUpdater([&](int score) { missionTotals.push_back(score); });

  Data().Score = 0;
  for (int i = 0; i < 3; ++i) gc->AddScore(1, 0.f);
  gc->AddScore(-5, 0.f);  // unclamped
  EXPECT_EQ(Data().Score, -2);
  EXPECT_EQ(missionTotals, (std::vector<int>{1, 2, 3, -2}));
  EXPECT_TRUE(Written().empty());

  gc->SetScore(-7, 0.25f);
  EXPECT_EQ(Data().Score, 0);
  gc->SetScore(12, 0.f);
  EXPECT_EQ(Data().Score, 12);
  EXPECT_EQ(missionTotals.size(), 4u) << "SetScore leaves the missions alone";
  EXPECT_TRUE(Written().empty());
  // Four AddScore calls and two SetScore calls make six. Index 4 is SetScore(-7), which reaches
  // the counter already clamped to 0.
  ASSERT_EQ(counter->calls.size(), 6u);
  EXPECT_EQ(counter->calls[4], (std::pair<int, float>{0, 0.25f}));

  // The score reaches the file with the next save caused by something else.
  gc->AddCoin(1, 0.f);
  ASSERT_EQ(Written().size(), 1u);
  // The coin save writes the whole record, so it carries the score of 12 that no earlier call had
  // saved.
  EXPECT_EQ(WrittenInt(0, "Score"), 12);
}

// The counter is destroyed while the controller still refers to it. The coin change has to go
// through without calling the dead component.
TEST_F(GameControllerTest, ACounterThatIsGoneIsSkipped) {
  GameController* gc = MakeController();
  GameObject* hud = engine::CreateObject("Coins");
  gc->SetCoinCounter(hud->AddComponent<RecordingCounter>());
  rt.DestroyImmediate(hud);
  gc->AddCoin(3, 0.f);
  EXPECT_EQ(Data().Coin, 3);
}

// The sign is not counted as a digit, so -999 gets no comma while -1234 does. INT_MIN is the hard
// case: its positive counterpart does not fit in an int, so it cannot simply be negated.
TEST(GameControllerFormat, NumberToStringCommaNumber) {
  const std::map<int, std::string> cases = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1234567, "1,234,567"},
      {-999, "-999"},
      {-1234, "-1,234"},
      {INT_MAX, "2,147,483,647"},
      {INT_MIN, "-2,147,483,648"},
  };
  for (const auto& [number, text] : cases)
    EXPECT_EQ(GameController::NumberToStringCommaNumber(number), text) << number;
}

TEST_F(GameControllerTest, FramePacingOnTheFirstFrame) {
  struct Case {
    game::TargetFrameRateType type;
    int frameRate, vsync;
  };
  const Case cases[] = {
      {game::TargetFrameRateType::Uncapped, 144, 3},  // what the platform had stays
      {game::TargetFrameRateType::SixtyFramesPerSecond, 60, 0},
      {game::TargetFrameRateType::ThirtyFramesPerSecond, 30, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // These settings are process-wide, so each case starts from the same unusual values. Uncapped
    // must leave 144 and 3 alone, and the other two types must replace both.
    engine::SetTargetFrameRate(144);
    engine::SetVSyncCount(3);
    engine::SetMultiTouchEnabled(true);
    engine::Runtime local{{.headless = true}};
    // Created through the local runtime by name, because the fixture's own runtime exists at the
    // same time.
    local.CreateObject("Game Controller")
        ->AddComponent<GameController>(
            game::GameControllerSettings{.TargetFrameRate = c.type, .MultiTouchEnabled = false});
    EXPECT_EQ(engine::TargetFrameRate(), 144) << "nothing before the first frame";
    local.Frame();
    EXPECT_EQ(engine::TargetFrameRate(), c.frameRate);
    EXPECT_EQ(engine::VSyncCount(), c.vsync);
    EXPECT_FALSE(engine::MultiTouchEnabled());
  }
}

// The first controller keeps its place in two situations: when a duplicate appears and when
// another scene is loaded. Comparing pointers shows it is the same component and not a
// replacement.
TEST_F(GameControllerTest, SecondCopyDestroysItsOwnObjectAndTheFirstSurvivesASceneLoad) {
  GameController* first = MakeController();
  rt.Frame();
  MakeController();
  rt.Frame();
  EXPECT_EQ(GameController::Instance(), first);
  EXPECT_EQ(rt.FindObjectOfType<GameController>(), first);

  rt.RegisterScene("Next", {{[](engine::Scene&) { engine::CreateObject("Other"); }}});
  rt.LoadScene("Next");
  rt.Frame();
  EXPECT_EQ(GameController::Instance(), first);
}

TEST_F(GameControllerTest, VibratesOnlyWhenTheSaveAllowsIt) {
  int vibrations = 0;
  engine::SetVibrator([&] { ++vibrations; });
  GameController* gc = MakeController();
  for (bool enabled : {true, false}) {
    vibrations = 0;
    // The flag changes after the controller was made, so Vibrate has to read the save at each call
    // and not keep a copy from its start.
    Data().VibrateEnabled = enabled;
    gc->Vibrate();
    EXPECT_EQ(vibrations, enabled ? 1 : 0) << enabled;
  }
}

TEST_F(GameControllerTest, RateGameOpensThePlatformsStorePageAfterTheClick) {
  struct Case {
    engine::PlatformKind platform;
    std::string opened;  // empty: nothing
  };
  const std::string android = "https://play.google.com/store/apps/details?id=com.maker.stoker";
  const std::string ios = "https://apps.apple.com/ca/app/stoker/id42?mt=8";
  const Case cases[] = {
      {engine::PlatformKind::Android, android},
      {engine::PlatformKind::Desktop, android},
      {engine::PlatformKind::Editor, android},
      {engine::PlatformKind::IPhone, ios + "&action=write-review"},
  };
  game::DeploymentSettings deployment;
  deployment.AndroidURL = android;
  deployment.IOSURL = ios;
  GameController* gc = MakeController({}, deployment);
  std::vector<std::string> events;
  // Sounds and opened addresses go into one list, so comparing it checks the order too: the click
  // has to come before the page.
  GameController::SetSoundEffectPlayer([&](game::SoundEffectType s) {
    events.push_back(s == game::SoundEffectType::ButtonClick ? "click" : "other sound");
  });
  engine::SetUrlOpener([&](const std::string& url) {
    events.push_back(url);
    return true;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.platform));
    events.clear();
    engine::OverridePlatformKind(c.platform);
    gc->RateGame();
    EXPECT_EQ(events, (std::vector<std::string>{"click", c.opened}));
  }
}

// --- camera shake ----------------------------------------------------------------------------

class CameraShakeTest : public GameControllerTest {
 protected:
  // The base set-up comes first because the controller made below relies on its save component.
  // The camera is at home before the first frame, so every later distance is measured from a known
  // place.
  void SetUp() override {
    GameControllerTest::SetUp();
    rt.AddSystem(std::make_unique<engine::TweenSystem>());
    camera_ = engine::CreateObject("Main Camera")->AddComponent<engine::Camera>();
    camera_->transform().SetPosition(kHome);
    gc_ = MakeController();
    rt.Frame();
  }
  // Largest distance from home over `seconds` of frames.
  float RunAndMeasure(double seconds) {
    // Looks at the position after every frame and keeps the peak, since a shake may pass through
    // home at the moment a single sample is taken.
    float largest = 0.f;
    // Adding 0.5 makes the cast round to the nearest frame: 0.3 s gives 18 frames even if the
    // product falls just short of 18.
    int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
      rt.Frame();
      largest = std::max(largest, Vec3::Distance(camera_->transform().Position(), kHome));
    }
    return largest;
  }

  // Away from the origin on every axis, so a shake that ended at zero instead of at home would
  // fail the comparison.
  static constexpr Vec3 kHome{1.f, 2.f, -10.f};
  engine::Camera* camera_ = nullptr;
  GameController* gc_ = nullptr;
};

// The first shake lasts 0.5 s. After 0.25 s the second request arrives, and after another 0.3 s,
// at 0.55 s, everything must be still. Had the request been accepted, the camera would still be
// moving, with a strength of 2 instead of 0.3.
TEST_F(CameraShakeTest, ASecondRequestDuringAShakeIsDroppedAndDoesNotExtendIt) {
  gc_->ShakeCamera(0.5f, 0.3f, 10, 90.f);
  EXPECT_TRUE(gc_->ShakingCamera());
  EXPECT_GT(RunAndMeasure(0.25), 0.01f);

  gc_->ShakeCamera(3.f, 2.f, 10, 90.f);  // longer and far stronger: must change nothing
  EXPECT_LE(RunAndMeasure(0.3), 0.3f + 1e-4f);
  EXPECT_FALSE(gc_->ShakingCamera());
  // Compared exactly: the shake has to put the camera back where it was, or small errors would add
  // up over many shakes.
  EXPECT_EQ(camera_->transform().Position(), kHome);
  EXPECT_EQ(RunAndMeasure(0.5), 0.f) << "the dropped request was not queued";

  gc_->ShakeCamera(0.5f, 0.3f, 10, 90.f);  // once done, a new shake starts
  EXPECT_GT(RunAndMeasure(0.25), 0.01f);
}

// The camera is destroyed before any frame of its one-second shake has run. If the controller went
// on counting that shake as running, the request for the new camera would be dropped like any
// second request.
TEST_F(CameraShakeTest, AShakeWhoseCameraDiedNeverBlocksTheNextOne) {
  gc_->ShakeCamera(1.f, 0.3f, 10, 90.f);
  rt.DestroyImmediate(camera_->gameObject());
  camera_ = engine::CreateObject("Main Camera")->AddComponent<engine::Camera>();
  camera_->transform().SetPosition(kHome);
  rt.Frame();
  gc_->ShakeCamera(0.5f, 0.3f, 10, 90.f);
  EXPECT_TRUE(gc_->ShakingCamera());
  EXPECT_GT(RunAndMeasure(0.25), 0.01f);
}

// --- floating world UI -----------------------------------------------------------------------

class RecordingObjectAnimator : public game::PooledObjectAnimator {
 public:
  void SetReturnPoolType(game::PoolType type) override { returnPool = type; }
  void StartAnimation() override { ++starts; }
  void StopAnimationAndPool() override {}
  // Starts as a type the test does not expect, so the later check holds only if SetReturnPoolType
  // was really called.
  game::PoolType returnPool = game::PoolType::UIMissionCoin;
  int starts = 0;
};

class WorldUITest : public GameControllerTest {
 protected:
  // Both pools hold a single object and may not grow, which lets a test empty one with a single
  // display. The label carries an animator and a "Text" child, while the popup is a bare object,
  // so displaying it has to work without either.
  void SetUp() override {
    GameControllerTest::SetUp();
    std::map<game::PoolType, game::PoolData> pools;
    pools[game::PoolType::WorldUIObject] = {[](GameObject* parent) {
                                              GameObject* o = engine::CreateObject("Label", parent);
                                              o->AddComponent<engine::RectTransform>();
                                              o->AddComponent<RecordingObjectAnimator>();
                                              o->CreateChild("Text")->AddComponent<engine::Text>();
                                              return o;
                                            },
                                            1, false};
    pools[game::PoolType::WorldUIImageAndText] = {
        [](GameObject* parent) { return engine::CreateObject("Popup", parent); }, 1, false};
    engine::CreateObject("Pool Controller")
        ->AddComponent<game::PoolController>(
            std::move(pools), std::map<game::PoolParticleType, game::PoolParticleData>{});
    gc_ = MakeController();
    container_ = engine::CreateObject("World UI");
    // The container is off the origin so that world and local positions differ. Placing a label at
    // local (2, 1.5, 0) under it would put it at x = -1 in the world.
    container_->transform().SetPosition({-3.f, 0.f, 0.f});
    target_ = engine::CreateObject("Enemy");
    target_->transform().SetPosition({2.f, 1.f, 0.f});
  }

  GameController* gc_ = nullptr;
  GameObject* container_ = nullptr;
  GameObject* target_ = nullptr;
};

TEST_F(WorldUITest, ObjectGoesIntoTheContainerAtTheTargetWithItsTextAndItsAnimatorStarted) {
  gc_->DisplayWorldUIObjectAndPool(game::PoolType::WorldUIObject, &container_->transform(),
                                   &target_->transform(), {0.f, 0.5f, 0.f}, "+1");
  ASSERT_EQ(container_->ChildCount(), 1);
  GameObject* shown = container_->Child(0);
  EXPECT_TRUE(shown->ActiveInHierarchy());
  // Target plus offset, in world space: (2, 1, 0) + (0, 0.5, 0) = (2, 1.5, 0), whatever the
  // container's own position.
  EXPECT_EQ(shown->transform().Position(), (Vec3{2.f, 1.5f, 0.f}));
  EXPECT_EQ(shown->Find("Text")->GetComponent<engine::Text>()->GetText(), "+1");
  auto* animator = shown->GetComponent<RecordingObjectAnimator>();
  EXPECT_EQ(animator->returnPool, game::PoolType::WorldUIObject);
  EXPECT_EQ(animator->starts, 1);

  // The pool is empty and may not grow: the next display does nothing.
  gc_->DisplayWorldUIObjectAndPool(game::PoolType::WorldUIObject, &container_->transform(),
                                   &target_->transform(), {}, "+2");
  EXPECT_EQ(container_->ChildCount(), 1);
  // The recording animator never hands its object back, so the only label is still in use, and the
  // start count must not rise either.
  EXPECT_EQ(animator->starts, 1);
}

// Without a container there is nowhere to show the popup, so it must end up inactive in its pool.
// Once a container is set, the same call works.
TEST_F(WorldUITest, ImageAndTextWithoutTheWorldContainerGoesStraightBack) {
  gc_->DisplayWorldUIImageAndTextAndPool(&target_->transform(), {}, "+1");
  // The path leads into the pool's own container, so finding the object there shows that it was
  // put back and not left loose in the scene.
  GameObject* popup = rt.FindObject(
      "Pool Controller/WorldUIImageAndText Container/Pool "
      "WorldUIImageAndText (0)");
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->ActiveSelf());

  auto* rect = container_->AddComponent<engine::RectTransform>();
  gc_->SetWorldUIContainer(rect);
  gc_->DisplayWorldUIImageAndTextAndPool(&target_->transform(), {1.f, 0.f, 0.f}, "+1");
  // The pool has just one object, so the popup found earlier must be the one now shown: moved
  // under the container, active, and at (2, 1, 0) + (1, 0, 0) = (3, 1, 0).
  EXPECT_EQ(popup->Parent(), container_);
  EXPECT_TRUE(popup->ActiveSelf());
  EXPECT_EQ(popup->transform().Position(), (Vec3{3.f, 1.f, 0.f}));
}

// --- deployment settings and store addresses --------------------------------------------------

TEST(StoreAddresses, DerivedFromHostPrefixAndProductName) {
  // Each row gives the inputs and the two addresses expected from them. The product name is
  // lower-cased in both, but "Coal Rush-Two" becomes coalrushtwo in the package id and
  // coal-rush-two in the iOS path. An iOS address given outright is kept and needs no host, and
  // one that already has mt=8 stays unchanged.
  struct Case {
    std::string androidHost, iosHost, prefix;
    int appleId;
    std::string product, givenIOS;
    std::string android, ios;
  };
  const Case cases[] = {
      {"https://play.google.com", "https://apps.apple.com", "com.fireboxgames.", 0, "Stoker", "",
       "https://play.google.com/store/apps/details?id=com.fireboxgames.stoker",
       "https://apps.apple.com/ca/app/stoker/id0?mt=8"},
      // Hyphens and spaces leave the package id; spaces become hyphens in the iOS path.
      {"https://play.google.com", "https://apps.apple.com", "com.maker.", 123, "Coal Rush-Two", "",
       "https://play.google.com/store/apps/details?id=com.maker.coalrushtwo",
       "https://apps.apple.com/ca/app/coal-rush-two/id123?mt=8"},
      // White space goes, a trailing slash goes, a negative id is 0.
      {" https://play.google.com/ ", "https://apps.apple.com/", " com.maker. ", -4, "Stoker", "",
       "https://play.google.com/store/apps/details?id=com.maker.stoker",
       "https://apps.apple.com/ca/app/stoker/id0?mt=8"},
      // No host: no address.
      {"", "", "com.maker.", 5, "Stoker", "", "", ""},
      // A given iOS address gets mt=8 by the rules.
      {"", "", "", 0, "Stoker", "https://apps.apple.com/app/id7?pt=1&utm_campaign=menu", "",
       "https://apps.apple.com/app/id7?pt=1?mt=8&utm_campaign=menu"},
      {"", "", "", 0, "Stoker", "https://apps.apple.com/app/id7", "",
       "https://apps.apple.com/app/id7?mt=8"},
      {"", "", "", 0, "Stoker", "https://apps.apple.com/app/id7?a=1&b=2", "",
       "https://apps.apple.com/app/id7?a=1&b=2"},
      {"", "", "", 0, "Stoker", "https://apps.apple.com/app/id7?mt=8&utm_campaign=x", "",
       "https://apps.apple.com/app/id7?mt=8&utm_campaign=x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product + " " + c.givenIOS);
    game::DeploymentSettings s;
    s.AndroidStoreHost = c.androidHost;
    s.IOSStoreHost = c.iosHost;
    s.PackageIdPrefix = c.prefix;
    s.AppleID = c.appleId;
    s.IOSURL = c.givenIOS;
    // Works on the record in place: IOSURL is both an input and a result, so the given address has
    // to be set before this call.
    game::DeriveStoreAddresses(s, c.product);
    EXPECT_EQ(s.AndroidURL, c.android);
    EXPECT_EQ(s.IOSURL, c.ios);
    EXPECT_GE(s.AppleID, 0);
  }
}

// Both addresses are checked even when the first is missing, so one run reports everything,
// Android first. The result is true only when nothing was logged.
TEST(StoreAddresses, EachEmptyAddressIsABuildError) {
  const std::string androidError =
      "Build Error - Android store page URL not setup properly.\nWill fail android publish build.";
  const std::string iosError =
      "Build Error - iOS store page URL not setup properly.\nWill fail iOS publish build.";
  struct Case {
    std::string android, ios;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"https://a", "https://i", {}},
      {"", "https://i", {androidError}},
      {"https://a", "", {iosError}},
      {"", "", {androidError, iosError}},
  };
  engine::SetLogEchoEnabled(false);
  for (const Case& c : cases) {
    // A new capture for each case, so errors from one row do not count towards the next.
    LogCapture errors(engine::LogLevel::Error);
    game::DeploymentSettings s;
    s.AndroidURL = c.android;
    s.IOSURL = c.ios;
    EXPECT_EQ(game::CheckStoreAddresses(s), c.errors.empty());
    EXPECT_EQ(errors.lines, c.errors);
  }
  engine::SetLogEchoEnabled(true);
}

// Accepts short names as well as the full member name, as with "publish" and "PublishBuild". Other
// text, the empty string included, gives nullopt rather than a default build.
TEST(DeploymentSettings, ParseBuildType) {
  const std::map<std::string, std::optional<game::BuildType>> cases = {
      {"debug", game::BuildType::DebugBuild},
      {"QA", game::BuildType::QABuild},
      {"publish", game::BuildType::PublishBuild},
      {"PublishBuild", game::BuildType::PublishBuild},
      {"release", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, type] : cases) EXPECT_EQ(game::ParseBuildType(text), type) << text;
}

class DeploymentLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::SetLogEchoEnabled(false); }
  void TearDown() override { engine::SetLogEchoEnabled(true); }

  // Loads with an optional second file and an environment taken from a map, so variables set on
  // the machine running the tests cannot change the outcome.
  game::DeploymentSettingsLoad Load(std::optional<std::filesystem::path> config = std::nullopt) {
    return game::LoadDeploymentSettings(
        shipped_, config,
        [this](std::string_view name) -> std::optional<std::string> {
          // The map is keyed by std::string and has the default ordering, which cannot look up a
          // string_view, hence the copy.
          auto it = env_.find(std::string(name));
          // An unset variable is nullopt, which is different from one set to an empty string. The
          // cipher test relies on being able to pass both.
          if (it == env_.end()) return std::nullopt;
          return it->second;
        },
        "Stoker");
  }
  bool AnyWarningContains(const game::DeploymentSettingsLoad& load, std::string_view text) {
    for (const auto& w : load.Warnings)
      if (w.find(text) != std::string::npos) return true;
    return false;
  }

  test::TempFolder folder_;
  // Built from folder_, so it must stay declared after it: members are initialised in order of
  // declaration.
  std::filesystem::path shipped_ = folder_ / "settings.json";
  std::map<std::string, std::string> env_;
};

// Reads the settings file that ships with the game, with no second file and no variables set, so
// it fails when an edit to that file changes what players get.
TEST_F(DeploymentLoadTest, PlayersGetAPublishBuildWithTheShippedStorePages) {
  auto load = game::LoadDeploymentSettings(
      game::ShippedDeploymentSettingsPath(), std::nullopt,
      [](std::string_view) { return std::nullopt; }, "Stoker");
  EXPECT_FALSE(load.Error);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(load.Warnings.empty()) << load.Warnings.front();
  EXPECT_EQ(load.Settings.Build, game::BuildType::PublishBuild);
  EXPECT_EQ(load.Settings.AndroidURL,
            "https://play.google.com/store/apps/details?id=com.fireboxgames.stoker");
  EXPECT_FALSE(load.Settings.FeedCipherConfigured());
}

// Sources apply in the order shipped file, private file, environment. The build goes from publish
// to QA and the store host from one to two, while the Apple id stays 5 because "six" is refused.
// Bad values and unknown keys each leave a warning.
TEST_F(DeploymentLoadTest, LaterSourcesWinAndBadValuesKeepWhatTheyHad) {
  test::WriteFile(shipped_, R"({
    "Build": "PublishBuild", "AndroidStoreHost": "https://store.one", "AppleID": 5,
    "IOSStoreHost": "https://ios.one", "FeedbackEmail": "a@one", "Colour": "red" })");
  test::WriteFile(folder_ / "private.json", R"({
    "AndroidStoreHost": "https://store.two", "AppleID": "six", "AndroidFeedId": 12 })");
  env_ = {{"STOKER_BUILD", "qa"}, {"STOKER_FEEDBACK_EMAIL", "b@env"}, {"STOKER_IOS_FEED_ID", "x"}};

  auto load = Load(folder_ / "private.json");
  const auto& s = load.Settings;
  EXPECT_FALSE(load.Error);
  EXPECT_EQ(s.Build, game::BuildType::QABuild);
  // No source sets a package prefix, so the id is just the lower-cased product name.
  EXPECT_EQ(s.AndroidURL, "https://store.two/store/apps/details?id=stoker");
  EXPECT_EQ(s.AppleID, 5) << "a string is no id";
  EXPECT_EQ(s.AndroidFeedId, 12);
  EXPECT_EQ(s.IOSFeedId, 0);
  EXPECT_EQ(s.FeedbackEmail, "b@env");
  EXPECT_TRUE(AnyWarningContains(load, "AppleID"));
  EXPECT_TRUE(AnyWarningContains(load, "STOKER_IOS_FEED_ID"));
  EXPECT_TRUE(AnyWarningContains(load, "\"Colour\""));
}

TEST_F(DeploymentLoadTest, TheCipherPairIsAllOrNothingAndNeverReported) {
  const std::string key = "0123456789abcdef0123456789ABCDEF";
  const std::string iv = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";  // bytes 0..31
  struct Case {
    std::string key, iv;
    bool configured;
  };
  // Only the first row is complete. The others lack the second half, have a key of 31 characters
  // instead of 32, or decode to 16 bytes instead of 32.
  const Case cases[] = {
      {key, iv, true},
      {key, "", false},
      {key.substr(1), iv, false},
      {key, "AAECAwQFBgcICQoLDA0ODw==", false},  // 16 bytes
  };
  // An empty object rather than no file, so that a missing file does not add a warning of its own.
  test::WriteFile(shipped_, "{}");
  for (const Case& c : cases) {
    env_ = {{"STOKER_FEED_KEY", c.key}, {"STOKER_FEED_IV", c.iv}};
    auto load = Load();
    EXPECT_EQ(load.Settings.FeedCipherConfigured(), c.configured) << c.key << " " << c.iv;
    if (!c.configured) {
      // The key is dropped even when only its partner is at fault, so a half-set pair never
      // remains in the settings.
      EXPECT_TRUE(load.Settings.FeedKey.empty());
      EXPECT_TRUE(AnyWarningContains(load, "banner feed stays off"));
    }
    for (const auto& w : load.Warnings) {
      // Searches for a 16-character piece of the key rather than the whole, so a warning that
      // quoted it only in part would be caught too.
      EXPECT_EQ(w.find(c.key.substr(1, 16)), std::string::npos) << w;
    }
  }
}

// A file that was asked for by name must be usable. The four names stand for an absent file, JSON
// that is not an object, text that is cut short and a number beyond the range of a double.
TEST_F(DeploymentLoadTest, AConfigFileThatCannotBeUsedStopsTheLoad) {
  test::WriteFile(shipped_, "{}");
  test::WriteFile(folder_ / "list.json", "[1, 2]");
  test::WriteFile(folder_ / "broken.json", "{ \"Build\": ");
  test::WriteFile(folder_ / "huge.json", "{ \"AppleID\": 1e400 }");
  for (const char* name : {"missing.json", "list.json", "broken.json", "huge.json"}) {
    auto load = Load(folder_ / name);
    // An ASSERT, because the next line dereferences the optional error.
    ASSERT_TRUE(load.Error) << name;
    EXPECT_NE(load.Error->find(name), std::string::npos) << *load.Error;
  }
  EXPECT_NE(Load(folder_ / "huge.json").Error->find("\"AppleID\" is out of range"),
            std::string::npos);
  // A missing shipped file only warns: the record's defaults apply.
  std::filesystem::remove(shipped_);
  auto load = Load();
  EXPECT_FALSE(load.Error);
  EXPECT_EQ(load.Settings.Build, game::BuildType::PublishBuild);
  EXPECT_TRUE(AnyWarningContains(load, "settings.json"));
}

}  // namespace
