/*
 * Gathers facts about the machine from the kernel, the firmware and the system's own files, and
 * joins them with what the renderer and the backend hand in through setters. The model, the
 * identifier and the fixed system facts are each worked out on first use and kept for the run,
 * while graphics, window and display go through one shared state that is read again for each
 * report. A source that can't be read leads to a fallback value, not to an error.
 */
#include "engine/platform/device.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <thread>

#include "engine/crypto/bytes.h"
#include "engine/crypto/sha256.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kFallbackModel = "Linux PC";
constexpr std::string_view kIdFile = "DeviceIdentifier.dat";
constexpr std::size_t kIdHexDigits = 32;

std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// The limit applies to the whole file, not to its first line: a larger one is refused by
// ReadTextFile and comes back empty here, just like a missing file.
std::string FirstLine(const fs::path& path, std::size_t maxBytes = 4096) {
  auto text = ReadTextFile(path, nullptr, maxBytes);
  if (!text) return {};
  return Trim(text->substr(0, text->find('\n')));
}

// The first `bytes` of a file, or all of a shorter one; empty when it can't be read.
std::string ReadHead(const char* path, std::size_t bytes) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string out(bytes, '\0');
  std::size_t got = 0;
  // read may return less than was asked for, so it is repeated until the buffer is full or the
  // file ends. An error other than an interrupt also ends the loop, and the bytes read so far are
  // kept.
  while (got < bytes) {
    const ssize_t n = ::read(fd, out.data() + got, bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out.resize(got);
  return out;
}

// Takes just the form the fallback id is stored in. isxdigit accepts A to F as well, hence the
// second test; a kept file that fails here is replaced with a new id.
bool IsHexId(std::string_view s) {
  if (s.size() != kIdHexDigits) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c)) ||
        std::isupper(static_cast<unsigned char>(c)))
      return false;
  return true;
}

struct DeviceState {
  GraphicsDetails graphics;
  int windowWidth = 0;
  int windowHeight = 0;
  std::function<DisplayMode()> display;
};

// The name SDL gives the build's platform, so the developer panel reads as it always did.
const char* PlatformName() {
#if defined(__ANDROID__)
  // Android comes before Linux because its compilers define __linux__ too; iOS comes before the
  // general Apple case for the same reason.
  return "Android";
#elif defined(__APPLE__) && defined(__IPHONEOS__)
  return "iOS";
#elif defined(__APPLE__)
  return "Mac OS X";
#elif defined(__linux__)
  return "Linux";
#else
  return "Unknown";
#endif
}

int SystemMemoryMB() {
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

DeviceState& State() {
  static DeviceState state;
  return state;
}

std::string OsDescription() {
  std::string pretty;
  if (auto release = ReadTextFile("/etc/os-release", nullptr, 65536)) {
    std::string_view text = *release;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      std::string_view line = text.substr(at, end == std::string_view::npos ? text.npos : end - at);
      if (line.starts_with("PRETTY_NAME=")) {
        std::string_view v = line.substr(12);
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
          v = v.substr(1, v.size() - 2);
        pretty = Trim(v);
        break;
      }
      // The last line may lack a newline. Without this exit, npos + 1 would wrap to 0 and the scan
      // would start over without end.
      if (end == std::string_view::npos) break;
      at = end + 1;
    }
  }
  utsname u{};
  std::string kernel;
  if (uname(&u) == 0) kernel = std::string(u.sysname) + " " + u.release;
  if (pretty.empty()) return kernel.empty() ? "Linux" : kernel;
  return kernel.empty() ? pretty : pretty + ", " + kernel;
}

std::string ProcessorType() {
  // The kernel writes /proc/cpuinfo as it is read, a processor at a time (a quarter of a
  // millisecond for all fifteen here); the first processor's block names the model.
  const std::string info = ReadHead("/proc/cpuinfo", 4096);
  std::size_t at = info.find("model name");
  if (at != std::string::npos) {
    std::size_t colon = info.find(':', at);
    std::size_t end = info.find('\n', at);
    if (colon != std::string::npos && colon < end)
      return Trim(std::string_view(info).substr(colon + 1, end - colon - 1));
  }
  utsname u{};
  if (uname(&u) == 0) return u.machine;
  return "unknown";
}

}  // namespace

std::string DeviceModelFromDmi(std::string_view productName) {
  std::string cleaned;
  for (char c : productName)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) cleaned += c;
  // Trimming comes second so that spaces next to a dropped control character go too. The
  // placeholders below must match exactly, case included, so one of them is listed in two
  // spellings.
  cleaned = Trim(cleaned);
  static constexpr std::array<std::string_view, 7> kPlaceholders = {"To Be Filled By O.E.M.",
                                                                    "To be filled by O.E.M.",
                                                                    "System Product Name",
                                                                    "Default string",
                                                                    "Not Applicable",
                                                                    "None",
                                                                    "System Name"};
  for (auto p : kPlaceholders)
    if (cleaned == p) cleaned.clear();
  return cleaned.empty() ? std::string(kFallbackModel) : cleaned;
}

const std::string& DeviceModel() {
  static const std::string model = [] {
    // sysfs reports a whole page as the size of such a file, however short its text. With 4 KiB
    // pages that is 4096, so a lower limit here would refuse the file.
    auto text = ReadTextFile("/sys/class/dmi/id/product_name", nullptr, 4096);
    return DeviceModelFromDmi(text ? *text : std::string());
  }();
  return model;
}

std::string ComputeDeviceIdentifier(const fs::path& machineIdFile, const fs::path& dataFolder,
                                    std::string_view productName) {
  std::string machineId = FirstLine(machineIdFile);
  // An image that was never booted has "uninitialized" or nothing there.
  if (!machineId.empty() && machineId != "uninitialized") {
    // The id is the first 32 of the hash's 64 hex digits. The order and the colon are part of it:
    // changing this text would give each device a new id.
    std::string salted = std::string(productName) + ":" + machineId;
    std::string id = crypto::Sha256Hex(salted).substr(0, kIdHexDigits);
    crypto::SecureWipe({reinterpret_cast<std::uint8_t*>(salted.data()), salted.size()});
    crypto::SecureWipe({reinterpret_cast<std::uint8_t*>(machineId.data()), machineId.size()});
    return id;
  }
  fs::path kept = dataFolder / kIdFile;
  std::string stored = FirstLine(kept);
  if (IsHexId(stored)) return stored;
  std::array<std::uint8_t, kIdHexDigits / 2> random{};
  if (!crypto::RandomBytes(random)) return std::string(kIdHexDigits, '0');
  std::string id = crypto::ToHexLower(random);
  // If it cannot be kept, the id still serves this run; the next run makes another.
  (void)WriteTextFileAtomic(kept, id + "\n");
  return id;
}

// Uses the data folder and product name as they are at the first call, so a later SetDataFolder
// has no effect on the id. DataFolder is called even when a machine id exists, which may create
// the default folder.
const std::string& DeviceUniqueIdentifier() {
  static const std::string id = [] {
    fs::path source = "/etc/machine-id";
    // The second path is tried when the first is not a regular file. A first file that is empty or
    // "uninitialized" leads to the random id instead.
    if (!FileExists(source)) source = "/var/lib/dbus/machine-id";
    return ComputeDeviceIdentifier(source, DataFolder(), ProductName());
  }();
  return id;
}

void SetGraphicsDetails(GraphicsDetails details) {
  State().graphics = std::move(details);
}

void SetWindowSize(int width, int height) {
  State().windowWidth = width;
  State().windowHeight = height;
}

SystemDetails GetSystemDetails() {
  static const SystemDetails fixed = [] {
    SystemDetails d;
    d.operatingSystem = OsDescription();
    d.platformName = PlatformName();
    d.processorType = ProcessorType();
    d.processorCount = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    d.systemMemoryMB = SystemMemoryMB();
    return d;
  }();
  SystemDetails d = fixed;
  auto& s = State();
  d.graphics = s.graphics;
  d.windowWidth = s.windowWidth;
  d.windowHeight = s.windowHeight;
  d.deviceModel = DeviceModel();
  if (s.display) {
    DisplayMode mode = s.display();
    d.screenWidth = mode.width;
    d.screenHeight = mode.height;
    d.refreshRate = mode.refreshRate;
    d.dpi = mode.dpi;
  }
  return d;
}

// The source is called inside GetSystemDetails, so whatever it refers to must live until it is
// replaced. An empty function removes it.
void SetDisplayModeSource(std::function<DisplayMode()> source) {
  State().display = std::move(source);
}

ProcessMemory GetProcessMemory() {
  struct mallinfo2 info = mallinfo2();
  ProcessMemory m;
  // Large blocks that malloc maps straight from the system are counted in hblkhd alone, so they
  // are added to both sums. With a 10 MB arena, 6 MB of it in use, and 4 MB mapped, this gives 14
  // MB reserved and 10 MB allocated.
  m.reservedBytes = info.arena + info.hblkhd;
  m.allocatedBytes = info.uordblks + info.hblkhd;
  return m;
}

}  // namespace engine
