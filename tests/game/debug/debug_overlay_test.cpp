// The developer overlay: the frame-rate panel's text and grades, the on-screen log, the six
// panels and when the overlay shows at all.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "game/debug/debug_controller.h"
#include "game/debug/debug_exception.h"
#include "game/debug/debug_fps.h"
#include "game/debug/debug_object.h"
#include "game/debug/debug_screen.h"
#include "game/frame/game_controller.h"
#include "tests/game/debug/debug_fixture.h"

namespace {

using game::DebugController;
using game::DebugFPS;
using game::DebugScreen;
using Anchor = DebugController::AnchorType;

// The tags that open a coloured line. The frame-rate lines, the memory lines and the on-screen log
// share the warning and error colours.
const std::string kGood = "<#5BF96FFF>", kWarning = "<#ECE058FF>", kError = "<#F95B5BFF>";

// Most tests build the overlay on own_, a second runtime beside the base fixture's rt. The static
// helpers find the overlay through DebugController::Instance(), so they need one to have been
// built first.
class DebugOverlayTest : public testing_util::DebugFixture {
 protected:
  // The overlay as the app builds it, shown whatever the build, on a runtime of its own whose
  // frames last `frameSeconds`.
  engine::GameObject* BuildOverlay(game::DebugObjectDef def = {}, double frameSeconds = 1.0 / 60) {
    // emplace destroys the previous runtime before it makes the new one, so a loop over cases
    // starts without the last case's overlay. With it still there, the new debug object would be
    // the one to go.
    own_.emplace(engine::RuntimeOptions{.headless = true, .fixedFrameSeconds = frameSeconds});
    // Overrides whatever the caller's def says. These runtimes have no game services, and without
    // them the overlay stays hidden unless it is asked for.
    def.controller.forceOverlay = true;
    return game::BuildDebugObject(def);
  }
  // The base fixture's runtime stands in until a test has made its own.
  engine::Runtime& Rt() { return own_ ? *own_ : rt; }
  static DebugFPS* Fps() { return DebugController::Instance()->GetComponent<DebugFPS>(); }
  static DebugScreen* Log() { return DebugController::Instance()->GetComponent<DebugScreen>(); }
  static engine::GameObject* Panel(Anchor a) { return DebugController::Instance()->Panel(a); }
  static std::vector<std::string> Shown() {
    std::vector<std::string> names;
    // Walks the anchors in enum order, so expected lists must name the panels in that order too,
    // top row first and left to right.
    for (int i = 0; i < DebugController::kAnchorCount; ++i)
      if (engine::GameObject* p = Panel(static_cast<Anchor>(i)); p && p->ActiveSelf())
        names.push_back(p->Name());
    return names;
  }

  void TearDown() override {
    // The overlay's objects go while the data folder and the stopped clock are still in place; the
    // base class removes both.
    own_.reset();
    DebugFixture::TearDown();
  }

  std::optional<engine::Runtime> own_;
};

// The text stays empty until more than a second has passed: 29 frames of 0.034 s make 0.986 s, the
// 30th makes 1.02 s. Five frames of 0.2 s make just one second and still show nothing. The FPS
// line's milliseconds come from the unrounded rate, those of the average from its whole part: 1000
// / 29 = 34.48.
TEST_F(DebugOverlayTest, FrameRateLinesAreGradedAfterEachInterval) {
  struct Case {
    double frameSeconds;
    int frames;  // the frame that first passes one second
    std::string firstLines;
  };
  const std::vector<Case> cases = {
      // 30 frames over 1.02 s: 29.41 rounds to 29, 1000 / 29.41 = 34.00 prints as 34.
      {0.034, 30, kWarning + "FPS: 29 [34 MS]\n" + kWarning + "AVG: 29 [34.48 MS]\n"},
      {0.03, 34, kGood + "FPS: 33 [30 MS]\n" + kGood + "AVG: 33 [30.3 MS]\n"},
      {0.2, 6, kError + "FPS: 5 [200 MS]\n" + kError + "AVG: 5 [200 MS]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameSeconds);
    BuildOverlay({}, c.frameSeconds);
    Rt().RunFrames(c.frames - 1);
    EXPECT_EQ(Fps()->Text(), "") << "refreshed before a second had passed";
    Rt().Frame();
    // The 3 is the length of "<b>". The comparison stops after the two frame-rate lines because
    // the memory lines below them depend on the machine.
    EXPECT_EQ(Fps()->Text().substr(0, 3 + c.firstLines.size()), "<b>" + c.firstLines);
    EXPECT_EQ(Fps()->Label()->GetText().substr(0, 3 + c.firstLines.size()), "<b>" + c.firstLines);
  }
}

TEST_F(DebugOverlayTest, TheAverageIsTheWholeMeanOfEveryRefreshAndGradedOnItsOwn) {
  auto clock = std::make_unique<engine::ManualClock>();
  // The runtime takes the clock over in the emplace below; this pointer is good for as long as
  // own_ holds that runtime.
  engine::ManualClock* stall = clock.get();
  own_.emplace(engine::RuntimeOptions{.headless = true, .fixedFrameSeconds = 0.034},
               std::move(clock));
  game::DebugObjectDef def;
  def.controller.forceOverlay = true;
  game::BuildDebugObject(def);
  own_->RunFrames(30);  // 29.41 frames a second
  // The next frame passes the one-second interval by itself, so it forces a second refresh. Its
  // rate of 0.97 prints as 1, yet the frame time still comes from the unrounded figure, 1034 ms.
  stall->Advance(1.0);  // one frame that takes 1.034 s: 0.97 a second
  own_->Frame();
  // (29.41 + 0.97) / 2 = 15.19, of which the whole part counts.
  const std::string lines = kError + "FPS: 1 [1034 MS]\n" + kWarning + "AVG: 15 [66.67 MS]\n";
  // The average's milliseconds are 1000 / 15 = 66.67; taken from 15.19 they would be 65.83. The
  // two lines also differ in colour: a rate of 1 is an error while an average of 15 is a warning.
  EXPECT_EQ(Fps()->Text().substr(0, 3 + lines.size()), "<b>" + lines);
}

TEST_F(DebugOverlayTest, PanelTextCarriesTheMemoryAndDeviceLinesAsSwitchedOn) {
  game::DebugObjectDef def;
  def.fps.platform = def.fps.cpuModel = def.fps.gpuModel = def.fps.gpuApi = true;
  def.fps.gpuLevels = def.fps.ramSize = def.fps.screenData = def.fps.deviceModel = true;
  BuildOverlay(def, 0.034);

  DebugFPS::Readings r;
  // 1u << 20 is one megabyte and 1u << 19 half of one, so the allocated heap prints as 40.5 MB.
  // The reserved 150 MB lies between 100 and 200, which gives both memory lines the warning
  // colour.
  r.memory = {.reservedBytes = 150u << 20, .allocatedBytes = (40u << 20) + (1u << 19)};
  r.system.operatingSystem = "Debian GNU/Linux 12";
  r.system.platformName = "Linux";
  r.system.processorType = "Firebox 9000";
  r.system.processorCount = 8;
  r.system.systemMemoryMB = 16000;
  // Shader level 45 prints as 4.5, its tens and its units with a point between them.
  r.system.graphics = {"llvmpipe", "OpenGL", "OpenGL 4.5 Mesa", 45, 512};
  r.system.screenWidth = 1920;
  r.system.screenHeight = 1080;
  r.system.refreshRate = 60;
  r.system.dpi = 96.f;
  r.system.windowWidth = 1280;
  r.system.windowHeight = 720;
  r.system.deviceModel = "Linux PC";
  // Fixed readings take the place of the machine's own, which lets the whole text be compared down
  // to the closing tag.
  Fps()->SetReadingsForTesting(r);
  Rt().RunFrames(30);
  EXPECT_EQ(Fps()->Text(), "<b>" + kWarning + "FPS: 29 [34 MS]\n" + kWarning +
                               "AVG: 29 [34.48 MS]\n" + kWarning + "MEM TOTAL: 150 MB\n" +
                               kWarning + "MEM ALLOC: 40.5 MB\n" +
                               "<#C3C3C3FF><size=14>OS: Debian GNU/Linux 12 [Linux]\n"
                               "CPU: Firebox 9000 [8 cores]\n"
                               "GPU: llvmpipe\n"
                               "GPU: OpenGL 4.5 Mesa [OpenGL]\n"
                               "GPU: SM: 4.5, VRAM: 512 MB\n"
                               "RAM: 16000 MB\n"
                               "SCR: 1920x1080@60Hz [window size: 1280x720, DPI: 96]\n"
                               "Model: Linux PC\n"
                               "</b>");

  // Unknown figures: shader levels outside 10..99, no video memory, no RAM, no DPI.
  struct Level {
    int shaderLevel;
    std::string line;
  };
  for (const Level& l : std::vector<Level>{{30, "GPU: SM: 3.0, VRAM: N/A\n"},
                                           {100, "GPU: SM: N/A, VRAM: N/A\n"},
                                           {5, "GPU: SM: N/A, VRAM: N/A\n"}}) {
    SCOPED_TRACE(l.shaderLevel);
    DebugFPS::Readings u = r;
    u.system.graphics.shaderLevel = l.shaderLevel;
    u.system.graphics.videoMemoryMB = 0;
    u.system.systemMemoryMB = 0;
    u.system.dpi = 0.f;
    Fps()->SetReadingsForTesting(u);
    // New readings show at the next refresh, so another 1.02 s has to pass before the text is
    // looked at.
    Rt().RunFrames(30);
    const std::string& text = Fps()->Text();
    EXPECT_NE(text.find(l.line), std::string::npos) << text;
    // The leading newline matters: "VRAM: N/A" in the line above contains "RAM: " as well.
    EXPECT_EQ(text.find("\nRAM: "), std::string::npos);
    // Without a DPI figure the bracket closes right after the window size, with no comma left
    // behind.
    EXPECT_NE(text.find("[window size: 1280x720]\n"), std::string::npos) << text;
  }
}

// Each limit belongs to the worse grade: 99.99 MB is still good, 100 is a warning, 199.9 is a
// warning and 200 is an error.
TEST_F(DebugOverlayTest, MemoryLinesAreGradedByTheReservedHeap) {
  BuildOverlay();
  struct Case {
    double reservedMB;
    const std::string& color;
  };
  for (const Case& c : std::vector<Case>{{0, kGood},
                                         {24.9, kGood},
                                         {99.99, kGood},
                                         {100, kWarning},
                                         {199.9, kWarning},
                                         {200, kError},
                                         {4096, kError}}) {
    SCOPED_TRACE(c.reservedMB);
    EXPECT_EQ(Fps()->MemoryColor(c.reservedMB), c.color);
  }
}

// Both formats print zero as nothing, and so does any value that rounds to zero: 0.05 is empty as
// a whole number but ".05" with two decimals. The zero before the point and trailing zeros after
// it are dropped too, so 0.5 gives ".5" and 34.0004 gives "34".
TEST_F(DebugOverlayTest, NumbersPrintInTheWholeAndTwoDecimalFormats) {
  struct Case {
    double value;
    std::string whole, twoDecimals;
  };
  const std::vector<Case> cases = {
      {0.0, "", ""},          {0.004, "", ""},
      {0.5, "1", ".5"},       {0.05, "", ".05"},
      {2.1, "2", "2.1"},      {29.41, "29", "29.41"},
      {34.0004, "34", "34"},  {16.6666, "17", "16.67"},
      {99.995, "100", "100"}, {1e8, "100000000", "100000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string whole, two;
    DebugFPS::AppendWhole(whole, c.value);
    DebugFPS::AppendTwoDecimals(two, c.value);
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(two, c.twoDecimals);
  }
}

// Five lines go into a log that keeps four by default. "one" falls out and the rest stay in order
// of arrival, each in the colour of its level and closed by a newline.
TEST_F(DebugOverlayTest, TheLogKeepsItsNewestLinesAndATapClearsIt) {
  game::DebugObjectDef def;
  def.screen.anchor = Anchor::BottomRight;
  BuildOverlay(def);
  DebugScreen* log = Log();
  EXPECT_EQ(Shown(), std::vector<std::string>{"Top Left"}) << "an empty log shows no plate";

  log->LogException("one");
  log->Log("two");
  log->LogWarning("three");
  log->LogError("four");
  log->LogException("five");
  ASSERT_EQ(log->LineCount(), 4);
  const std::string expected = "<#FFFFFFFF>two</color>\n" + kWarning + "three</color>\n" + kError +
                               "four</color>\n" + "<#E35BF9FF>five</color>\n";
  EXPECT_EQ(log->Text(), expected);
  // The label draws no empty line under the last one.
  EXPECT_EQ(log->Label()->GetText(), expected.substr(0, expected.size() - 1));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Top Left", "Bottom Right"}));

  // The button sits on the label's own object, so the log text itself is what gets tapped.
  log->Label()->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(log->LineCount(), 0);
  EXPECT_EQ(log->Label()->GetText(), "");
  // With its last line gone the log's plate hides again, just as before the first line.
  EXPECT_EQ(Shown(), std::vector<std::string>{"Top Left"});

  log->LogException("after the tap");
  EXPECT_EQ(log->Text(), "<#E35BF9FF>after the tap</color>\n");
}

TEST_F(DebugOverlayTest, ALimitBelowOneStillKeepsTheNewestLine) {
  game::DebugObjectDef def;
  // Taken literally, zero would leave no room even for the line just logged. It acts as a limit of
  // one, so "second" pushes "first" out.
  def.screen.maxMessages = 0;
  BuildOverlay(def);
  Log()->LogError("first");
  Log()->LogError("second");
  EXPECT_EQ(Log()->LineCount(), 1);
  EXPECT_EQ(Log()->Text(), kError + "second</color>\n");
}

// One exception makes two entries, the message and the trace cut after its first ")", both in the
// exception colour. The error passes through the engine's stream but reaches neither the screen
// nor the file, which is why two lines are expected and not three or four.
TEST_F(DebugOverlayTest, ExceptionsReachTheOnScreenLog) {
  BuildOverlay();
  engine::Log(engine::LogLevel::Exception, "coal on fire", "Boiler.Update () at boiler.cpp:12");
  engine::Log(engine::LogLevel::Error, "not copied", "X.Y ()");
  EXPECT_EQ(Log()->Text(),
            "<#E35BF9FF>coal on fire</color>\n<#E35BF9FF>Boiler.Update ()</color>\n");
  EXPECT_EQ(Lines().size(), 2u) << "and the file has them too";
}

TEST_F(DebugOverlayTest, PanelsShowOnlyWhatIsAnchoredInThem) {
  game::DebugObjectDef def;
  def.screen.anchor = Anchor::BottomLeft;
  def.controller.displayBackgrounds = false;
  BuildOverlay(def);
  DebugController* overlay = DebugController::Instance();
  std::vector<std::string> names;
  // All six panels exist from the start, whether or not something is anchored in them; the empty
  // ones are just inactive.
  for (int i = 0; i < DebugController::kAnchorCount; ++i)
    names.push_back(Panel(static_cast<Anchor>(i))->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Top Left", "Top Center", "Top Right", "Bottom Left",
                                             "Bottom Center", "Bottom Right"}));
  // The log is anchored at the bottom left but has no line yet, so its panel stays hidden.
  EXPECT_EQ(Shown(), std::vector<std::string>{"Top Left"});
  // Switching the backgrounds off disables the panel's image and leaves the panel itself active,
  // so its text still shows.
  EXPECT_FALSE(Panel(Anchor::TopLeft)->GetComponent<engine::Image>()->Enabled());
  EXPECT_EQ(Fps()->Rect()->gameObject()->Parent(), Panel(Anchor::TopLeft));

  // A tap moves the frame-rate panel across its edge, and back.
  engine::Button* tap = Fps()->Label()->GetComponent<engine::Button>();
  tap->Press();
  EXPECT_EQ(Fps()->Anchor(), Anchor::TopRight);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Top Right"});
  EXPECT_EQ(Fps()->Rect()->gameObject()->Parent(), Panel(Anchor::TopRight));
  // The label's alignment follows the side it moved to, so that the text hugs the screen edge.
  EXPECT_EQ(Fps()->Label()->Alignment(), engine::TextAnchor::UpperRight);
  tap->Press();
  EXPECT_EQ(Shown(), std::vector<std::string>{"Top Left"});
  EXPECT_EQ(Fps()->Label()->Alignment(), engine::TextAnchor::UpperLeft);

  // At the bottom the log stacks above the frame-rate panel.
  Log()->LogError("boiler cold");
  // A tap swaps only left and right, so the move to the bottom goes through the controller, which
  // puts the given rect under the new panel.
  overlay->SetAnchorPosition(Anchor::BottomLeft, Fps()->Rect(), Fps()->Label());
  engine::GameObject* bottom = Panel(Anchor::BottomLeft);
  ASSERT_EQ(bottom->ChildCount(), 2);
  EXPECT_EQ(bottom->Child(0), Log()->Rect()->gameObject());
  EXPECT_EQ(bottom->Child(1), Fps()->Rect()->gameObject());
  EXPECT_EQ(Shown(), std::vector<std::string>{"Bottom Left"});

  // A place outside the six only tidies the panels.
  overlay->SetAnchorPosition(static_cast<Anchor>(9), Fps()->Rect());
  EXPECT_EQ(Fps()->Rect()->gameObject()->Parent(), bottom);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Bottom Left"});
}

// A centre has no opposite side, so the press changes neither the anchor nor the panel. Text in a
// centre panel is aligned to the left, as in the left-hand ones.
TEST_F(DebugOverlayTest, TheCentresStayWhenTapped) {
  game::DebugObjectDef def;
  def.fps.anchor = Anchor::BottomCenter;
  BuildOverlay(def);
  Fps()->Label()->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(Fps()->Anchor(), Anchor::BottomCenter);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Bottom Center"});
  EXPECT_EQ(Fps()->Label()->Alignment(), engine::TextAnchor::UpperLeft);
}

TEST_F(DebugOverlayTest, TheOverlayShowsInDeveloperBuildsOrWhenAskedFor) {
  using Build = game::BuildType;
  struct Case {
    std::optional<Build> build;  // none: no game services at all
    bool asked;
    bool shown;
  };
  const std::vector<Case> cases = {
      {Build::DebugBuild, false, true},    {Build::QABuild, false, true},
      {Build::PublishBuild, false, false}, {Build::PublishBuild, true, true},
      {std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.build ? game::BuildTypeName(*c.build) : "none")
                                    << (c.asked ? " with --overlay" : ""));
    // Drops the previous case's game controller and overlay, so each build type is judged on its
    // own.
    own_.emplace(engine::RuntimeOptions{.headless = true});
    if (c.build) {
      game::DeploymentSettings deployment;
      deployment.Build = *c.build;
      // Supplies the build type that the cases vary. In the last case it is left out, and the
      // overlay then stays hidden.
      engine::CreateObject("Game Controller")
          ->AddComponent<game::GameController>(game::GameControllerSettings{}, deployment);
    }
    game::DebugObjectDef def;
    def.controller.forceOverlay = c.asked;
    game::BuildDebugObject(def);
    // Long enough to pass the one-second refresh, so an empty text means that the panel is
    // switched off and not that its first refresh is still to come.
    own_->RunFrames(90);
    DebugController* overlay = DebugController::Instance();
    EXPECT_EQ(overlay->OverlayShown(), c.shown);
    EXPECT_EQ(overlay->DebugCanvas()->gameObject()->ActiveSelf(), c.shown);
    EXPECT_EQ(Fps()->Enabled(), c.shown);
    EXPECT_EQ(Fps()->Text().empty(), !c.shown) << "a hidden panel does no work";
    Log()->LogException("seen?");
    // A line sent to a hidden log is dropped, not kept for a later showing.
    EXPECT_EQ(Log()->LineCount(), c.shown ? 1 : 0);
  }
}

TEST_F(DebugOverlayTest, ASecondDebugObjectGoesAndLeavesTheFirstAlone) {
  engine::GameObject* first = BuildOverlay();
  engine::GameObject* second = game::BuildDebugObject();
  // The duplicate is given a frame to go before the overlay is looked at.
  own_->Frame();
  EXPECT_EQ(DebugController::Instance()->gameObject(), first);
  // Both sit at the top left by default. Had the second object hung its own panels there as well,
  // the count would be higher.
  EXPECT_EQ(Panel(Anchor::TopLeft)->ChildCount(), 2) << "the frame-rate panel and the log";
  (void)second;
}

}  // namespace
