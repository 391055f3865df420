/*
 * Checks what ChooseDataFolder returns for different launch options: no folder for default
 * options, a new temporary one for autoplay or a script, the named one when a path is given, and
 * an error when that path can't be used. The fixture redirects TMPDIR before each test and puts it
 * back afterwards, because the environment is shared by the whole process.
 */
#include "app/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "tests/app/temp_dir.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Points TMPDIR into a folder of the test's own, so fresh folders land there.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    // Copied because the pointer from getenv may not survive the setenv below.
    if (old) oldTmp_ = old;
    // Kept apart from the string so that TearDown can tell an unset variable from an empty one.
    hadTmp_ = old != nullptr;
    ASSERT_FALSE(tmp_.path().empty());
    ::setenv("TMPDIR", tmp_.path().c_str(), 1);
  }
  void TearDown() override {
    if (hadTmp_)
      ::setenv("TMPDIR", oldTmp_.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  TempDir tmp_;
  std::string oldTmp_;
  bool hadTmp_ = false;
};

TEST_F(DataFolderTest, APlayerKeepsTheDefaultFolder) {
  DataFolderChoice c = ChooseDataFolder({});
  EXPECT_TRUE(c.error.empty());
  EXPECT_TRUE(c.folder.empty());
  EXPECT_FALSE(c.fresh);
}

TEST_F(DataFolderTest, ABotGetsAFreshFolderOfItsOwnEachRun) {
  engine::LaunchOptions autoplay;
  autoplay.autoplay = true;
  engine::LaunchOptions scripted;
  scripted.script = "steps.json";
  for (const engine::LaunchOptions& o : {autoplay, scripted}) {
    DataFolderChoice a = ChooseDataFolder(o);
    // The same options a second time must give another folder, so two runs never share their
    // files.
    DataFolderChoice b = ChooseDataFolder(o);
    ASSERT_TRUE(a.error.empty()) << a.error;
    EXPECT_TRUE(a.fresh);
    EXPECT_TRUE(fs::is_directory(a.folder));
    EXPECT_TRUE(fs::is_empty(a.folder));
    EXPECT_EQ(a.folder.parent_path(), tmp_.path());
    EXPECT_NE(a.folder, b.folder);
  }
}

TEST_F(DataFolderTest, AGivenFolderIsUsedEvenForABot) {
  engine::LaunchOptions o;
  o.autoplay = true;
  // Neither level of this path exists yet, so the directory check below also proves that missing
  // parents are created.
  o.dataDir = (tmp_ / "mine/saves").string();
  DataFolderChoice c = ChooseDataFolder(o);
  ASSERT_TRUE(c.error.empty()) << c.error;
  EXPECT_FALSE(c.fresh);
  EXPECT_EQ(c.folder, tmp_ / "mine/saves");
  EXPECT_TRUE(fs::is_directory(c.folder));
}

TEST_F(DataFolderTest, AnUnusableFolderIsAnErrorNotAFallback) {
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // cases use it.
  std::ofstream(tmp_ / "a-file") << "x";
  struct Case {
    fs::path dir;
    const char* why;
  };
  const Case cases[] = {
      {tmp_ / "a-file", "it is a file, not a folder"},
      {tmp_ / "a-file/inside", "cannot be created"},
      // A folder that exists but takes no files, even for root.
      {"/proc", "nothing can be written in it"},
  };
  for (const Case& c : cases) {
    engine::LaunchOptions o;
    // Autoplay would earn a fresh folder if no path were given, so this shows that a bad path
    // doesn't fall back to one.
    o.autoplay = true;
    o.dataDir = c.dir.string();
    DataFolderChoice choice = ChooseDataFolder(o);
    EXPECT_TRUE(choice.folder.empty()) << c.dir;
    EXPECT_FALSE(choice.fresh) << c.dir;
    // The message has to name the option with its path, and the next check wants the specific
    // reason too.
    EXPECT_NE(choice.error.find("--data-dir " + c.dir.string()), std::string::npos) << choice.error;
    EXPECT_NE(choice.error.find(c.why), std::string::npos) << choice.error;
  }
}

}  // namespace
}  // namespace app
