#pragma once
// What the device is: its model, a per-app identifier, and the system and graphics details
// the developer panel shows. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The machine's model as the firmware names it (DMI product name), else "Linux PC".
const std::string& DeviceModel();
// The model from the text of a DMI product-name file: trimmed, control characters dropped,
// and the firmware's placeholder texts ("To Be Filled By O.E.M.", ...) taken as unknown.
std::string DeviceModelFromDmi(std::string_view productName);

// A stable identifier of this device for this app: 32 hex digits of SHA-256 over the product
// name and the system's machine id, so the raw machine id never leaves the device and two
// apps cannot match their ids. Without a machine id, a random id kept in the data folder.
const std::string& DeviceUniqueIdentifier();
// The same from explicit sources (tests): a machine-id file and the folder for the fallback.
std::string ComputeDeviceIdentifier(const std::filesystem::path& machineIdFile,
                                    const std::filesystem::path& dataFolder,
                                    std::string_view productName);

// Filled by the renderer once it knows its device.
struct GraphicsDetails {
  std::string deviceName;  // "llvmpipe (LLVM 15.0.6, 256 bits)"
  std::string apiName;     // "OpenGL", "software"
  std::string apiVersion;  // "OpenGL 4.5 (Core Profile) Mesa 22.3.6"
  int shaderLevel = 0;     // 10..99 as major*10 + minor, 0 when unknown
  int videoMemoryMB = 0;   // 0 when unknown
};
void SetGraphicsDetails(GraphicsDetails details);

// The window's size in pixels, from the backend whenever it changes.
void SetWindowSize(int width, int height);

struct SystemDetails {
  std::string operatingSystem;  // "Debian GNU/Linux 12 (bookworm), Linux 6.1.0"
  std::string platformName;     // "Linux"
  std::string processorType;
  int processorCount = 0;
  int systemMemoryMB = 0;
  GraphicsDetails graphics;
  // The current display mode; zeros while the video system is not running.
  int screenWidth = 0;
  int screenHeight = 0;
  int refreshRate = 0;
  float dpi = 0;
  int windowWidth = 0;
  int windowHeight = 0;
  std::string deviceModel;
};
// OS, processor and memory are read once; the display is read on each call.
SystemDetails GetSystemDetails();

// The current display mode, as the backend reads it; zeros for what is not known.
struct DisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0;
  float dpi = 0;
};
// The backend installs this while it runs its video system; without it the display reads as
// zeros.
void SetDisplayModeSource(std::function<DisplayMode()> source);

// The process's heap: reserved from the system and handed out to the program.
struct ProcessMemory {
  std::uint64_t reservedBytes = 0;
  std::uint64_t allocatedBytes = 0;
};
ProcessMemory GetProcessMemory();

}  // namespace engine
