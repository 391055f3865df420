// The tutorial screen: when it opens, what its button rules show, its page dots, its keys,
// the pause button it holds off, and Play closing it. Over the real HUD and pause screen,
// with the lessons played by the test (it reports the checkpoints the world would).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "game/anim/looping_animator.h"
#include "game/frame/game_controller.h"
#include "game/scenes/screens.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_game.h"
#include "game/ui/ui_screen.h"
#include "game/ui/ui_tutorial.h"
#include "tests/game/ui/widget_fixture.h"

namespace {

using game::UIController;
using game::UITutorial;
using Rule = UITutorial::TutorialButtonDisplayType;
using UIType = UIController::UIType;

// Ends in a slash, so a part's name can be appended directly.
constexpr const char* kCard = "Canvas/UI Tutorial/Content/Card/";
constexpr const char* kPauseButton = "Canvas/UI Game/Content/Pause Button";

// Builds the real game, pause and tutorial screens on one canvas. The controller is added before
// the screens because the context they are built from carries it, and the tutorial instance is
// fetched once its screen has been built.
struct TutorialScreenTest : ::testing::Test, game::test::WidgetFixture {
  TutorialScreenTest() {
    input = runtime.AddSystem(std::make_unique<engine::InputSystem>());
    runtime.CreateObject("Game Services")->AddComponent<game::GameController>();
    ui = canvasObject->AddComponent<UIController>();
    game::ScreenContext context{canvasObject, ui, {}};
    game::BuildUIGame(context, nullptr, nullptr);
    game::BuildUIPause(context);
    game::BuildUITutorial(context, nullptr);
    tutorial = UITutorial::Instance();
    runtime.Frame();
  }
  // Starts a run the way the tests need it and waits 0.4 seconds, by which time the tutorial has
  // opened if it is due. It does not check which screen came up, since that differs between the
  // tests.
  void StartARun() {
    ui->PushUI(UIType::Display);
    ui->Screen(UIType::Game)->Display(false);
    RunFor(0.4);
  }
  engine::GameObject* Part(const std::string& name) { return runtime.FindObject(kCard + name); }
  // Looks at the whole hierarchy, so a part also counts as hidden when one of its parents is
  // switched off.
  bool Shown(const std::string& name) { return Part(name)->ActiveInHierarchy(); }
  // Presses the button component directly, with no pointer or key involved. The function returns
  // void because ASSERT needs that.
  void Press(const std::string& path) {
    engine::GameObject* o = runtime.FindObject(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<engine::Button>()->Press();
  }
  // Runs one frame with the key down and one with it up, so two calls in a row count as two
  // separate presses.
  void Key(engine::KeyCode key) {
    input->InjectKey(key, true);
    runtime.Frame();
    input->InjectKey(key, false);
    runtime.Frame();
  }
  // Page numbers start at 0 here but at 1 in the object names, so page 0 is looked up as "Tutorial
  // Page (1)". One running animator at or under the part is enough for true.
  bool PageAnimating(int page, const std::string& part) {
    engine::GameObject* o = runtime.FindObject(std::string(kCard) +
                                               "Tutorial Pages/Tutorial Page Container/"
                                               "Tutorial Page (" +
                                               std::to_string(page + 1) + ")/Drawing/" + part);
    std::vector<game::LoopingAnimator*> found;
    o->GetComponentsInChildren<game::LoopingAnimator>(found, true);
    for (auto* a : found)
      if (a->Animating()) return true;
    return false;
  }

  engine::InputSystem* input = nullptr;
  UIController* ui = nullptr;
  UITutorial* tutorial = nullptr;
};

TEST_F(TutorialScreenTest, TheFirstRunOpensItAndPlayHandsTheRunBackWithItsPauseButton) {
  StartARun();
  ASSERT_EQ(ui->ActiveUI(), UIType::Tutorial);
  EXPECT_TRUE(UITutorial::TutorialInProgress());
  EXPECT_EQ(engine::Time::TimeScale(), 1.f) << "the lessons need the game to run";
  // The pause button must stay off for as long as the tutorial is open; Play turns it on again
  // below.
  EXPECT_FALSE(runtime.FindObject(kPauseButton)->GetComponent<engine::Button>()->Interactable());

  // Page by page, each once the world has reported its checkpoint.
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE(page);
    // Four turns lead through five pages. Next appears only after the checkpoint, and pressing it
    // clears the checkpoint again, so a page cannot be passed on the strength of the one before.
    EXPECT_FALSE(Shown("Next Button"));
    tutorial->TutorialCheckpointComplete();
    ASSERT_TRUE(Shown("Next Button"));
    EXPECT_FALSE(Shown("Play Button"));
    Press(std::string(kCard) + "Next Button");
    EXPECT_EQ(tutorial->CurrentTutorialPageIndex(), page + 1);
    EXPECT_FALSE(tutorial->TutorialCheckpointIsComplete());
  }
  // The last page follows the same rule: Play stays hidden until that page's own checkpoint is
  // reported.
  EXPECT_FALSE(Shown("Play Button"));
  tutorial->TutorialCheckpointComplete();
  ASSERT_TRUE(Shown("Play Button"));
  Press(std::string(kCard) + "Play Button");
  EXPECT_EQ(ui->ActiveUI(), UIType::Game);
  EXPECT_FALSE(UITutorial::TutorialInProgress());
  EXPECT_EQ(tutorial->CurrentTutorialPageIndex(), 0) << "back on the first page for next time";
  EXPECT_TRUE(runtime.FindObject(kPauseButton)->GetComponent<engine::Button>()->Interactable());

  // The next run of the session goes straight in.
  ui->Screen(UIType::Game)->Hide(false);
  // The same start that opened the tutorial above now leads into the game, because finishing it
  // once is remembered.
  StartARun();
  EXPECT_EQ(ui->ActiveUI(), UIType::Game);
  EXPECT_FALSE(UITutorial::TutorialInProgress());
}

TEST_F(TutorialScreenTest, SwitchedOffItNeverOpens) {
  // Set before the run starts, since that is when the tutorial would open.
  tutorial->SetTutorialEnabled(false);
  StartARun();
  EXPECT_EQ(ui->ActiveUI(), UIType::Game);
  EXPECT_FALSE(UITutorial::TutorialInProgress());
}

TEST_F(TutorialScreenTest, KeysPressTheButtonsThatAreUpAndEscapeLeavesItOpen) {
  StartARun();
  ASSERT_EQ(ui->ActiveUI(), UIType::Tutorial);
  // Return stands for Next, and a key does nothing while its button is hidden.
  Key(engine::KeyCode::Return);
  EXPECT_EQ(tutorial->CurrentTutorialPageIndex(), 0) << "Next is not up before the checkpoint";
  tutorial->TutorialCheckpointComplete();
  Key(engine::KeyCode::Return);
  EXPECT_EQ(tutorial->CurrentTutorialPageIndex(), 1);
  tutorial->TutorialCheckpointComplete();
  // Backspace stands for the previous button and turns from page 1 back to page 0.
  Key(engine::KeyCode::Backspace);
  EXPECT_EQ(tutorial->CurrentTutorialPageIndex(), 0);
  // The back key neither closes the screen nor ends the tutorial, so the lessons cannot be left by
  // accident.
  Key(engine::kBackKey);
  EXPECT_EQ(ui->ActiveUI(), UIType::Tutorial);
  EXPECT_TRUE(UITutorial::TutorialInProgress());
}

TEST_F(TutorialScreenTest, OnlyThePageOnShowIsAnimated) {
  StartARun();
  // The knob belongs to the first page and the arrow to the second, so turning the page must swap
  // which of the two is running.
  EXPECT_TRUE(PageAnimating(0, "Stick Knob"));
  EXPECT_FALSE(PageAnimating(1, "Arrow"));
  tutorial->TutorialCheckpointComplete();
  Press(std::string(kCard) + "Next Button");
  runtime.Frame();
  EXPECT_FALSE(PageAnimating(0, "Stick Knob"));
  EXPECT_TRUE(PageAnimating(1, "Arrow"));
}

// A bare screen of plain parts, to try each button rule and page count.
struct TutorialRulesTest : ::testing::Test, game::test::WidgetFixture {
  // Builds a canvas controller and a screen with the given rule and number of pages, and adds the
  // tutorial component last, once the parts its Def points to exist. The fixture's dots and button
  // pointers then refer to this newest screen.
  UITutorial* Make(Rule rule, int pages) {
    ui = canvasObject->AddComponent<UIController>();
    engine::GameObject* screen = canvasObject->CreateChild("Tutorial");
    screen->AddComponent<engine::RectTransform>();
    auto* container = Rect("Pages", screen, {}, {100, 100});
    for (int i = 0; i < pages; ++i) Rect("Page", container->gameObject(), {}, {100, 100});
    dots = Rect("Dots", screen, {}, {100, 20});
    // A single dot is enough whatever the page count; the screen makes the others from it.
    Rect("Dot", dots->gameObject(), {}, {10, 10})->gameObject()->AddComponent<engine::Image>();
    auto button = [&](const char* name) {
      engine::GameObject* o = Rect(name, screen, {}, {10, 10})->gameObject();
      o->AddComponent<engine::Button>();
      return o;
    };
    UITutorial::Def def;
    def.tutorialButtonDisplayType = rule;
    def.tutorialPageContainer = container;
    def.tutorialPageIndexContainer = dots;
    previous = def.previousTutorialPageButtonObject = button("Previous");
    next = def.nextTutorialPageButtonObject = button("Next");
    play = def.playGameButtonObject = button("Play");
    // Doubles the selected dot, so a test can find the current page from the scales alone.
    def.selectedTutorialPageIndexData.Scale = {2.f, 2.f};
    auto* t = screen->AddComponent<UITutorial>(def);
    ui->RegisterScreen(t);
    ui->PushUI(UIType::Game);
    return t;
  }
  // Groups the three flags so that one comparison checks them all; the order is previous, next,
  // play.
  struct Buttons {
    bool previous, next, play;
    bool operator==(const Buttons&) const = default;
  };
  Buttons Up() const { return {previous->ActiveSelf(), next->ActiveSelf(), play->ActiveSelf()}; }

  UIController* ui = nullptr;
  engine::RectTransform* dots = nullptr;
  engine::GameObject *previous = nullptr, *next = nullptr, *play = nullptr;
};

TEST_F(TutorialRulesTest, EachRuleShowsItsButtonsBeforeAndAfterTheCheckpoint) {
  // The Always rules ignore the checkpoint, while the WhenComplete rules show nothing until it is
  // reported. Play is false in each row because the screen has three pages and the test stays on
  // the first.
  struct Case {
    Rule rule;
    Buttons before, after;
  } cases[] = {
      {Rule::AlwaysBothButtons, {true, true, false}, {true, true, false}},
      {Rule::AlwaysNextButton, {false, true, false}, {false, true, false}},
      {Rule::WhenCompleteBothButtons, {false, false, false}, {true, true, false}},
      {Rule::WhenCompleteNextButton, {false, false, false}, {false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rule));
    UITutorial* t = Make(c.rule, 3);
    t->DisplayTutorial();
    ASSERT_TRUE(UITutorial::TutorialInProgress());
    EXPECT_EQ(Up(), c.before);
    t->TutorialCheckpointComplete();
    EXPECT_EQ(Up(), c.after);
    // Taking the checkpoint back must restore exactly the earlier state, not leave the buttons up.
    t->TutorialCheckpointNotComplete();
    EXPECT_EQ(Up(), c.before);
    // Make adds a controller to the canvas each time, so the next case needs a new canvas. The
    // frame lets the old one go first.
    runtime.Destroy(canvasObject);
    runtime.Frame();
    canvasObject = runtime.CreateObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
  }
}

TEST_F(TutorialRulesTest, OnePageHidesTheTurnsUntilShownAndPlaysFromTheStart) {
  UITutorial* t = Make(Rule::AlwaysBothButtons, 1);
  // With a single page, the dots and both turn buttons are hidden as soon as the screen is built;
  // showing the tutorial applies the rule and brings them back.
  EXPECT_FALSE(dots->gameObject()->ActiveSelf());
  EXPECT_FALSE(previous->ActiveSelf());
  EXPECT_FALSE(next->ActiveSelf());
  t->DisplayTutorial();
  EXPECT_TRUE(dots->gameObject()->ActiveSelf());
  EXPECT_EQ(Up(), (Buttons{true, true, true})) << "the only page is the last";
  // The turns are there but lead nowhere: there is no other page.
  t->NextTutorialPageUsingNextButton();
  t->PreviousTutorialPageUsingPreviousButton();
  EXPECT_EQ(t->CurrentTutorialPageIndex(), 0);
}

TEST_F(TutorialRulesTest, OneDotPerPageAndTheCurrentOneStandsOut) {
  UITutorial* t = Make(Rule::AlwaysBothButtons, 4);
  std::vector<std::string> names;
  for (engine::GameObject* d : dots->gameObject()->Children()) names.push_back(d->Name());
  // The original dot keeps its name and serves as the first page's; the three copies are numbered
  // from 2 to match their pages.
  EXPECT_EQ(names,
            (std::vector<std::string>{"Dot", "Tutorial Page Selected (2)",
                                      "Tutorial Page Selected (3)", "Tutorial Page Selected (4)"}));
  t->DisplayTutorial();
  t->NextTutorialPageUsingNextButton();
  t->NextTutorialPageUsingNextButton();
  std::vector<float> scales;
  for (const auto& dot : t->TutorialPageIndexArray())
    scales.push_back(dot->transform().LocalScale().x);
  // Two turns from page 0 reach index 2, so only the third dot is doubled and the ones passed are
  // back at normal size.
  EXPECT_EQ(scales, (std::vector<float>{1.f, 1.f, 2.f, 1.f}));
  // Index 2 is the last but one of four pages, so Play is still hidden; the next turn brings it up
  // beside the other two buttons.
  EXPECT_EQ(Up(), (Buttons{true, true, false}));
  t->NextTutorialPageUsingNextButton();
  EXPECT_EQ(Up(), (Buttons{true, true, true}));
  t->NextTutorialPageUsingNextButton();  // past the last page: nothing
  EXPECT_EQ(t->CurrentTutorialPageIndex(), 3);
}

}  // namespace
