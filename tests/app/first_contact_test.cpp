// stoker run as a separate process, the way a player or scripts/play starts it, with HOME and
// the XDG folders pointed into a temporary folder so nothing real is touched.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "game/frame/save_game_data.h"
#include "game/frame/save_game_format.h"
#include "tests/app/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using app::testing_support::TempDir;

struct Outcome {
  int exitCode = -1;  // 128 + the signal when it died of one
  std::string out, err;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class StokerProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    fs::create_directories(home_);
    fs::create_directories(tmp_);
  }

  // Starts stoker; `ready` (optional) runs once the child exists, with its pid.
  Outcome Run(std::vector<std::string> args, const std::function<void(pid_t)>& ready = {},
              std::vector<std::string> env = {
                  "SDL_VIDEODRIVER=dummy",
                  "SDL_AUDIODRIVER=dummy",
              }) {
    env.insert(env.end(), {
                              "HOME=" + home_.string(),
                              "XDG_DATA_HOME=" + (home_ / "share").string(),
                              "XDG_CACHE_HOME=" + (home_ / "cache").string(),
                              "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                              "TMPDIR=" + tmp_.string(),
                          });
    args.insert(args.begin(), STOKER_EXE);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    for (std::string& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    const fs::path outFile = root_ / "stdout.txt", errFile = root_ / "stderr.txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    Outcome o;
    if (rc != 0) {
      ADD_FAILURE() << "cannot start " << argv[0];
      return o;
    }
    if (ready) ready(pid);
    int status = 0;
    waitpid(pid, &status, 0);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.out = ReadAll(outFile);
    o.err = ReadAll(errFile);
    return o;
  }

  // Everything the default data folder could be, under the fake home.
  bool DefaultDataFolderTouched() const {
    for (const fs::path& p : {home_ / "share", home_ / ".local/share"})
      if (fs::exists(p)) return true;
    return false;
  }

  TempDir root_;
  fs::path home_ = root_ / "home";
  fs::path tmp_ = root_ / "tmp";
};

// The summary's line naming where the run kept its files.
fs::path DataFolderLine(const std::string& out) {
  const std::string key = "Data folder: ";
  std::size_t at = out.find(key);
  if (at == std::string::npos) return {};
  std::size_t start = at + key.size();
  std::size_t end = std::min(out.find(" (fresh", start), out.find('\n', start));
  return out.substr(start, end - start);
}

TEST_F(StokerProcess, ABotPlaysInAFreshFolderAndLeavesThePlayersAlone) {
  Outcome o = Run({"--headless", "--autoplay", "--seconds", "8", "--summary"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  fs::path folder = DataFolderLine(o.out);
  ASSERT_FALSE(folder.empty()) << o.out;
  EXPECT_EQ(folder.parent_path(), tmp_) << o.out;
  EXPECT_TRUE(fs::exists(folder / "GameData.dat")) << folder;
  EXPECT_NE(o.out.find("the player's saves were not touched"), std::string::npos) << o.out;
  EXPECT_FALSE(DefaultDataFolderTouched());
}

TEST_F(StokerProcess, ABotFolderNobodyWasToldAboutIsRemoved) {
  Outcome o = Run({"--headless", "--autoplay", "--frames", "30"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_TRUE(fs::is_empty(tmp_));
  EXPECT_FALSE(DefaultDataFolderTouched());
}

TEST_F(StokerProcess, AnUnusableDataFolderStopsTheRun) {
  std::ofstream(root_ / "a-file") << "x";
  for (const fs::path& dir : {root_ / "a-file", root_ / "a-file/below", fs::path("/proc")}) {
    Outcome o = Run({"--headless", "--autoplay", "--frames", "5", "--data-dir", dir.string()});
    EXPECT_EQ(o.exitCode, 2) << dir;
    EXPECT_NE(o.err.find("--data-dir " + dir.string() + " can't be used"), std::string::npos)
        << o.err;
    EXPECT_FALSE(DefaultDataFolderTouched()) << dir;
  }
}

// A player's terminal stays quiet; developers' builds and --verbose print the game's
// warnings; a start that cannot read its settings always says why.
TEST_F(StokerProcess, TheConsoleShowsWarningsOnlyToDevelopers) {
  // A save edited by hand: the save store's warning is one of the game's own.
  const std::string warning = "[warning] SaveGameController: GameData.dat failed its digest check";
  struct Case {
    std::vector<std::string> args;
    bool warned;
  };
  const std::vector<Case> cases = {
      {{"--build", "publish"}, false},
      {{"--build", "publish", "--overlay"}, false},
      {{"--build", "publish", "--verbose"}, true},
      {{"--build", "debug"}, true},
      {{"--build", "qa"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    fs::create_directories(root_ / "data");
    std::ofstream(root_ / "data" / "GameData.dat")
        << R"({"Coin": 5, "HashOfContents": "not the digest"})";
    std::vector<std::string> args = {"--headless", "--frames", "90", "--data-dir",
                                     (root_ / "data").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome o = Run(args);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    if (c.warned)
      EXPECT_NE(o.err.find(warning), std::string::npos) << o.err;
    else
      EXPECT_EQ(o.err, "");
    // Whoever reads the terminal, the file log has them.
    EXPECT_NE(ReadAll(root_ / "data" / "Debug.dat").find("LogWarning: SaveGameController"),
              std::string::npos);
  }

  std::ofstream(root_ / "broken.json") << "[1, 2]";
  Outcome o = Run({"--headless", "--frames", "5", "--config", (root_ / "broken.json").string()});
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_NE(o.err.find("[error] Settings - "), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("stoker: the settings could not be loaded."), std::string::npos) << o.err;
}

TEST_F(StokerProcess, ProbeDisplaySaysWhetherAWindowCanBeOpened) {
  if (fs::exists("/tmp/.X11-unix/X98")) GTEST_SKIP() << "an X server really is on :98 here";
  // A DISPLAY naming no server, as on a box whose X session is gone.
  Outcome none = Run({"--probe-display"}, {}, {"DISPLAY=:98"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("stoker: no window can be opened"), std::string::npos) << none.err;
  // A driver asked for by name is taken at its word.
  Outcome asked = Run({"--probe-display"}, {}, {"SDL_VIDEODRIVER=offscreen"});
  EXPECT_EQ(asked.exitCode, 0) << asked.err;
}

// SDL2_image is opened only when the art must be rasterised. Where it can't be opened, a first
// start still reaches its game on placeholders and says why, and keeps no placeholder atlas:
// the next start, with the library back, draws the real art.
TEST_F(StokerProcess, WithoutSdlImageAFirstStartPlaysOnPlaceholdersAndCachesNothing) {
  const fs::path broken = root_ / "broken-libs";
  fs::create_directories(broken);
  for (const char* name : {"libSDL2_image-2.0.so.0", "libSDL2_image.so"})
    std::ofstream(broken / name) << "not a library";
  const fs::path atlas = home_ / "cache" / "stoker" / "atlas";
  auto entries = [&] {
    int n = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(atlas, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
      n += it->path().extension() == ".json";
    return n;
  };
  const std::vector<std::string> args = {"--headless",  "--frames",
                                         "300",         "--verbose",
                                         "--data-dir",  (root_ / "data").string(),
                                         "--dump-tree", (root_ / "tree.json").string()};

  Outcome without =
      Run(args, {},
          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "LD_LIBRARY_PATH=" + broken.string()});
  ASSERT_EQ(without.exitCode, 0) << without.err;
  EXPECT_NE(without.err.find("can't be decoded (SDL2_image could not be loaded ("),
            std::string::npos)
      << without.err;
  EXPECT_NE(ReadAll(root_ / "tree.json").find(R"("scene": "Game")"), std::string::npos);
  EXPECT_EQ(entries(), 0);

  Outcome with = Run(args);
  ASSERT_EQ(with.exitCode, 0) << with.err;
  EXPECT_EQ(with.err.find("can't be decoded"), std::string::npos) << with.err;
  EXPECT_EQ(entries(), 1);
}

// fontconfig is opened only to look up a font file the game does not remember. Where it can't
// be opened, a first start still plays (its labels empty) and says why; once a start has
// remembered the files, fontconfig is not needed at all.
TEST_F(StokerProcess, WithoutFontconfigTheGamePlaysAndRememberedFontsStillDraw) {
  const fs::path broken = root_ / "broken-libs";
  fs::create_directories(broken);
  for (const char* name : {"libfontconfig.so.1", "libfontconfig.so"})
    std::ofstream(broken / name) << "not a library";
  const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                        "LD_LIBRARY_PATH=" + broken.string()};
  // The picture at the end draws the labels; a headless run draws nothing before it.
  const std::vector<std::string> args = {"--headless",   "--frames",
                                         "300",          "--verbose",
                                         "--data-dir",   (root_ / "data").string(),
                                         "--screenshot", (root_ / "shot.png").string()};
  const std::string missing = "[error] Fonts: fontconfig could not be loaded (";

  Outcome first = Run(args, {}, env);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.err.find(missing), std::string::npos) << first.err;

  Outcome remembering = Run(args);
  ASSERT_EQ(remembering.exitCode, 0) << remembering.err;
  EXPECT_EQ(remembering.err.find("Fonts:"), std::string::npos) << remembering.err;

  Outcome remembered = Run(args, {}, env);
  ASSERT_EQ(remembered.exitCode, 0) << remembered.err;
  EXPECT_EQ(remembered.err.find("Fonts:"), std::string::npos) << remembered.err;
}

// Waits until the child has its own Ctrl+C handler in place (SigCgt in /proc), so the signal
// reaches the game and not the default action.
bool CatchesSigint(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1u;
  return false;
}

TEST_F(StokerProcess, CtrlCOnAHeadlessRunSaysItWasInterrupted) {
  Outcome o =
      Run({"--headless", "--autoplay", "--frames", "1000000000", "--summary"}, [](pid_t pid) {
        // Gives up after a minute so a broken handler fails instead of hanging.
        for (int i = 0; i < 6000 && !CatchesSigint(pid); ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(pid, SIGINT);
      });
  EXPECT_EQ(o.exitCode, 128 + SIGINT) << o.err;
  EXPECT_NE(o.out.find("it was interrupted (Ctrl+C)"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("window was closed"), std::string::npos) << o.out;
}

// A player's whole path through the screens, by the same taps: the menu, a run that the
// enemies end, the continue offer taken and its video watched, a second end, game over and
// its interstitial, home.
TEST_F(StokerProcess, AScriptGoesFromTheMenuThroughAContinueAndGameOverBackHome) {
  const fs::path script = root_ / "path.json", state = root_ / "state.json";
  // A player who switched the tutorial off: Play goes straight into a run.
  game::SaveGameData saved;
  saved.TutorialEnabled = false;
  fs::create_directories(root_ / "data");
  std::ofstream(root_ / "data" / "GameData.dat") << game::SerializeWithDigest(saved);
  // With the seed fixed, the enemies end a run left alone at 26 s; the offer stands from
  // 28 s to 38 s. The test network's video takes 5 s and waits on its end card for the back
  // key; the continued run (frozen meanwhile) ends at about 65 s, when the game-over screen
  // comes up under the first interstitial.
  std::ofstream(script) << R"([
    {"at": 5.5, "click": "Canvas/UI Main Menu/Content/Play Button"},
    {"at": 31,  "click": "Canvas/UI Game Continue/Content/Panel/Yes Button"},
    {"at": 36.5, "key": "Escape"},
    {"at": 67.5, "key": "Escape"},
    {"at": 68,  "click": "Canvas/UI Confirm/Content/Panel/No Button"},
    {"at": 68.5, "click": "Canvas/UI Game Over/Content/Panel/Home Button"}
  ])";
  // A QA build passes the age gate with its forced range and keeps the continue's video.
  Outcome o = Run({"--headless", "--script", script.string(), "--seconds", "70", "--seed", "1",
                   "--dump-state", state.string(), "--data-dir", (root_ / "data").string(),
                   "--build", "qa"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const nlohmann::json dump = nlohmann::json::parse(ReadAll(state));
  EXPECT_EQ(dump["activeUI"], "MainMenu");
  ASSERT_EQ(dump["gameOverScores"].size(), 1u) << dump.dump();
  EXPECT_GT(dump["gameOverScores"][0].get<int>(), 0);
  EXPECT_EQ(dump["highScore"], dump["gameOverScores"][0]);
}

// Half an hour of game time from a fresh folder, the bot at the controls: it gets through the
// age gate, continues a run after a whole rewarded video, claims a mission, buys an item, and
// leaves a save that reads back with its digest and a debug log beside it.
TEST_F(StokerProcess, HalfAnHourOfAutoplayFromAFreshFolderPlaysTheWholeGame) {
  const fs::path data = root_ / "data", state = root_ / "state.json";
  Outcome o = Run({"--headless", "--autoplay", "--seconds", "1800", "--seed", "1", "--summary",
                   "--data-dir", data.string(), "--dump-state", state.string()});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const nlohmann::json dump = nlohmann::json::parse(ReadAll(state));
  const nlohmann::json& progress = dump["progress"];
  EXPECT_GE(progress["missionsClaimed"].get<int>(), 1) << dump.dump();
  EXPECT_GE(progress["itemsBought"].get<int>(), 1) << dump.dump();
  EXPECT_GE(progress["continues"].get<int>(), 1) << dump.dump();
  EXPECT_GE(dump["ads"]["shown"]["rewardedVideo"].get<int>(), 1) << dump.dump();
  // The summary says so in words.
  for (const char* words : {"missions claimed", "bought", "after a video", "Ads shown: "})
    EXPECT_NE(o.out.find(words), std::string::npos) << words << "\n" << o.out;

  const std::string text = ReadAll(data / "GameData.dat");
  std::string error;
  auto save = game::ParseSaveGameData(text, &error);
  ASSERT_TRUE(save) << error;
  EXPECT_EQ(save->data.HashOfContents, game::SaveDigest(text));
  EXPECT_EQ(save->data.AgeRangeType, game::AgeRangeType::EighteenAndOlder);
  EXPECT_EQ(save->data.Coin, dump["coins"].get<int>());
  EXPECT_GE(
      std::count(save->data.OwnShopItemArray.begin(), save->data.OwnShopItemArray.end(), true), 2);
  EXPECT_FALSE(ReadAll(data / "Debug.dat").empty());
}

}  // namespace
