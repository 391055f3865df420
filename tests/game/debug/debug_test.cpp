/*
 * Checks where a logged line ends up: in the engine's log stream, and in the log file as long as
 * some DebugFile is alive. A listener records the stream while Lines() reads the file back, so a
 * test can compare the two. The last tests cover DebugException, which picks exceptions out of the
 * stream and hands them to the DebugFile on its own object.
 */
#include "game/debug/debug.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/debug/debug_exception.h"
#include "game/debug/debug_file.h"
#include "tests/game/debug/debug_fixture.h"

using game::Debug;

namespace {

class DebugTest : public testing_util::DebugFixture {
 protected:
  void SetUp() override {
    DebugFixture::SetUp();
    listener_ = engine::AddLogListener([this](const engine::LogEntry& e) {
      stream.push_back({e.level, std::string(e.message)});
    });
  }
  void TearDown() override {
    // The listener holds `this`, so it has to be removed before the fixture is destroyed.
    engine::RemoveLogListener(listener_);
    DebugFixture::TearDown();
  }
  struct Seen {
    engine::LogLevel level;
    std::string message;
    // Lets EXPECT_EQ compare whole vectors of entries.
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> stream;
  int listener_ = 0;
};

TEST_F(DebugTest, WithoutADebugFileNothingIsWrittenToDisk) {
  Debug::LogError("nobody listens");
  EXPECT_FALSE(LogExists());
  EXPECT_TRUE(std::filesystem::is_empty(root_));
  // The engine log stream still carries the line.
  EXPECT_EQ(stream, (std::vector<Seen>{{engine::LogLevel::Error, "nobody listens"}}));
}

TEST_F(DebugTest, LevelsReachTheFileAndTheEngineStream) {
  MakeDebugFile();
  Debug::Log("one");
  Debug::LogWarning(std::string("two"));
  Debug::LogError(3);
  Debug::Log(4.5, nullptr);
  EXPECT_EQ(Lines(), (std::vector<std::string>{Entry("Log", "one"), Entry("LogWarning", "two"),
                                               Entry("LogError", "3"), Entry("Log", "4.5")}));
  // Debug::Log is level Info in the stream although the file calls it "Log". Numbers arrive as
  // text in both.
  EXPECT_EQ(stream, (std::vector<Seen>{{engine::LogLevel::Info, "one"},
                                       {engine::LogLevel::Warning, "two"},
                                       {engine::LogLevel::Error, "3"},
                                       {engine::LogLevel::Info, "4.5"}}));
}

TEST_F(DebugTest, TheOldestLiveDebugFileIsUsedAndALaterOneTakesOver) {
  Debug::Log("before any file");  // dropped, and does not stop a later file from being used
  game::DebugFile* first = MakeDebugFile(15);
  game::DebugFile* second = MakeDebugFile(2);
  Debug::Log("a");
  Debug::Log("b");
  Debug::Log("c");
  // Fifteen lines of room: the first file's limit is the one in force.
  EXPECT_EQ(Lines().size(), 3u);
  // Gone at once, without waiting for a frame, so the next line already goes to the second file.
  rt.DestroyImmediate(first->gameObject());
  Debug::Log("d");
  // The second file's limit of two also counts the lines already on disk: a, b, c and d are cut
  // down to c and d.
  EXPECT_EQ(Lines(), (std::vector<std::string>{Entry("Log", "c"), Entry("Log", "d")}));
  (void)second;
}

class Thrower : public engine::Component {
 public:
  void Update() override { throw std::runtime_error("coal on fire"); }
};

// The throw does not escape rt.Frame(): the engine catches it and logs it with a trace, from which
// DebugException takes the first frame.
TEST_F(DebugTest, ExceptionsAreCopiedWithTheFrameThatThrew) {
  engine::GameObject* debug = engine::CreateObject("Debug");
  debug->AddComponent<game::DebugFile>();
  debug->AddComponent<game::DebugException>();
  engine::CreateObject("Boiler")->AddComponent<Thrower>();
  rt.Frame();
  EXPECT_EQ(Lines(), (std::vector<std::string>{Entry("LogException", "coal on fire"),
                                               Entry("LogException", "Thrower.Update ()")}));

  struct Case {
    std::string name;
    engine::LogLevel level;
    std::string trace;
    // None means that nothing is copied. An empty string is different: it still makes an entry of
    // its own, with no text after the level.
    std::optional<std::string> copiedTrace;
  };
  const std::vector<Case> cases = {
      {"first frame only", engine::LogLevel::Exception, "A.B () at x\nC.D () at y", "A.B ()"},
      {"no parenthesis: whole trace", engine::LogLevel::Exception, "somewhere deep",
       "somewhere deep"},
      {"empty trace", engine::LogLevel::Exception, "", ""},
      {"warnings are not copied", engine::LogLevel::Warning, "W.X ()", std::nullopt},
      {"errors are not copied", engine::LogLevel::Error, "E.F ()", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t before = Lines().size();
    engine::Log(c.level, "message", c.trace);
    auto lines = Lines();
    if (!c.copiedTrace) {
      EXPECT_EQ(lines.size(), before);
      continue;
    }
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], Entry("LogException", "message"));
    EXPECT_EQ(lines.back(), Entry("LogException", *c.copiedTrace));
  }
}

TEST_F(DebugTest, ExceptionListenerUsesOnlyItsOwnObjectAndStopsWithIt) {
  MakeDebugFile();
  auto* listener = engine::CreateObject("Listener")->AddComponent<game::DebugException>();
  engine::Log(engine::LogLevel::Exception, "elsewhere", "X.Y ()");
  EXPECT_FALSE(LogExists());  // the DebugFile is on another object

  engine::GameObject* debug = engine::CreateObject("Debug");
  game::DebugFile* own = debug->AddComponent<game::DebugFile>();
  auto* copier = debug->AddComponent<game::DebugException>();
  // Leaves one listener, the one that shares its object with a DebugFile.
  rt.DestroyImmediate(listener->gameObject());
  engine::Log(engine::LogLevel::Exception, "first", "A ()");
  EXPECT_EQ(Lines().size(), 2u);
  (void)own;

  // The DebugFile stays alive, so it is the missing copier alone that keeps "after" out of the
  // file.
  rt.Destroy(copier);
  rt.Frame();
  engine::Log(engine::LogLevel::Exception, "after", "B ()");
  EXPECT_EQ(Lines().size(), 2u);
}

}  // namespace
