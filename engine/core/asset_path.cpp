/*
 * Chooses the two asset roots and joins relative paths onto them. Search tries the environment,
 * then the folders around the executable, then the build-time path; an override set by a caller
 * comes before all of these. Each search runs once and its result is kept, so the app identity
 * must be set before the first lookup.
 */
#include "engine/core/asset_path.h"

#include <cstdlib>
#include <optional>
#include <system_error>

#include "engine/core/app_identity.h"
#include "engine/core/log.h"

#ifndef STOKER_ASSET_DIR
#define STOKER_ASSET_DIR ""
#endif
#ifndef STOKER_GENERATED_ASSET_DIR
#define STOKER_GENERATED_ASSET_DIR ""
#endif
#ifndef STOKER_INSTALLED_ASSET_DIR
#define STOKER_INSTALLED_ASSET_DIR ""
#endif

namespace engine {
namespace fs = std::filesystem;

namespace {

bool IsDirectory(const fs::path& p) {
  // The error code keeps an unreadable path from throwing; it just counts as no folder.
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

fs::path FromEnv(const char* name) {
  const char* v = AppEnvironment(name);
  if (!v || !*v) return {};
  fs::path p(v);
  if (IsDirectory(p)) return p;
  LogWarning(CurrentAppIdentity().environmentPrefix + "_" + name + " names '" + p.string() +
             "', which is not a folder; ignored.");
  return {};
}

fs::path Search(const char* envName, const char* besideSubfolder, const char* baked) {
  if (fs::path p = FromEnv(envName); !p.empty()) return p;
  const fs::path& exe = ExecutableDirectory();
  if (!exe.empty()) {
    fs::path beside = exe / "assets";
    // The subfolder only proves that the folder holds the right files; the parent is what is
    // returned.
    if (IsDirectory(besideSubfolder ? beside / besideSubfolder : beside)) return beside;
    // An installed or unpacked game keeps both roots in one folder beside bin/, wherever the
    // tree was moved to.
    if (*STOKER_INSTALLED_ASSET_DIR) {
      // With /opt/game/bin and ../share/game this gives /opt/game/share/game.
      fs::path installed = (exe / STOKER_INSTALLED_ASSET_DIR).lexically_normal();
      if (IsDirectory(besideSubfolder ? installed / besideSubfolder : installed)) return installed;
    }
  }
  // The last resort is returned without a check that it exists.
  return fs::path(baked);
}

std::optional<fs::path>& RootOverride() {
  static std::optional<fs::path> p;
  return p;
}
std::optional<fs::path>& GeneratedOverride() {
  static std::optional<fs::path> p;
  return p;
}

fs::path Join(const fs::path& root, std::string_view relative) {
  // Normalising first exposes hidden climbs: "a/../../x" becomes "../x" and is refused, while
  // "a/../x" becomes "x" and passes.
  fs::path rel = fs::path(relative).lexically_normal();
  if (rel.is_absolute() || (!rel.empty() && *rel.begin() == "..")) {
    LogWarning("Asset path '" + std::string(relative) + "' leaves the asset folder; refused.");
    return {};
  }
  return root / rel;
}

}  // namespace

const fs::path& ExecutableDirectory() {
  static const fs::path dir = [] {
    std::error_code ec;
    // This link exists on Linux; where it cannot be read the folder is empty and Search skips the
    // places beside the executable.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
  }();
  return dir;
}

const fs::path& AssetRoot() {
  // Checked on each call, ahead of the kept result, so an override works even after the search has
  // run.
  if (RootOverride()) return *RootOverride();
  static const fs::path root = Search("ASSETS", nullptr, STOKER_ASSET_DIR);
  return root;
}

const fs::path& GeneratedAssetRoot() {
  if (GeneratedOverride()) return *GeneratedOverride();
  static const fs::path root = Search("GENERATED_ASSETS", "audio", STOKER_GENERATED_ASSET_DIR);
  return root;
}

fs::path AssetPath(std::string_view relative) {
  return Join(AssetRoot(), relative);
}
fs::path GeneratedAssetPath(std::string_view relative) {
  return Join(GeneratedAssetRoot(), relative);
}

// AssetRoot may have returned a reference into the override, so don't hold one across this call.
void SetAssetRoot(const fs::path& root) {
  if (root.empty())
    RootOverride().reset();
  else
    RootOverride() = root;
}

void SetGeneratedAssetRoot(const fs::path& root) {
  if (root.empty())
    GeneratedOverride().reset();
  else
    GeneratedOverride() = root;
}

}  // namespace engine
