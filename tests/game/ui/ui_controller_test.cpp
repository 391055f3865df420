// The screen registry with a stand-in screen registered for every type: each navigation
// request from each screen it knows (and one it refuses), the close action and its background
// rule, the back key's conditions, the run's end, and the tamper notice that cannot be closed.
#include "game/ui/ui_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "game/frame/save_game_controller.h"
#include "game/frame/save_game_format.h"
#include "game/scenes/screen_kit.h"
#include "game/ui/ui_game_continue.h"
#include "game/ui/ui_pause.h"
#include "game/ui/ui_screen.h"
#include "game/world/world_controller.h"
#include "game/world/world_screens.h"
#include "tests/game/frame/temp_folder.h"
#include "tests/game/ui/widget_fixture.h"

namespace game {
namespace {

using UIType = UIController::UIType;
using State = WorldController::GameStateType;
using Calls = std::vector<std::string>;

// The types that AddAll registers. Display, the bottom entry of the stack, and Privacy are left
// out, and the tests use those two as entries without a screen behind them.
constexpr UIType kAllScreens[] = {
    UIType::Game,     UIType::MainMenu, UIType::Options,      UIType::Credits,  UIType::Shop,
    UIType::Mission,  UIType::Pause,    UIType::GameContinue, UIType::GameOver, UIType::Tutorial,
    UIType::RateGame, UIType::Confirm,  UIType::Info,
};

// Records what the registry asks of it: "+Game" is Display(false), "+Pause*" Display(true),
// "-MainMenu" Hide(false), "-Pause*" Hide(true).
class FakeScreen : public UIScreen {
 public:
  // The log is borrowed from the fixture and shared by its screens, so the order of entries across
  // different screens can be checked.
  FakeScreen(UIType type, Calls* calls) : UIScreen(type), calls_(calls) {}
  bool declines = false;
  void Display(bool bg) override {
    // A declining screen writes nothing but still passes the call to the base class, so the
    // refusal takes the real path through CanDisplay.
    if (!declines) calls_->push_back("+" + Name() + (bg ? "*" : ""));
    UIScreen::Display(bg);
  }
  void Hide(bool bg) override {
    calls_->push_back("-" + Name() + (bg ? "*" : ""));
    UIScreen::Hide(bg);
  }

 protected:
  bool CanDisplay() override { return !declines; }

 private:
  std::string Name() const { return UITypeName(Type()); }
  Calls* calls_;
};

// A real registry on a test canvas, with fake screens that write to one call log. Tests add the
// screens they need, bring the stack into a state, make a request, then compare the log and the
// stack.
struct Registry : ::testing::Test {
  test::WidgetFixture f;
  UIController* ui = nullptr;
  engine::RectTransform* background = nullptr;
  engine::Button* backgroundButton = nullptr;
  Calls calls;
  int quitAsked = 0;

  void SetUp() override {
    f.runtime.AddSystem(std::make_unique<engine::InputSystem>());
    ui = f.canvasObject->AddComponent<UIController>();
    ui->askToQuit = [this] { ++quitAsked; };
    // The shared background as the canvas builder makes it.
    engine::GameObject* bg = f.canvasObject->CreateChild("UI Background");
    // Made before any screen is added, because Add copies the background and button pointers into
    // each screen's Def.
    background = kit::Fill(bg);
    kit::Img(bg, "ui/white", kit::kDim);
    backgroundButton = bg->AddComponent<engine::Button>();
    backgroundButton->onClick.AddListener([this] { ui->UIBackground(); });
    // Starts switched off and parked out of view, the same state in which an animator leaves the
    // background after hiding it.
    backgroundButton->SetInteractable(false);
    background->SetAnchoredPosition(UIAnimator::kHiddenPosition);
    ui->SetUIBackground(background, backgroundButton);
  }

  FakeScreen* Add(UIType type) {
    UIAnimator::Def def;
    def.backgroundRect = background;
    def.backgroundButton = backgroundButton;
    engine::GameObject* o = kit::ScreenObject(f.canvasObject, UITypeName(type), def, nullptr);
    auto* s = o->AddComponent<FakeScreen>(type, &calls);
    ui->RegisterScreen(s);
    return s;
  }
  void AddAll() {
    for (UIType t : kAllScreens) Add(t);
  }
  // Puts the stack into the state named by its entries above Display, telling no screen.
  void Reach(std::initializer_list<UIType> stack) {
    // Goes through PushUI, which leaves the screens alone, and then clears the log. It adds to
    // what is already on the stack, so tests that loop over cases first pop down to the Display
    // entry.
    for (UIType t : stack) ui->PushUI(t);
    calls.clear();
  }
  // The expected stack, bottom first. Display is put in front because popping in these tests stops
  // at that entry; Stack({}) is Display alone.
  std::vector<UIType> Stack(std::initializer_list<UIType> above) const {
    std::vector<UIType> s{UIType::Display};
    s.insert(s.end(), above);
    return s;
  }
  // A frame runs after the press and another after the release, so the registry sees both and the
  // next Press counts as a new one.
  void Press(engine::KeyCode key) {
    engine::InputSystem::Current()->InjectKey(key, true);
    f.runtime.Frame();
    engine::InputSystem::Current()->InjectKey(key, false);
    f.runtime.Frame();
  }
  void TapBackground() {
    f.runtime.Frame();  // lay out
    // The middle of a 1280 by 720 view. The click goes through the input path, so whether the
    // background is in place and its button switched on both matter.
    f.Click({640.f, 360.f});
  }
};

using Op = void (UIController::*)();

// One request made from one state of the stack. The expected calls are compared in order: screens
// going away come first, from the top down, and the new one last.
struct NavigationCase {
  const char* name;
  Op op;
  std::vector<UIType> from;  // the stack above Display
  Calls expected;
  // Tells two kinds of nothing apart: a refusal writes one log line, a quiet case such as asking
  // for the menu under the info dialog writes none. Rows that leave it out get false.
  bool refused;
};

// The navigation table, row by row, plus one refused case per request.
const NavigationCase kNavigation[] = {
    {"GameFromMainMenu", &UIController::DisplayUIGame, {UIType::MainMenu}, {"-MainMenu", "+Game"}},
    {"GameFromDisplay", &UIController::DisplayUIGame, {}, {"+Game"}},
    {"GameFromContinue",
     &UIController::DisplayUIGame,
     {UIType::Game, UIType::GameContinue},
     {"-GameContinue*", "+Game"}},
    {"GameFromGameOver",
     &UIController::DisplayUIGame,
     {UIType::Game, UIType::GameOver},
     {"-GameOver*", "+Game"}},
    {"GameFromOptions", &UIController::DisplayUIGame, {UIType::Options}, {}, true},
    {"MenuFromDisplay", &UIController::DisplayUIMainMenu, {}, {"+MainMenu"}},
    {"MenuFromOptions",
     &UIController::DisplayUIMainMenu,
     {UIType::Options},
     {"-Options", "+MainMenu"}},
    {"MenuFromPause",
     &UIController::DisplayUIMainMenu,
     {UIType::Game, UIType::Pause},
     {"-Pause*", "-Game", "+MainMenu"}},
    {"MenuFromGameOver",
     &UIController::DisplayUIMainMenu,
     {UIType::Game, UIType::GameOver},
     {"-GameOver*", "-Game", "+MainMenu"}},
    {"MenuFromInfoQuietly", &UIController::DisplayUIMainMenu, {UIType::Info}, {}},
    {"MenuFromCredits", &UIController::DisplayUIMainMenu, {UIType::Credits}, {}, true},
    {"Options", &UIController::DisplayUIOptions, {UIType::MainMenu}, {"-MainMenu", "+Options"}},
    {"OptionsInARun", &UIController::DisplayUIOptions, {UIType::Game}, {}, true},
    {"Credits", &UIController::DisplayUICredits, {UIType::MainMenu}, {"-MainMenu", "+Credits"}},
    {"CreditsFromOptions", &UIController::DisplayUICredits, {UIType::Options}, {}, true},
    {"Shop", &UIController::DisplayUIShop, {UIType::MainMenu}, {"-MainMenu", "+Shop"}},
    {"ShopInARun", &UIController::DisplayUIShop, {UIType::Game}, {}, true},
    {"Mission", &UIController::DisplayUIMission, {UIType::MainMenu}, {"-MainMenu", "+Mission"}},
    {"MissionFromShop", &UIController::DisplayUIMission, {UIType::Shop}, {}, true},
    {"Pause", &UIController::DisplayUIPause, {UIType::Game}, {"+Pause*"}},
    {"PauseOnTheMenu", &UIController::DisplayUIPause, {UIType::MainMenu}, {}, true},
    {"Continue", &UIController::DisplayUIGameContinue, {UIType::Game}, {"+GameContinue*"}},
    {"ContinueWhilePaused",
     &UIController::DisplayUIGameContinue,
     {UIType::Game, UIType::Pause},
     {},
     true},
    {"GameOver", &UIController::DisplayUIGameOver, {UIType::Game}, {"+GameOver*"}},
    {"GameOverTwice", &UIController::DisplayUIGameOver, {UIType::Game, UIType::GameOver}, {}, true},
    {"Tutorial", &UIController::DisplayUITutorial, {UIType::Game}, {"+Tutorial*"}},
    {"TutorialOnTheMenu", &UIController::DisplayUITutorial, {UIType::MainMenu}, {}, true},
    {"RateFromMenu", &UIController::DisplayUIRateGame, {UIType::MainMenu}, {"+RateGame*"}},
    {"RateFromCredits", &UIController::DisplayUIRateGame, {UIType::Credits}, {"+RateGame*"}},
    {"RateFromGameOver",
     &UIController::DisplayUIRateGame,
     {UIType::Game, UIType::GameOver},
     {"+RateGame*"}},
    {"RateInARun", &UIController::DisplayUIRateGame, {UIType::Game}, {}, true},
    {"ConfirmInARun", &UIController::DisplayUIConfirm, {UIType::Game}, {"+Confirm*"}},
    {"ConfirmFromMenu", &UIController::DisplayUIConfirm, {UIType::MainMenu}, {"+Confirm*"}},
    {"ConfirmFromOptions", &UIController::DisplayUIConfirm, {UIType::Options}, {"+Confirm*"}},
    {"ConfirmFromCredits", &UIController::DisplayUIConfirm, {UIType::Credits}, {"+Confirm*"}},
    {"ConfirmFromShop", &UIController::DisplayUIConfirm, {UIType::Shop}, {"+Confirm*"}},
    {"ConfirmFromMission", &UIController::DisplayUIConfirm, {UIType::Mission}, {"+Confirm*"}},
    {"ConfirmFromGameOver",
     &UIController::DisplayUIConfirm,
     {UIType::Game, UIType::GameOver},
     {"+Confirm*"}},
    {"ConfirmWhilePaused",
     &UIController::DisplayUIConfirm,
     {UIType::Game, UIType::Pause},
     {},
     true},
    {"InfoFromDisplay", &UIController::DisplayUIInfo, {}, {"+Info*"}},
    {"InfoInARun", &UIController::DisplayUIInfo, {UIType::Game}, {"+Info*"}},
    {"InfoFromMenu", &UIController::DisplayUIInfo, {UIType::MainMenu}, {"+Info*"}},
    {"InfoFromOptions", &UIController::DisplayUIInfo, {UIType::Options}, {"+Info*"}},
    {"InfoFromCredits", &UIController::DisplayUIInfo, {UIType::Credits}, {"+Info*"}},
    {"InfoFromShop", &UIController::DisplayUIInfo, {UIType::Shop}, {"+Info*"}},
    {"InfoFromMission", &UIController::DisplayUIInfo, {UIType::Mission}, {"+Info*"}},
    {"InfoFromGameOver",
     &UIController::DisplayUIInfo,
     {UIType::Game, UIType::GameOver},
     {"+Info*"}},
    {"InfoOverConfirmQuietly", &UIController::DisplayUIInfo, {UIType::Confirm}, {}},
    {"InfoOverTutorial", &UIController::DisplayUIInfo, {UIType::Game, UIType::Tutorial}, {}, true},
};

// Registry is already a test fixture, so the parameter comes from WithParamInterface and not from
// TestWithParam, which would bring in a second Test base.
struct NavigationTest : Registry, ::testing::WithParamInterface<NavigationCase> {};

TEST_P(NavigationTest, EachRequestDoesWhatTheActiveScreenCallsFor) {
  const NavigationCase& c = GetParam();
  AddAll();
  std::vector<UIType> from(c.from.begin(), c.from.end());
  // Does by hand what Reach does, since Reach takes an initializer_list and a vector cannot be
  // turned into one.
  for (UIType t : from) ui->PushUI(t);
  calls.clear();
  const std::vector<UIType> before = ui->UIStack();
  // Made after the set-up, so only lines written by the request itself are counted.
  test::LogLines log;
  // Called through a local: GCC 12's UBSan checks the fixture's vptr, not the controller's,
  // for a member pointer called on a member and reports a type fault that is not there.
  UIController* target = ui;
  (target->*c.op)();
  EXPECT_EQ(calls, c.expected);
  EXPECT_EQ(log.Count(UIController::kDisplayRefused), c.refused ? 1 : 0);
  // A request that shows and hides nothing must also leave the entries themselves alone, which the
  // size check at the end could not tell.
  if (c.expected.empty()) {
    EXPECT_EQ(ui->UIStack(), before);
  }
  // Every screen shown pushes one entry and every screen hidden pops one.
  int shown = 0, hidden = 0;
  for (const std::string& call : c.expected) (call[0] == '+' ? shown : hidden)++;
  // MenuFromPause starts with Display, Game, Pause, hides two and shows one: 3 + 1 - 2 = 2, which
  // is Display and MainMenu. GameFromGameOver hides one and shows one, so it stays at 3.
  EXPECT_EQ(ui->UIStack().size(), before.size() + shown - hidden);
}

INSTANTIATE_TEST_SUITE_P(Table, NavigationTest, ::testing::ValuesIn(kNavigation),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Registry, AScreenNobodyRegisteredIsRefusedAndNothingMoves) {
  Add(UIType::MainMenu);  // no shop, no mission list yet
  ui->DisplayUIMainMenu();
  calls.clear();
  test::LogLines log;
  ui->DisplayUIShop();
  ui->DisplayUIMission();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(log.Count(UIController::kDisplayRefused), 2);
  EXPECT_EQ(ui->ActiveUI(), UIType::MainMenu);
  // This request would normally hide the main menu before showing the game. The missing screen has
  // to be noticed before that first step, or the player would be left with no screen at all.
  ui->DisplayUIGame();  // no HUD either
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ui->ActiveUI(), UIType::MainMenu);
}

// The defaults suit the usual row, where closing neither asks to quit nor is refused. quitAsked
// counts calls, so asking twice fails too.
struct HideCase {
  std::vector<UIType> from;
  Calls expected;
  int quitAsked = 0;
  bool refused = false;
};

TEST_F(Registry, TheCloseActionBacksOutOfEachScreen) {
  AddAll();
  // Closing a menu page leads back to the main menu, and closing the run opens the pause screen.
  // Pause, the continue offer and the tutorial just go, since Game is still below them, while
  // closing game over also shows Game again. The main menu has nowhere to go back to and asks to
  // quit; Display and Privacy are refused with a log line.
  const HideCase cases[] = {
      {{UIType::Game}, {"+Pause*"}},
      {{UIType::MainMenu}, {}, 1},
      {{UIType::Options}, {"-Options", "+MainMenu"}},
      {{UIType::Credits}, {"-Credits", "+MainMenu"}},
      {{UIType::Shop}, {"-Shop", "+MainMenu"}},
      {{UIType::Mission}, {"-Mission", "+MainMenu"}},
      {{UIType::Game, UIType::Pause}, {"-Pause*"}},
      {{UIType::Game, UIType::GameContinue}, {"-GameContinue*"}},
      {{UIType::Game, UIType::GameOver}, {"-GameOver*", "+Game"}},
      {{UIType::Game, UIType::Tutorial}, {"-Tutorial*"}},
      {{}, {}, 0, true},
      {{UIType::Privacy}, {}, 0, true},
  };
  for (const HideCase& c : cases) {
    // The empty row has no last entry to read, so it is labelled with the Display entry it starts
    // from.
    SCOPED_TRACE(UITypeName(c.from.empty() ? UIType::Display : c.from.back()));
    while (ui->UIStack().size() > 1) ui->PopUI();
    for (UIType t : c.from) ui->PushUI(t);
    calls.clear();
    quitAsked = 0;
    test::LogLines log;
    ui->UIHide();
    EXPECT_EQ(calls, c.expected);
    EXPECT_EQ(quitAsked, c.quitAsked);
    EXPECT_EQ(log.Count(UIController::kHideRefused), c.refused ? 1 : 0);
  }
}

TEST_F(Registry, ADialogKeepsTheBackgroundOnlyOverAScreenThatShowsOne) {
  AddAll();
  struct Row {
    UIType dialog;
    std::vector<UIType> keeps;
  };
  // Each list holds the screens that keep the background once the dialog above them is gone.
  // GameContinue is in none of them, so a dialog closed over it takes the background along.
  const Row rows[] = {
      {UIType::RateGame,
       {UIType::Pause, UIType::GameOver, UIType::Tutorial, UIType::Confirm, UIType::Info}},
      {UIType::Confirm,
       {UIType::Pause, UIType::GameOver, UIType::Tutorial, UIType::RateGame, UIType::Info}},
      {UIType::Info,
       {UIType::Pause, UIType::GameOver, UIType::Tutorial, UIType::RateGame, UIType::Confirm}},
  };
  for (const Row& row : rows)
    for (UIType under : kAllScreens) {
      if (under == row.dialog) continue;
      SCOPED_TRACE(std::string(UITypeName(row.dialog)) + " over " + UITypeName(under));
      while (ui->UIStack().size() > 1) ui->PopUI();
      Reach({under, row.dialog});
      ui->UIHide();
      bool kept = std::find(row.keeps.begin(), row.keeps.end(), under) != row.keeps.end();
      const std::string name = UITypeName(row.dialog);
      // A star means the background is hidden with the dialog. Confirm closed over Pause gives
      // "-Confirm", closed over Shop it gives "-Confirm*".
      EXPECT_EQ(calls, Calls{"-" + name + (kept ? "" : "*")});
    }
}

TEST_F(Registry, TappingTheBackgroundBehindAConfirmClosesItAndHidesOrHandsBackTheBackground) {
  AddAll();
  // Opened from the main menu: the dialog goes and so does the dim.
  ui->DisplayUIMainMenu();
  ui->DisplayUIConfirm();
  // There is one background for all screens, so showing the dialog moves it under the dialog's own
  // object.
  EXPECT_EQ(background->gameObject()->Parent(), ui->Screen(UIType::Confirm)->gameObject());
  TapBackground();
  EXPECT_EQ(ui->ActiveUI(), UIType::MainMenu);
  EXPECT_EQ(background->AnchoredPosition(), UIAnimator::kHiddenPosition);
  EXPECT_FALSE(backgroundButton->Interactable());

  // Opened from the game-over screen: the dim stays, back under the game-over screen.
  ui->DisplayUIGame();
  ui->DisplayUIGameOver();
  ui->DisplayUIConfirm();
  TapBackground();
  EXPECT_EQ(ui->ActiveUI(), UIType::GameOver);
  engine::GameObject* gameOver = ui->Screen(UIType::GameOver)->gameObject();
  EXPECT_EQ(background->gameObject()->Parent(), gameOver);
  // First child means it lies behind the rest of the game-over screen, which would otherwise be
  // covered by the dim.
  EXPECT_EQ(gameOver->Children().front(), background->gameObject());
  EXPECT_EQ(background->AnchoredPosition(), engine::Vec2(0.f, 0.f));

  // And on the game-over screen itself the background does nothing.
  TapBackground();
  EXPECT_EQ(ui->ActiveUI(), UIType::GameOver);
}

TEST_F(Registry, HandingTheBackgroundToAScreenWithoutOneDetachesItWithTheLogLine) {
  AddAll();
  // Previous means the entry below the top one, here Privacy, for which no screen is registered.
  Reach({UIType::Privacy, UIType::Info});
  test::LogLines log;
  ui->SetUIBackgroundToPreviousUI();
  EXPECT_EQ(log.Count(UIController::kBackgroundRefused), 1);
  EXPECT_EQ(background->gameObject()->Parent(), nullptr);

  // From the bottom entry nothing happens at all.
  while (ui->UIStack().size() > 1) ui->PopUI();
  Reach({UIType::Info});
  engine::GameObject* before = background->gameObject()->Parent();
  ui->SetUIBackgroundToPreviousUI();
  EXPECT_EQ(background->gameObject()->Parent(), before);
  // Still the one line from the first half: with Display below the dialog the call returns without
  // logging and without touching the parent.
  EXPECT_EQ(log.Count(UIController::kBackgroundRefused), 1);
}

TEST_F(Registry, TheBackKeyClosesOnlyWhatMayBeClosedThatWay) {
  AddAll();
  struct Row {
    std::vector<UIType> from;
    bool acts;
  };
  // The rows that do not act can still be closed by UIHide, as the tests above show, so the back
  // key has a stricter rule of its own on top of the close action.
  const Row rows[] = {
      {{UIType::MainMenu}, true},
      {{UIType::Options}, true},
      {{UIType::Credits}, true},
      {{UIType::Shop}, true},
      {{UIType::Mission}, true},
      {{UIType::Game}, true},
      {{UIType::MainMenu, UIType::Confirm}, true},
      {{UIType::Game, UIType::Pause}, false},
      {{UIType::Game, UIType::GameContinue}, false},
      {{UIType::Game, UIType::GameOver}, false},
      {{UIType::Game, UIType::Tutorial}, false},
      {{UIType::MainMenu, UIType::RateGame}, false},
  };
  f.runtime.Frame();  // the first frame's layout
  for (const Row& row : rows) {
    SCOPED_TRACE(UITypeName(row.from.back()));
    while (ui->UIStack().size() > 1) ui->PopUI();
    for (UIType t : row.from) ui->PushUI(t);
    calls.clear();
    quitAsked = 0;
    Press(engine::kBackKey);
    // The main menu shows and hides nothing and only asks to quit, so the log alone would miss
    // that it acted.
    EXPECT_EQ(!calls.empty() || quitAsked > 0, row.acts);
  }
}

TEST_F(Registry, TheBackKeyWaitsForTheBannerFeedAndIsIgnoredOnIPhone) {
  AddAll();
  f.runtime.Frame();
  Reach({UIType::Options});
  bool adOnScreen = true;
  // The hook reads the local by reference, so changing adOnScreen below takes effect on the next
  // key press without setting the hook again.
  ui->customAdDisplaying = [&] { return adOnScreen; };
  Press(engine::kBackKey);
  EXPECT_TRUE(calls.empty());

  // With the ad gone, the platform is the only thing left that can hold the key back.
  adOnScreen = false;
  engine::OverridePlatformKind(engine::PlatformKind::IPhone);
  Press(engine::kBackKey);
  // The override outlives the key press, so it is lifted before the controller buttons are tried
  // on the default platform.
  engine::OverridePlatformKind(std::nullopt);
  EXPECT_TRUE(calls.empty());

  // A game controller's B and Back are back keys too.
  for (auto button : {engine::ControllerButton::B, engine::ControllerButton::Back}) {
    while (ui->UIStack().size() > 1) ui->PopUI();
    Reach({UIType::Options});
    engine::InputSystem::Current()->InjectControllerButton(button, true);
    f.runtime.Frame();
    engine::InputSystem::Current()->InjectControllerButton(button, false);
    f.runtime.Frame();
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(calls, (Calls{"-Options", "+MainMenu"}));
  }
}

TEST_F(Registry, WhileHidingIsDisabledNoWayOfClosingDoesAnything) {
  AddAll();
  ui->DisplayUIMainMenu();
  ui->DisplayUIConfirm();
  calls.clear();
  // Covers the back key, a tap on the background and a direct call. The dialog was opened from the
  // main menu, a state in which each of them would otherwise close it.
  ui->DisableUIHide();
  EXPECT_FALSE(ui->UIHideEnabled());
  Press(engine::kBackKey);
  TapBackground();
  ui->UIHide();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ui->ActiveUI(), UIType::Confirm);
  ui->EnableUIHide();
  // The same call now works, which shows that the flag alone held it back before.
  ui->UIHide();
  EXPECT_EQ(calls, Calls{"-Confirm*"});
}

TEST_F(Registry, PlayAgainFromGameOverStacksASecondGameEntryAndResetsTheWorld) {
  AddAll();
  auto* world = engine::CreateObject("World")->AddComponent<WorldController>();
  int resets = 0;
  // Counts world resets indirectly: resetting the world forbids pausing, which arrives here as a
  // call with false. Calls with true are not counted. The pause screen here is a fake, so the test
  // can take the hook for itself.
  WorldScreens::Get().allowPause = [&](bool allowed) { resets += allowed ? 0 : 1; };
  ui->DisplayUIGame();
  ASSERT_EQ(resets, 1);
  world->UIGameContinueFailed();  // the run ends: with the offer on, the continue screen
  // The registered continue screen is a fake and no UIGameContinue component exists, so there is
  // no offer to make and the run ends on game over.
  EXPECT_EQ(ui->ActiveUI(), UIType::GameOver);
  ui->DisplayUIGame();
  // Only GameOver is popped. The entry of the finished run stays and the new run is pushed above
  // it, so code that reads the stack must allow for Game twice in a row.
  EXPECT_EQ(ui->UIStack(), Stack({UIType::Game, UIType::Game}));
  EXPECT_EQ(ui->ActiveUI(), UIType::Game);
  EXPECT_EQ(resets, 2);
  // A refused request still resets the world.
  Reach({UIType::Pause});
  ui->DisplayUIGame();
  EXPECT_EQ(resets, 3);
  EXPECT_TRUE(calls.empty());
}

TEST_F(Registry, AtStartUpOnlyTheFirstScreenIsInViewAndNothingIsPushed) {
  AddAll();
  for (auto [first, shown] : {std::pair{UIController::FirstUIType::MainMenu, UIType::MainMenu},
                              std::pair{UIController::FirstUIType::Game, UIType::Game}}) {
    ui->SetFirstUI(first);
    ui->HideAllUIExceptFirstUIOnLaunch();
    for (UIType t : kAllScreens) {
      SCOPED_TRACE(UITypeName(t));
      engine::RectTransform* content = ui->Screen(t)->Animator()->ContentRect();
      EXPECT_EQ(content->AnchoredPosition(),
                t == shown ? engine::Vec2(0.f, 0.f) : UIAnimator::kHiddenPosition);
    }
    // Launch only moves the screens' contents into or out of view; it is DisplayFirstUI that
    // pushes the entry.
    EXPECT_EQ(ui->UIStack(), Stack({}));
    ui->DisplayFirstUI();
    EXPECT_EQ(ui->ActiveUI(), shown);
    // Back to Display alone, so that the second pair finds the same starting stack.
    ui->PopUI();
  }
}

TEST_F(Registry, LosingFocusMidRunOpensThePauseScreenUnlessPausingIsForbidden) {
  AddAll();
  // The cast holds because AddAll registers a FakeScreen for each type.
  auto* pause = static_cast<FakeScreen*>(ui->Screen(UIType::Pause));
  Reach({UIType::Game});
  pause->declines = true;
  f.runtime.SetApplicationPaused(true);
  // Focus comes back before the next loss, so that the second SetApplicationPaused(true) is a
  // change again. The declined attempt must leave the stack as it was.
  f.runtime.SetApplicationPaused(false);
  EXPECT_EQ(ui->ActiveUI(), UIType::Game);
  pause->declines = false;
  f.runtime.SetApplicationPaused(true);
  EXPECT_EQ(calls, Calls{"+Pause*"});
  f.runtime.SetApplicationPaused(false);
  // On the menus a lost focus opens nothing.
  while (ui->UIStack().size() > 1) ui->PopUI();
  Reach({UIType::MainMenu});
  f.runtime.SetApplicationPaused(true);
  EXPECT_TRUE(calls.empty());
}

TEST_F(Registry, OrientationSetsTheCanvasReferenceTallOrWide) {
  ui->SetDeviceOrientation(UIController::DeviceOrientationType::Portrait);
  EXPECT_EQ(f.canvas->ReferenceResolution(), engine::Vec2(320.f, 480.f));
  EXPECT_EQ(f.canvas->GetScaleMode(), engine::Canvas::ScaleMode::ScaleWithScreenSize);
  ui->SetDeviceOrientation(UIController::DeviceOrientationType::Landscape);
  // The same two sides swapped, so the second call has to replace both values set by the first.
  EXPECT_EQ(f.canvas->ReferenceResolution(), engine::Vec2(480.f, 320.f));
  EXPECT_EQ(ui->DeviceOrientation(), UIController::DeviceOrientationType::Landscape);
}

// A tampered save: the registry raises the notice on its first frame and nothing closes it.
TEST_F(Registry, TheTamperNoticeCannotBeClosedByAnyMeans) {
  ::test::TempFolder folder;
  // Has to come before the save path is asked for and before the store is created, so that both
  // use the temporary folder.
  ASSERT_TRUE(engine::SetDataFolder(folder.path()));
  SaveGameData record;
  record.Coin = 10;
  std::string text = SerializeWithDigest(record);
  // Exactly the ten characters of "Coin": 10, quotes included, are replaced by ten others. The
  // digest written for 10 stays in the text and no longer fits the record, which is how the store
  // notices the change. If the text were not found, replace would throw.
  text.replace(text.find("\"Coin\": 10"), 10, "\"Coin\": 99");
  ::test::WriteFile(SaveGameController::SaveFilePath(), text);
  auto* store = engine::CreateObject("Save")->AddComponent<SaveGameController>();
  // Asserted before any frame has run, so the store must have read and checked the file while it
  // was being added.
  ASSERT_TRUE(store->Hacked());
  AddAll();
  // What the info dialog does for this notice: show itself and take the background's button.
  ui->showTamperNotice = [this] {
    ui->DisplayUIInfo();
    ui->RemoveUIBackgroundButtonListeners();
  };
  f.runtime.Frame();
  ASSERT_EQ(ui->ActiveUI(), UIType::Info);
  calls.clear();

  Press(engine::kBackKey);
  TapBackground();
  test::LogLines log;
  // Asking for the main menu under the info dialog is the quiet case of the navigation table,
  // hence no call and no log line either.
  ui->DisplayUIMainMenu();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(log.lines.empty());
  // Removing the listeners disables the button as a component, which is a different switch from
  // the Interactable flag used when the background is hidden.
  EXPECT_FALSE(backgroundButton->Enabled());
  EXPECT_EQ(ui->ActiveUI(), UIType::Info);
  // The store goes while the temporary folder, a local of this test, still exists.
  engine::Destroy(store->gameObject());
  f.runtime.Frame();
}

struct EndCase {
  const char* name;
  std::optional<bool> continueEnabled;  // none: no continue screen at all
  // Read only when there is a continue screen, so its value in the NoOfferScreen row has no
  // effect.
  bool continueUsed;
  UIType expected;
};

struct RunEndTest : Registry, ::testing::WithParamInterface<EndCase> {};

TEST_P(RunEndTest, TheRegistryPicksTheScreenWhenTheRunEnds) {
  const EndCase& c = GetParam();
  AddAll();
  // Tests whether a value is present and not the value itself: OfferOff holds false and still
  // creates the component.
  if (c.continueEnabled) {
    // The offer's two flags live on this real component, while the GameContinue screen that the
    // registry shows is the fake one.
    auto* cont = engine::CreateObject("Offer")->AddComponent<UIGameContinue>();
    cont->SetGameContinueEnabled(*c.continueEnabled);
    cont->SetGameContinueUsed(c.continueUsed);
  }
  auto* world = engine::CreateObject("World")->AddComponent<WorldController>();
  Reach({UIType::Game});
  world->UIGameContinueFailed();  // straight to GameOver
  // The world's state is the same in all rows, even when the continue offer is shown; only the
  // choice of screen differs.
  EXPECT_EQ(world->CurrentGameState(), State::GameOver);
  EXPECT_EQ(ui->ActiveUI(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunEndTest,
    ::testing::Values(EndCase{"OfferOnAndUnused", true, false, UIType::GameContinue},
                      EndCase{"OfferUsed", true, true, UIType::GameOver},
                      EndCase{"OfferOff", false, false, UIType::GameOver},
                      EndCase{"NoOfferScreen", std::nullopt, false, UIType::GameOver}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorldScreensTest, TheRegistryAndThePauseScreenTellTheWorldAndLeaveNoHooksBehind) {
  // Uses a runtime of its own and not the Registry fixture, because the world must first run with
  // no registry present at all.
  engine::Runtime rt({.headless = true});
  // With no screens the world ends a run without asking anyone.
  auto* world = engine::CreateObject("World")->AddComponent<WorldController>();
  world->UIGameContinueFailed();
  EXPECT_EQ(world->CurrentGameState(), State::GameOver);

  engine::GameObject* canvas = engine::CreateObject("Canvas");
  UIController* ui = canvas->AddComponent<UIController>();
  auto* pause = canvas->AddComponent<UIPause>();
  // The registry reports itself as soon as it is added: its bottom entry counts as Other, whereas
  // None stands for no registry.
  EXPECT_EQ(WorldScreens::Get().top, WorldScreens::Top::Other);
  ui->PushUI(UIType::Game);
  EXPECT_TRUE(WorldScreens::GameScreenOnTop());
  world->ResetGame();  // forbids the pause screen through the hook
  EXPECT_FALSE(pause->PauseAllowed());

  engine::Destroy(canvas);
  // The canvas carries both the registry and the pause screen, so one destroyed object has to
  // clear top and both hooks.
  rt.Frame();
  const WorldScreens& screens = WorldScreens::Get();
  EXPECT_EQ(screens.top, WorldScreens::Top::None);
  EXPECT_FALSE(screens.allowPause);
  EXPECT_FALSE(screens.runNeedsDecision);
  // Would call through a leftover hook into the destroyed pause screen if one had stayed; with the
  // hooks empty the world just moves on to its start animation.
  world->StartGame();  // talks to no screen that is gone
  EXPECT_EQ(world->CurrentGameState(), State::GameStartAnimation);
}

}  // namespace
}  // namespace game
