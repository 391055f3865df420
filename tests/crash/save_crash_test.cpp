// The save survives being killed at any moment: a helper saves in a tight loop, is sent
// SIGKILL at a random time, and after every kill GameData.dat must carry a valid digest and
// hold either the last save the helper saw finish or the one after it (the save in flight).
// The next start must clean up the temporary file a cut-off write leaves behind.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"
#include "game/frame/save_game_controller.h"
#include "game/frame/save_game_format.h"
#include "tests/game/frame/temp_folder.h"

extern char** environ;

namespace fs = std::filesystem;
using game::SaveGameController;

namespace {

int KillCount() {
  const char* env = std::getenv("STOKER_CRASH_KILLS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 50;
}

std::vector<std::string> TemporaryFiles(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("GameData.dat.tmp", 0) == 0) names.push_back(name);
  }
  return names;
}

// The helper's stdout, line by line, as far as it got.
class Hammer {
 public:
  explicit Hammer(const fs::path& folder) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const std::string dir = folder.string();
    char* argv[] = {const_cast<char*>(STOKER_SAVE_HAMMER), const_cast<char*>(dir.c_str()), nullptr};
    if (posix_spawn(&pid_, STOKER_SAVE_HAMMER, &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~Hammer() {
    Kill();
    if (out_ >= 0) ::close(out_);
  }
  Hammer(const Hammer&) = delete;
  Hammer& operator=(const Hammer&) = delete;

  bool Started() const { return pid_ > 0 && out_ >= 0; }

  // Reads until the helper has said it loaded the file; false if it never does.
  bool WaitUntilLoaded() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (text_.find('\n') == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 100) > 0 && !ReadSome()) return false;
    }
    return true;
  }

  // SIGKILL, then everything it wrote before it died. The exit status must be the kill's,
  // else the helper failed on its own.
  bool Kill() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    while (ReadSome()) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  const std::string& Output() const { return text_; }

 private:
  bool ReadSome() {
    char buf[4096];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    text_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string text_;
};

// The last whole line of the helper's output as a coin count: "loaded N" or a bare "N".
// -1 if it said nothing.
int LastReportedCoins(const std::string& out, int* loaded) {
  int last = -1;
  std::size_t start = 0;
  for (std::size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1) {
    std::string line = out.substr(start, nl - start);
    if (line.rfind("loaded ", 0) == 0) {
      last = std::stoi(line.substr(7));
      *loaded = last;
    } else {
      last = std::stoi(line);
    }
  }
  return last;
}

class SaveCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::SetDataFolder(folder.path()));
    engine::SetLogEchoLevel(engine::LogLevel::Error);
  }
  void TearDown() override { engine::ResetAppServices(); }

  test::TempFolder folder;
};

TEST_F(SaveCrashTest, EveryKillLeavesTheOldOrTheNewRecordAndTheNextStartCleansUp) {
  // The first start writes a new save, so there is always a file to compare with.
  int confirmed = 0;
  {
    engine::Runtime runtime({.headless = true});
    runtime.CreateObject("Save Game")->AddComponent<SaveGameController>();
  }
  const fs::path file = folder / "GameData.dat";
  ASSERT_TRUE(fs::exists(file));

  std::mt19937 random(std::random_device{}());
  const int kills = KillCount();
  int cutOffWrites = 0, savesSeen = 0;
  for (int k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k + 1));
    Hammer hammer(folder.path());
    ASSERT_TRUE(hammer.Started());
    // Most kills land among the saves; one in five during start-up, before or while the
    // store loads the file.
    if (random() % 5 != 0) {
      ASSERT_TRUE(hammer.WaitUntilLoaded()) << hammer.Output();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 120000));
    ASSERT_TRUE(hammer.Kill()) << "the helper stopped before the kill:\n" << hammer.Output();

    int loaded = -1;
    const int last = LastReportedCoins(hammer.Output(), &loaded);
    if (loaded >= 0) {
      ASSERT_EQ(loaded, confirmed) << "the helper loaded another record";
    }
    if (last >= 0) {
      savesSeen += last - confirmed;
      confirmed = last;
    }

    std::string error;
    const auto text = engine::ReadTextFile(file, &error);
    ASSERT_TRUE(text) << error;
    const auto parsed = game::ParseSaveGameData(*text, &error);
    ASSERT_TRUE(parsed) << error << "\n" << *text;
    ASSERT_EQ(game::SaveDigest(*text), parsed->data.HashOfContents) << *text;
    const int coins = parsed->data.Coin;
    ASSERT_TRUE(coins == confirmed || coins == confirmed + 1)
        << "the file holds " << coins << " coins; the last finished save had " << confirmed;
    confirmed = coins;  // the in-flight save may have made it

    if (!TemporaryFiles(folder.path()).empty()) ++cutOffWrites;
    {
      engine::Runtime runtime({.headless = true});
      auto* store = runtime.CreateObject("Save Game")->AddComponent<SaveGameController>();
      EXPECT_FALSE(store->Hacked());
      EXPECT_EQ(store->SaveGameData().Coin, coins);
    }
    ASSERT_EQ(TemporaryFiles(folder.path()), std::vector<std::string>{});
    ASSERT_FALSE(fs::exists(SaveGameController::UnreadableFilePath()));
  }
  std::printf("%d kills, %d saves finished between them, %d kills cut a write off mid-way\n", kills,
              savesSeen, cutOffWrites);
  EXPECT_GT(savesSeen, 0);
}

}  // namespace
