/*
 * Holds the process's app settings in one static struct and the backend's link opener and motor in
 * a second one, behind plain get and set functions. A setter just stores its value, cleaned up
 * where needed, and callers pick it up when they next ask. OpenUrl and Vibrate look for a
 * replacement in the settings first and fall back to the backend's service. Nothing here takes a
 * lock, so calls must not overlap across threads.
 */
#include "engine/platform/app.h"

#include "engine/core/app_identity.h"
#include "engine/core/log.h"

#ifndef STOKER_VERSION
#define STOKER_VERSION "0.0.0"
#endif

namespace engine {
namespace {

constexpr std::size_t kMaxUrlLength = 8192;

// These initializers are also what ResetAppServices restores, so a new setting needs its default
// here and no other reset code.
struct AppState {
  bool editor = false;
  std::optional<PlatformKind> platformOverride;
  std::string version = STOKER_VERSION;
  int targetFrameRate = -1;
  int vsyncCount = 1;
  bool multiTouch = true;
  bool quit = false;
  UrlOpener opener;
  std::function<void()> vibrator;
};

// Built on first use, so a caller running during static initialisation still finds it constructed.
AppState& State() {
  static AppState state;
  return state;
}

PlatformKind BuildHost() {
#if defined(__ANDROID__)
  return PlatformKind::Android;
#elif defined(__APPLE__) && defined(__IPHONEOS__)
  return PlatformKind::IPhone;
#else
  return PlatformKind::Desktop;
#endif
}

// Folds ASCII letters only and ignores the locale, so "HTTPS" equals "https" on any system.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The real opener and motor, installed by the backend (a process without one has neither).
struct SystemServices {
  UrlOpener opener;
  std::function<void()> vibrator;
};

// Kept apart from AppState so that a reset, which overwrites that whole struct, leaves the
// backend's services installed.
SystemServices& System() {
  static SystemServices services;
  return services;
}

}  // namespace

PlatformKind CurrentPlatform() {
  auto& s = State();
  // The override beats the editor flag: with Android set here, IsEditor() is false even in editor
  // mode.
  if (s.platformOverride) return *s.platformOverride;
  return s.editor ? PlatformKind::Editor : BuildHost();
}

bool IsEditor() {
  return CurrentPlatform() == PlatformKind::Editor;
}

bool UsesAndroidBranches() {
  PlatformKind k = CurrentPlatform();
  return k == PlatformKind::Android || k == PlatformKind::Desktop || k == PlatformKind::Editor;
}

void SetEditorMode(bool editor) {
  State().editor = editor;
}
void OverridePlatformKind(std::optional<PlatformKind> kind) {
  State().platformOverride = kind;
}

const std::string& AppVersion() {
  return State().version;
}
void SetAppVersion(std::string version) {
  State().version = std::move(version);
}
const std::string& ProductName() {
  return CurrentAppIdentity().product;
}

int TargetFrameRate() {
  return State().targetFrameRate;
}
void SetTargetFrameRate(int fps) {
  // Zero and negative rates all become -1, so readers have a single "no cap" value to test.
  State().targetFrameRate = fps <= 0 ? -1 : fps;
}
int VSyncCount() {
  return State().vsyncCount;
}
void SetVSyncCount(int count) {
  State().vsyncCount = count < 0 ? 0 : count;
}

bool MultiTouchEnabled() {
  return State().multiTouch;
}
void SetMultiTouchEnabled(bool enabled) {
  State().multiTouch = enabled;
}

bool IsOpenableUrl(std::string_view url, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (url.empty()) return refuse("empty link");
  if (url.size() > kMaxUrlLength) return refuse("link too long");
  // Read as unsigned, since with a signed char the bytes of UTF-8 text would be negative and count
  // as control characters.
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return refuse("control character in link");
  std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return refuse("link without a scheme");
  std::string_view scheme = url.substr(0, colon);
  std::string_view rest = url.substr(colon + 1);
  if (EqualsNoCase(scheme, "mailto")) {
    if (rest.empty()) return refuse("mail link without an address");
    return true;
  }
  if (EqualsNoCase(scheme, "http") || EqualsNoCase(scheme, "https")) {
    if (rest.substr(0, 2) != "//") return refuse("web link without //");
    std::string_view host = rest.substr(2);
    // Cuts at the first path, query or fragment mark: "abc/x?y" gives "abc", while "/x" gives an
    // empty host. With no mark, find_first_of returns npos and the whole rest is the host.
    host = host.substr(0, host.find_first_of("/?#"));
    if (host.empty()) return refuse("web link without a host");
    return true;
  }
  return refuse("only http, https and mailto links are opened");
}

bool OpenUrl(std::string_view url) {
  std::string why;
  if (!IsOpenableUrl(url, &why)) {
    // The link itself stays out of the log: it may carry anything.
    LogWarning("OpenUrl - refused: " + why);
    return false;
  }
  auto& s = State();
  std::string text(url);
  // Both functions may be empty; the test below then skips the call, which would throw, and the
  // link counts as not opened.
  const UrlOpener& opener = s.opener ? s.opener : System().opener;
  bool opened = opener && opener(text);
  if (!opened) LogWarning("OpenUrl - the system could not open the link");
  return opened;
}

void SetUrlOpener(UrlOpener opener) {
  State().opener = std::move(opener);
}

void SetSystemUrlOpener(UrlOpener opener) {
  System().opener = std::move(opener);
}

void RequestQuit() {
  State().quit = true;
}
bool QuitRequested() {
  return State().quit;
}

void Vibrate() {
  // With neither function set, this does nothing.
  auto& s = State();
  if (s.vibrator)
    s.vibrator();
  else if (System().vibrator)
    System().vibrator();
}

void SetVibrator(std::function<void()> vibrator) {
  State().vibrator = std::move(vibrator);
}

void SetSystemVibrator(std::function<void()> vibrator) {
  System().vibrator = std::move(vibrator);
}

void ResetAppServices() {
  State() = AppState{};
}

}  // namespace engine
