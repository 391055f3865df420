/*
 * Checks the order, merging, completion and error reports of file writes that a test queues and
 * another thread carries out. Most tests use a WriterHold to stop the writer at its first write,
 * so that later ones are sure to pile up: queue one, wait until held, queue the rest, release,
 * flush, then read the files and poll the results. The hold is declared before the writers, so it
 * outlives them. Each test works in a temporary directory of its own.
 */
#include "engine/platform/background_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/files.h"
#include "tests/engine/platform/writer_hold.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class BackgroundWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X characters in place, so the pattern must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/stoker-writer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Path(const char* name) const { return (root_ / name).string(); }
  static std::string Read(const std::string& path) { return ReadTextFile(path).value_or("<none>"); }
  // Polls until nothing is left, which uses the results up; they keep the order in which the
  // writer reports them.
  static std::vector<WriteResult> Results(BackgroundWriter& w) {
    std::vector<WriteResult> out;
    for (WriteResult r; w.Poll(r);) out.push_back(r);
    return out;
  }

  fs::path root_;
};

TEST_F(BackgroundWriterTest, TheNewestWaitingReplaceWinsAndTheWriteInProgressFinishes) {
  const std::string save = Path("GameData.dat");
  const std::string other = Path("Other.dat");
  test::WriterHold hold;
  BackgroundWriter w;
  BackgroundWriter elsewhere;
  std::string spare = w.Replace(save, "first");
  // Without this wait the first write might still be queued when the second arrives and be
  // replaced as well, leaving fewer writes than the two expected.
  hold.WaitUntilHeld();
  spare = w.Replace(save, "second");
  spare = elsewhere.Replace(other, "other");
  spare = w.Replace(save, "third");
  EXPECT_EQ(w.Outstanding(), 2);  // the one being written and the one waiting
  EXPECT_EQ(Read(save), "<none>");

  hold.Release();
  w.Flush();
  elsewhere.Flush();
  EXPECT_EQ(Read(save), "third");
  EXPECT_EQ(Read(other), "other");
  // These are "first" and "third"; "second" was dropped while it waited and yields no result
  // either.
  EXPECT_EQ(hold.WritesTo(save), 2);
  EXPECT_EQ(hold.WritesTo(other), 1);
  const std::vector<WriteResult> results = Results(w);
  ASSERT_EQ(results.size(), 2u);
  for (const auto& r : results) EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Results(elsewhere).size(), 1u);
  EXPECT_EQ(w.Outstanding(), 0);
}

TEST_F(BackgroundWriterTest, AppendsKeepTheirOrderAmongOtherWrites) {
  const std::string log = Path("Analytics.log");
  const std::string other = Path("Other.log");
  test::WriterHold hold;
  BackgroundWriter w;
  BackgroundWriter elsewhere;
  std::string expected, expectedOther;
  for (int i = 0; i < 60; ++i) {
    const std::string line = "event " + std::to_string(i) + "\n";
    w.Append(log, line);
    expected += line;
    if (i == 0) hold.WaitUntilHeld();
    if (i % 7 == 3) {
      elsewhere.Append(other, line);
      expectedOther += line;
    }
    // Replaces at 5, 16, 27, 38 and 49 fall between the appends, and joining appends must not
    // change the order of the lines around them.
    if (i % 11 == 5) (void)w.Replace(Path("GameData.dat"), line);
  }
  hold.Release();
  w.Flush();
  elsewhere.Flush();
  EXPECT_EQ(Read(log), expected);
  EXPECT_EQ(Read(other), expectedOther);
  for (const auto& r : Results(w)) EXPECT_TRUE(r.ok) << r.error;
}

TEST_F(BackgroundWriterTest, AppendsThatWaitTogetherEndLikeAppendsOneByOne) {
  struct Case {
    const char* name;
    AppendRule rule;
    std::string existing;  // empty: no file yet
    int lines;
  };
  // A rule may limit lines, bytes or both. The test's lines are 14 bytes up to number 9 and 15
  // after that, so 25 of them make 365 bytes: a batch has to cross the 100-byte size in the middle
  // of its joined text.
  const Case cases[] = {
      {"rolling, room left", {.maxLines = 15}, "a\nb\n", 5},
      {"rolling past the limit", {.maxLines = 15}, "", 40},
      {"rolling a file from a larger limit", {.maxLines = 4}, "1\n2\n3\n4\n5\n6\n7\n", 3},
      {"rolling CRLF lines", {.maxLines = 3}, "x\r\ny\r\nz\r\n", 2},
      {"moved aside at a size", {.rotateAtBytes = 100}, "", 25},
      {"moved aside, already too big", {.rotateAtBytes = 10}, std::string(30, 'q') + "\n", 4},
      {"both", {.maxLines = 3, .rotateAtBytes = 40}, "", 12},
  };
  auto line = [](int i) { return "line number " + std::to_string(i) + "\n"; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string one = Path("one.log"), oneOld = Path("one.old.log");
    const std::string batch = Path("batch.log"), batchOld = Path("batch.old.log");
    // The cases share these names, so files from the previous case must go first.
    for (const auto& p : {one, oneOld, batch, batchOld}) fs::remove(p);
    if (!c.existing.empty()) {
      ASSERT_TRUE(WriteTextFile(one, c.existing));
      ASSERT_TRUE(WriteTextFile(batch, c.existing));
    }
    {
      // The reference run: a flush after each append keeps any two from waiting together.
      BackgroundWriter w;
      for (int i = 0; i < c.lines; ++i) {
        w.Append(one, line(i), c.rule);
        w.Flush();
      }
    }
    {
      test::WriterHold hold;
      BackgroundWriter w;
      (void)w.Replace(Path("first.dat"), "holds the writer");
      // With the writer busy on another file, all the appends below wait and can be taken as one
      // write.
      hold.WaitUntilHeld();
      for (int i = 0; i < c.lines; ++i) w.Append(batch, line(i), c.rule);
      hold.Release();
      w.Flush();
      EXPECT_EQ(hold.WritesTo(batch), 1);  // they really went in together
    }
    EXPECT_EQ(Read(batch), Read(one));
    EXPECT_EQ(Read(batchOld), Read(oneOld));
  }
}

TEST_F(BackgroundWriterTest, QueuedWritesAreOnTheDiskOnceFlushedOrTheWriterIsGone) {
  enum class End { Flush, Destroy, FlushAll };
  for (End end : {End::Flush, End::Destroy, End::FlushAll}) {
    SCOPED_TRACE(static_cast<int>(end));
    const std::string save = Path("GameData.dat"), log = Path("Debug.dat");
    // The previous round left the same text behind, which would hide a write that never came.
    fs::remove(save);
    fs::remove(log);
    {
      test::WriterHold hold;
      auto w = std::make_unique<BackgroundWriter>();
      (void)w->Replace(save, "held");
      hold.WaitUntilHeld();
      (void)w->Replace(save, "saved");
      w->Append(log, "line\n");
      // Has to come before the ending is tried, since each ending waits for the held write.
      hold.Release();
      if (end == End::Flush) w->Flush();
      // Destroying the writer must finish its queue, not drop it.
      if (end == End::Destroy) w.reset();
      if (end == End::FlushAll) BackgroundWriter::FlushAll();
      EXPECT_EQ(Read(save), "saved");
      EXPECT_EQ(Read(log), "line\n");
    }
  }
}

TEST_F(BackgroundWriterTest, AFailureComesBackToThePollWithItsReason) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::thread::id writtenOn;
  // A directory where the log should be makes the append fail.
  fs::create_directory(root_ / "taken");
  BackgroundWriter w;
  (void)w.Replace(Path("missing/GameData.dat"), "x");
  w.Append(Path("taken"), "x\n");
  (void)w.Replace(Path("GameData.dat"), "x",
                  [&](const fs::path&, std::string_view, std::string* error) {
                    // Set on the writer's thread; the flush below comes between this and the
                    // test's read.
                    writtenOn = std::this_thread::get_id();
                    *error = "No space left on device";
                    return false;
                  });
  (void)w.Replace(Path("Thrown.dat"), "x", [](const fs::path&, std::string_view, std::string*) {
    throw std::runtime_error("the card was pulled out");
    // Not reached; it gives the lambda the bool return type that a body with only a throw would
    // lack.
    return true;
  });
  (void)w.Replace(Path("Fine.dat"), "x");
  w.Flush();

  const std::vector<WriteResult> results = Results(w);
  // Five writes give five results in the order queued: neither a failure nor an exception stops
  // the writes behind it.
  ASSERT_EQ(results.size(), 5u);
  const char* reasons[] = {"missing", "taken", "No space left on device",
                           "the card was pulled out"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(results[i].ok) << i;
    EXPECT_NE(results[i].error.find(reasons[i]), std::string::npos) << results[i].error;
  }
  EXPECT_TRUE(results[4].ok);
  EXPECT_TRUE(results[4].error.empty());
  EXPECT_NE(writtenOn, mainThread);
  // The function passed to Replace ran instead of the usual write, so no file appeared.
  EXPECT_FALSE(fs::exists(root_ / "GameData.dat"));
  EXPECT_EQ(Read(Path("Fine.dat")), "x");
}

}  // namespace
}  // namespace engine
