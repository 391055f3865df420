/*
 * Exercises the data folder setting and the whole-file read, atomic write and append helpers
 * against a real file system. The fixture makes a temporary root and points the process-wide data
 * folder at a subfolder of it before each test, so tests do not see each other's files and can
 * still place things outside the data folder. Failure cases check the returned value, the error
 * text and, for writes, what is left on disk.
 */
#include "engine/platform/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
namespace {
namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/stoker-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    ASSERT_TRUE(SetDataFolder(root_ / "data"));
  }
  void TearDown() override { fs::remove_all(root_); }

  // Sorted because directory_iterator gives entries in no specified order.
  std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

TEST_F(FilesTest, DataFolderIsCreatedAndNamesStayInsideIt) {
  EXPECT_TRUE(fs::is_directory(root_ / "data"));
  EXPECT_EQ(DataFolder(), root_ / "data");
  auto path = DataFilePath("GameData.dat");
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, root_ / "data" / "GameData.dat");

  // Besides empty and dot names, anything with a slash, a backslash or a control character is
  // refused, so a name can neither leave the folder nor reach a subfolder.
  const char* bad[] = {"", ".", "..", "../GameData.dat", "a/b", "/etc/passwd", "a\\b", "a\nb"};
  for (const char* name : bad) {
    std::string error;
    EXPECT_FALSE(DataFilePath(name, &error)) << name;
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(FilesTest, SetDataFolderRefusesAFileAndKeepsTheOldFolder) {
  ASSERT_TRUE(WriteTextFileAtomic(root_ / "plain", "x"));
  std::string error;
  EXPECT_FALSE(SetDataFolder(root_ / "plain", &error));
  EXPECT_FALSE(error.empty());
  // This has to be checked before the next call, which succeeds and moves the folder.
  EXPECT_EQ(DataFolder(), root_ / "data");
  EXPECT_TRUE(SetDataFolder(root_ / "deep" / "er"));
  EXPECT_TRUE(fs::is_directory(root_ / "deep" / "er"));
}

TEST_F(FilesTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporaries) {
  fs::path file = DataFolder() / "GameData.dat";
  // Going from long to short to empty would expose a tail left over from the previous text. The
  // explicit length 18 keeps the bytes after the embedded zero: 6 + 1 + 4 + 2 + 5.
  const std::string texts[] = {
      "a much longer first version of the file\n",
      "short",
      std::string("binary\0and \xc3\xa9 kept", 18),
      "",
  };
  for (const auto& text : texts) {
    std::string error;
    ASSERT_TRUE(WriteTextFileAtomic(file, text, &error)) << error;
    auto back = ReadTextFile(file, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, text);
    // Comparing the complete listing also catches a temporary file under whatever name the writer
    // gives it.
    EXPECT_EQ(Entries(DataFolder()), std::vector<std::string>{"GameData.dat"});
  }
}

TEST_F(FilesTest, FailedWritesReportAndLeaveNothingBehind) {
  std::string error;
  // The folder does not exist.
  EXPECT_FALSE(WriteTextFileAtomic(root_ / "missing" / "f.txt", "x", &error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;

  // The target is a folder: the rename fails after the temporary was written.
  fs::create_directory(DataFolder() / "taken");
  // Cleared so that the check below proves this call set the reason, not the one before it.
  error.clear();
  EXPECT_FALSE(WriteTextFileAtomic(DataFolder() / "taken", "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Entries(DataFolder()), std::vector<std::string>{"taken"});
  EXPECT_TRUE(fs::is_directory(DataFolder() / "taken"));

  error.clear();
  EXPECT_FALSE(AppendTextFile(DataFolder() / "taken", "x", &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(FilesTest, ReadRefusesMissingFoldersAndOversizedFiles) {
  std::string error;
  EXPECT_FALSE(ReadTextFile(DataFolder() / "absent.dat", &error));
  EXPECT_NE(error.find("absent.dat"), std::string::npos) << error;
  EXPECT_FALSE(ReadTextFile(DataFolder(), &error));

  fs::path file = DataFolder() / "big.dat";
  ASSERT_TRUE(WriteTextFileAtomic(file, std::string(100, 'x')));
  // The limit is inclusive: the 100-byte file is refused at 99 and read at 100.
  EXPECT_FALSE(ReadTextFile(file, &error, 99));
  EXPECT_NE(error.find("larger"), std::string::npos) << error;
  EXPECT_TRUE(ReadTextFile(file, &error, 100));
  EXPECT_FALSE(FileExists(DataFolder() / "absent.dat"));
  EXPECT_TRUE(FileExists(file));
}

TEST_F(FilesTest, AppendCreatesThenExtends) {
  fs::path file = DataFolder() / "Debug.dat";
  ASSERT_TRUE(AppendTextFile(file, "one\n"));
  ASSERT_TRUE(AppendTextFile(file, "two\n"));
  ASSERT_TRUE(AppendTextFile(file, ""));
  // A failed read becomes an empty string here, so it shows up as a mismatch.
  EXPECT_EQ(ReadTextFile(file).value_or(""), "one\ntwo\n");
}

}  // namespace
}  // namespace engine
