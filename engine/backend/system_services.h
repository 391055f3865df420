#pragma once
// What the platform layer asks of the system through SDL: opening a link on the desktop, the
// haptic motor and the current display mode. Backend::Create installs them, so the layers
// above reach SDL only through engine/platform's calls.
namespace engine {

void InstallSystemServices();

}  // namespace engine
