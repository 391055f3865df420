#include "engine/ui/font_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/ui/font.h"
#include "engine/ui/fontconfig_library.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBold = "DejaVu Sans:bold";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::trunc) << text;
}

class FontFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stoker-fonts-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    memo_ = dir_ / "cache" / "fonts.txt";
    fontconfigBold_ = FontFiles({}).Find(kBold);
    ASSERT_NE(fontconfigBold_.find("Bold"), std::string::npos) << fontconfigBold_;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A file that exists, standing in for a font the memo remembers.
  fs::path OtherFile(const std::string& text = "not a font") {
    fs::path p = dir_ / "other.ttf";
    WriteAll(p, text);
    return p;
  }

  fs::path dir_, memo_;
  std::string fontconfigBold_;
};

// What a start remembers, the next one uses as long as the file is there: a remembered file
// that fontconfig would never name proves fontconfig was not asked.
TEST_F(FontFilesTest, RemembersTheAnswerAndTrustsItWhileTheFileExists) {
  EXPECT_EQ(FontFiles(memo_).Find(kBold), fontconfigBold_);
  EXPECT_EQ(ReadAll(memo_), "font files 1\n" + std::string(kBold) + "\t" + fontconfigBold_ + "\n");

  const fs::path other = OtherFile();
  WriteAll(memo_, "font files 1\n" + std::string(kBold) + "\t" + other.string() + "\n");
  EXPECT_EQ(FontFiles(memo_).Find(kBold), other.string());
}

// A memo that names a file that has gone, or that cannot be made sense of, costs only a
// fontconfig lookup, and the memo is put right for the next start.
TEST_F(FontFilesTest, AStaleOrDamagedMemoFallsBackToFontconfigAndIsRewritten) {
  const std::string good = "font files 1\n" + std::string(kBold) + "\t" + fontconfigBold_ + "\n";
  const struct {
    const char* what;
    std::string memo;
  } cases[] = {
      {"file gone", "font files 1\n" + std::string(kBold) + "\t" + (dir_ / "gone.ttf").string()},
      {"relative path", "font files 1\n" + std::string(kBold) + "\tDejaVuSans-Bold.ttf\n"},
      {"a folder", "font files 1\n" + std::string(kBold) + "\t" + dir_.string() + "\n"},
      {"another layout", "font files 7\n" + std::string(kBold) + "\t" + OtherFile().string()},
      {"no tab, no path", "font files 1\n" + std::string(kBold) + "\n\t\n" + kBold + "\t\n"},
      {"empty", ""},
      {"binary", std::string("\0\xff\t\n\x01", 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(memo_, c.memo);
    EXPECT_EQ(FontFiles(memo_).Find(kBold), fontconfigBold_);
    EXPECT_EQ(ReadAll(memo_), good);
  }
}

// Without a memo to read or write the answer still comes, from fontconfig.
TEST_F(FontFilesTest, AMemoThatCannotBeWrittenStillGivesTheFile) {
  WriteAll(dir_ / "blocker", "a file where the memo's folder would be");
  const fs::path memo = dir_ / "blocker" / "fonts.txt";
  EXPECT_EQ(FontFiles(memo).Find(kBold), fontconfigBold_);
  EXPECT_FALSE(fs::exists(memo));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "blocker"));
}

// A remembered file that is there but is no font: Refind asks fontconfig again; when
// fontconfig names that same file there is nothing better to offer.
TEST_F(FontFilesTest, RefindReplacesAnUnusableRememberedFile) {
  const fs::path other = OtherFile();
  WriteAll(memo_, "font files 1\n" + std::string(kBold) + "\t" + other.string() + "\n");
  FontFiles files(memo_);
  ASSERT_EQ(files.Find(kBold), other.string());
  EXPECT_EQ(files.Refind(kBold, other.string()), fontconfigBold_);
  EXPECT_EQ(FontFiles(memo_).Find(kBold), fontconfigBold_);
  EXPECT_EQ(FontFiles(memo_).Refind(kBold, fontconfigBold_), "");
}

// The labels' own cache, through the memo the game uses (under the per-user cache folder): a
// remembered "font" that is damaged still leaves the labels a face to draw with.
TEST_F(FontFilesTest, LabelsGetARealFaceWhenTheRememberedOneIsDamaged) {
  std::optional<std::string> oldCache;
  if (const char* v = std::getenv("XDG_CACHE_HOME")) oldCache = v;
  setenv("XDG_CACHE_HOME", (dir_ / "xdg").c_str(), 1);
  const fs::path memo = FontFiles::DefaultMemo();
  ASSERT_EQ(memo.string().rfind((dir_ / "xdg").string(), 0), 0u) << memo;
  WriteAll(memo, "font files 1\n" + std::string(kBold) + "\t" + OtherFile().string() + "\n");

  FontCache::Shutdown();
  GlyphAtlas* atlas = FontCache::Get().Atlas(FontFace::Bold, 20);
  EXPECT_NE(atlas, nullptr);
  EXPECT_EQ(FontCache::Get().FacePath(FontFace::Bold), fontconfigBold_);
  EXPECT_NE(ReadAll(memo).find(fontconfigBold_), std::string::npos);
  FontCache::Shutdown();

  if (oldCache)
    setenv("XDG_CACHE_HOME", oldCache->c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
}

// A fontconfig that isn't there or isn't fontconfig is refused with a reason that says which.
TEST(FontconfigLibrary, AMissingOrWrongLibraryIsRefusedWithTheReason) {
  const struct {
    std::initializer_list<const char*> names;
    const char* reason;
  } cases[] = {
      {{"libstoker-no-such-fontconfig.so.1"},
       "fontconfig could not be loaded (libstoker-no-such-fontconfig"},
      {{"libm.so.6"}, "fontconfig has no FcInitLoadConfigAndFonts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    FontconfigCalls calls;
    std::string why;
    EXPECT_FALSE(OpenFontconfig(c.names, calls, why));
    EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
    EXPECT_EQ(calls.fontMatch, nullptr);
  }
}

}  // namespace
}  // namespace engine
