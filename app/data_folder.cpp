/*
 * Decides where a run writes and checks an explicitly named folder before accepting it.
 * ChooseDataFolder passes such a folder to UsableFolder, leaves a plain run on the default, and
 * gives a bot a new temporary folder. Failures come back as text in the result, not as a fallback.
 */
#include "app/data_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

bool UsableFolder(const fs::path& folder, std::string* why) {
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (folder.empty()) return fail("the name is empty");
  std::error_code ec;
  if (fs::exists(folder, ec) && !fs::is_directory(folder, ec))
    return fail("it is a file, not a folder");
  fs::create_directories(folder, ec);
  if (ec) return fail("it cannot be created (" + ec.message() + ")");
  if (!fs::is_directory(folder, ec)) return fail("it is not a folder");
  // Permission bits say little (root, read-only mounts); writing a file is the real test.
  std::string probe = (folder / ".stoker-write-check-XXXXXX").string();
  // mkstemp writes the generated name into probe itself, so the unlink below removes the file that
  // was really made.
  int fd = ::mkstemp(probe.data());
  if (fd < 0)
    return fail(std::string("nothing can be written in it (") + std::strerror(errno) + ")");
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

DataFolderChoice ChooseDataFolder(const engine::LaunchOptions& o) {
  DataFolderChoice c;
  std::string why;
  if (!o.dataDir.empty()) {
    if (UsableFolder(o.dataDir, &why)) {
      std::error_code ec;
      // An absolute path keeps its meaning if the working directory changes later.
      c.folder = fs::absolute(o.dataDir, ec);
      if (ec) c.folder = o.dataDir;
    } else {
      c.error = "--data-dir " + o.dataDir + " can't be used: " + why;
    }
    return c;
  }
  if (!o.autoplay && o.script.empty()) return c;
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  std::string pattern = (tmp / "stoker-bot-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    c.error = "no fresh data folder for the bot could be made in " + tmp.string() + " (" +
              std::strerror(errno) + "); give one with --data-dir";
    return c;
  }
  // mkdtemp has replaced the X's in place, so pattern now names the new folder.
  c.folder = pattern;
  c.fresh = true;
  return c;
}

}  // namespace app
