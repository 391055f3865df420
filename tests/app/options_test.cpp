/*
 * Feeds made-up argument lists to ParseCommandLine and checks the options, the exit flag, the exit
 * code and the error text that come back. The tests go through Parse, which builds an argv and
 * captures both output streams. Bad values must ask for an exit with kUsageExitCode and name the
 * fault on stderr, while help and version ask for an exit with code 0.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

struct Parsed {
  ParseResult result;
  std::string err;
};

// The words are all in place before any pointer is taken, since a growing vector would move the
// strings and leave argv dangling. The first word fills the program name's slot.
Parsed Parse(std::initializer_list<const char*> args) {
  std::vector<std::string> words{"stoker"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  Parsed p{ParseCommandLine(static_cast<int>(argv.size()), argv.data()), {}};
  // The captured stdout is dropped, but it has to be fetched: googletest allows one capture per
  // stream at a time, so the next Parse would abort otherwise.
  testing::internal::GetCapturedStdout();
  p.err = testing::internal::GetCapturedStderr();
  return p;
}

TEST(CommandLine, RefusesBadValuesSayingWhatIsWrong) {
  struct Case {
    std::initializer_list<const char*> args;
    const char* says;
  };
  // 18446744073709551616 is 2^64, one more than a 64-bit unsigned seed can hold; TakesGoodValues
  // passes the number just below it.
  const Case cases[] = {
      {{"--frames", "abc"}, "'abc' is not a number"},
      {{"--frames", "12x"}, "'12x' is not a number"},
      {{"--frames", "-3"}, "'-3' is negative"},
      {{"--frames", "99999999999"}, "too large"},
      {{"--seed", "-1"}, "'-1' is negative"},
      {{"--seed", "18446744073709551616"}, "too large"},
      {{"--seconds", "soon"}, "'soon' is not a number of seconds"},
      {{"--seconds", "-2"}, "out of range"},
      {{"--screenshot", "end.jpg"}, "'end.jpg' does not end in .png"},
      {{"--screenshot", "end"}, "does not end in .png"},
      {{"--build", "gold"}, "gold"},
      {{"--autoplay-birth-year", "1850"}, "'1850' is not a year of four digits from 1900 on"},
      {{"--autoplay-birth-year", "90"}, "'90' is not a year"},
      {{"--renderer", "vulkan"}, "vulkan"},
      {{"--no-such-flag"}, "no-such-flag"},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.args);
    SCOPED_TRACE(*c.args.begin());
    EXPECT_TRUE(p.result.exit);
    EXPECT_EQ(p.result.exitCode, kUsageExitCode);
    EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
  }
}

TEST(CommandLine, TakesGoodValues) {
  // These sit on the edges of what is accepted: zero frames, the largest 64-bit seed, and a .PNG
  // ending in capitals.
  Parsed p =
      Parse({"--headless", "--frames", "0", "--seconds", "2.5", "--seed", "18446744073709551615",
             "--screenshot", "out/End.PNG", "--data-dir", "d", "--autoplay-birth-year", "2015"});
  ASSERT_FALSE(p.result.exit) << p.err;
  const engine::LaunchOptions& o = p.result.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 0);
  EXPECT_DOUBLE_EQ(o.seconds, 2.5);
  ASSERT_TRUE(o.seed.has_value());
  EXPECT_EQ(*o.seed, 18446744073709551615u);
  EXPECT_EQ(o.screenshot, "out/End.PNG");
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.autoplayBirthYear, 2015);
  EXPECT_EQ(ChosenRenderer(o), engine::RendererChoice::Auto);
  for (auto [word, path] :
       {std::pair{"gl", engine::RendererChoice::Gl}, std::pair{"sdl", engine::RendererChoice::Sdl}})
    EXPECT_EQ(ChosenRenderer(Parse({"--renderer", word}).result.options), path) << word;
}

// scripts/play puts its defaults first; what the player adds after them wins.
TEST(CommandLine, ALaterValueOverridesAnEarlierOne) {
  Parsed p = Parse(
      {"--seconds", "180", "--screenshot", "a.png", "--seconds", "5", "--screenshot", "b.png"});
  ASSERT_FALSE(p.result.exit) << p.err;
  EXPECT_DOUBLE_EQ(p.result.options.seconds, 5.0);
  EXPECT_EQ(p.result.options.screenshot, "b.png");
}

TEST(CommandLine, HelpAndVersionEndWell) {
  for (const char* flag : {"--help", "--version"}) {
    Parsed p = Parse({flag});
    EXPECT_TRUE(p.result.exit) << flag;
    EXPECT_EQ(p.result.exitCode, 0) << flag;
  }
}

}  // namespace
}  // namespace app
