/*
 * Decides which folder the game's files live in, and reads and writes files whole through POSIX
 * calls. The folder sits in one shared state, settled either by SetDataFolder or by the first call
 * that needs it, which then sets up the default. The read and write calls hold their descriptors
 * in a small guard, so an early return still closes them, and they turn errno into the caller's
 * reason text.
 */
#include "engine/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/core/app_identity.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct FolderState {
  fs::path folder;
  bool chosen = false;
};

FolderState& Folder() {
  static FolderState state;
  return state;
}

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Reads errno as it stands, so it has to run straight after the failed call, before anything else
// can change it.
std::string Errno(const char* what, const fs::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closing can report a delayed write error; it must not be lost.
  bool Close() {
    // The descriptor is forgotten before the close, so the destructor can't close it a second
    // time. Even a failed close is not repeated: Linux may already have given the number to
    // another file.
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// The user's data folder for this app, as the desktop's conventions place it:
// $XDG_DATA_HOME/<organisation>/<product>/, else ~/.local/share/<organisation>/<product>/.
std::optional<fs::path> PreferenceFolder(const AppIdentity& id) {
  fs::path base;
  if (const char* x = std::getenv("XDG_DATA_HOME"))
    base = x;
  else if (const char* h = std::getenv("HOME"))
    base = fs::path(h) / ".local" / "share";
  else
    return std::nullopt;
  fs::path p = base;
  if (!id.organisation.empty()) p /= id.organisation;
  p /= id.product;
  // Private to the user, as every folder on the way that is made here.
  fs::path part;
  // Walks the path from its root, so "/home/u/.local" tries "/", "/home", "/home/u" and then the
  // whole. EEXIST is the normal answer for the upper ones, but a plain file gives it too, hence
  // the directory check after the loop.
  for (const fs::path& piece : p) {
    part /= piece;
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  }
  std::error_code ec;
  if (!fs::is_directory(p, ec)) return std::nullopt;
  return p / "";
}

fs::path DefaultFolder() {
  const AppIdentity& id = CurrentAppIdentity();
  if (std::optional<fs::path> pref = PreferenceFolder(id)) return *pref;
  // No home to put it in (a bare CI box): keep the files next to where we run.
  std::error_code ec;
  fs::path p = fs::current_path(ec) / id.dataFolderFallback;
  fs::create_directories(p, ec);
  return p;
}

// The process id separates running processes, the random salt separates runs that get the same
// process id, and the counter separates calls within one run. It is atomic because writes may come
// from several threads at once.
std::string TempSuffix() {
  static std::atomic<unsigned> counter{0};
  static const unsigned salt = std::random_device{}();
  return ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(salt) + "-" +
         std::to_string(counter++);
}

}  // namespace

// The reference is to the shared state itself, so a later SetDataFolder changes the path a caller
// still holds. Copy it to keep the old one.
const fs::path& DataFolder() {
  auto& s = Folder();
  if (!s.chosen) {
    s.folder = DefaultFolder();
    s.chosen = true;
  }
  return s.folder;
}

bool SetDataFolder(const fs::path& folder, std::string* error) {
  if (folder.empty()) return Fail(error, "empty data folder");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec))
    return Fail(error, "cannot create the data folder " + folder.string() + ": " + ec.message());
  auto& s = Folder();
  // Made absolute so that a later change of the working folder doesn't move the data folder. If
  // that fails, the path is kept as given.
  s.folder = fs::absolute(folder, ec);
  if (ec) s.folder = folder;
  s.chosen = true;
  return true;
}

std::optional<fs::path> DataFilePath(std::string_view name, std::string* error) {
  auto refuse = [&](const char* why) -> std::optional<fs::path> {
    Fail(error, std::string("bad data file name (") + why + ")");
    return std::nullopt;
  };
  if (name.empty()) return refuse("empty");
  if (name == "." || name == "..") return refuse("not a file");
  // The unsigned type matters: as signed chars, the bytes of UTF-8 letters would be negative and
  // be refused as control characters.
  for (unsigned char c : name) {
    if (c == '/' || c == '\\') return refuse("contains a separator");
    if (c < 0x20 || c == 0x7f) return refuse("contains a control character");
  }
  return DataFolder() / fs::path(std::string(name));
}

bool FileExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::optional<std::string> ReadTextFile(const fs::path& path, std::string* error,
                                        std::size_t maxBytes) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    Fail(error, Errno("cannot open", path));
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    Fail(error, Errno("cannot inspect", path));
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    Fail(error, path.string() + " is not a regular file");
    return std::nullopt;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    Fail(error, path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
    return std::nullopt;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(error, Errno("cannot read", path));
      return std::nullopt;
    }
    if (n == 0) break;
    // The size check above is not enough: the file may grow while it is read, and files under
    // /proc report a size of 0. A file of exactly maxBytes still passes.
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
      Fail(error, path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
      return std::nullopt;
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
  return text;
}

bool WriteTextFileAtomic(const fs::path& path, std::string_view text, std::string* error) {
  if (path.filename().empty()) return Fail(error, "no file name in " + path.string());
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  // The temporary file has to share the target's folder because rename can't move a file from one
  // filesystem to another.
  fs::path temp = folder / (path.filename().string() + TempSuffix());

  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (fd.get() < 0) return Fail(error, Errno("cannot create", temp));
  // The message is built before this runs, so unlink can't disturb the errno it reports. The
  // target is untouched in each case that ends here.
  auto abandon = [&](std::string message) {
    ::unlink(temp.c_str());
    return Fail(error, std::move(message));
  };
  if (!WriteAll(fd.get(), text)) return abandon(Errno("cannot write", temp));
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // a file whose content was not yet stored.
  if (::fsync(fd.get()) != 0) return abandon(Errno("cannot flush", temp));
  if (!fd.Close()) return abandon(Errno("cannot close", temp));
  if (::rename(temp.c_str(), path.c_str()) != 0) return abandon(Errno("cannot replace", path));

  // Make the rename itself durable; a failure here leaves a good file, so it is not reported.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return true;
}

bool WriteTextFile(const fs::path& path, std::string_view text, std::string* error) {
  // O_TRUNC empties the file at once, so a failure after this point leaves the old text gone and
  // the new one possibly cut short.
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) return Fail(error, Errno("cannot open", path));
  if (!WriteAll(fd.get(), text)) return Fail(error, Errno("cannot write", path));
  if (!fd.Close()) return Fail(error, Errno("cannot close", path));
  return true;
}

bool AppendTextFile(const fs::path& path, std::string_view text, std::string* error) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  if (fd.get() < 0) return Fail(error, Errno("cannot open", path));
  if (!WriteAll(fd.get(), text)) return Fail(error, Errno("cannot append to", path));
  if (!fd.Close()) return Fail(error, Errno("cannot close", path));
  return true;
}

}  // namespace engine
