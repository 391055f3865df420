#pragma once
// App-wide platform services: what the game runs on, its version, frame pacing, touch,
// opening links, quitting and vibration. Process-wide state, main thread only; the runtime
// reads the stored settings each frame, tests restore the defaults with ResetAppServices().
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class PlatformKind {
  Android,
  IPhone,
  Editor,   // a desktop build started with the developer flag --editor
  Desktop,  // a desktop build; it takes the game's Android branches
};

// The platform the game runs on: Editor when the developer flag is set, else the build's host.
PlatformKind CurrentPlatform();
bool IsEditor();
// True where the game's Android branches apply: Android, a desktop build and the editor.
bool UsesAndroidBranches();
// The app calls this with the --editor flag.
void SetEditorMode(bool editor);
// Lets tests see another platform's branches; nullopt restores the real one.
void OverridePlatformKind(std::optional<PlatformKind> kind);

// The build's version ("0.1.0") and the product name from the app identity. The version can
// be replaced, so that a test can play an app update.
const std::string& AppVersion();
void SetAppVersion(std::string version);
const std::string& ProductName();

// Frame pacing. A target of -1 means no cap beyond vertical sync; a vsync count of 0 means
// no vertical sync, n means present every n-th refresh.
int TargetFrameRate();
void SetTargetFrameRate(int framesPerSecond);
int VSyncCount();
void SetVSyncCount(int count);

// Whether touch input reports more than one finger.
bool MultiTouchEnabled();
void SetMultiTouchEnabled(bool enabled);

// Opens a link outside the game. Only http://, https:// and mailto: links pass (scheme in
// any case); control characters, an empty http host or an over-long link are refused with a
// log line. Returns whether the link was handed to the opener and it accepted it.
bool OpenUrl(std::string_view url);
// Whether OpenUrl would pass the link on; the reason for a refusal goes to `why`.
bool IsOpenableUrl(std::string_view url, std::string* why = nullptr);
// Tests put a recorder here; an empty function restores the real opener.
using UrlOpener = std::function<bool(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);
// The real opener, which hands the link to the desktop: the backend installs it. Without one
// no link opens.
void SetSystemUrlOpener(UrlOpener opener);

// A request to end the app; the frame loop reads it.
void RequestQuit();
bool QuitRequested();

// One short vibration on a device that has a haptic motor; nothing elsewhere.
void Vibrate();
// Tests count vibrations here; an empty function restores the real motor.
void SetVibrator(std::function<void()> vibrator);
// The real motor: the backend installs it.
void SetSystemVibrator(std::function<void()> vibrator);

// Back to the defaults: not editor, the real platform, the build's version, no frame cap
// (-1) with vsync 1, multi-touch on, no quit request, the real opener and vibrator.
void ResetAppServices();

}  // namespace engine
