#pragma once
// Where the app's files live. The asset root is, in order: the <prefix>_ASSETS environment
// variable (the app identity's prefix), an "assets" folder next to the executable, the
// installed folder relative to the executable (bin/../share/<name>, set at build time), then
// the source tree's assets folder baked in at build time. Generated audio has its own root
// (<prefix>_GENERATED_ASSETS, then the same folders beside the executable when they hold an
// "audio" folder, then the build tree's folder). The roots are chosen on first use.
#include <filesystem>
#include <string_view>

namespace engine {

const std::filesystem::path& AssetRoot();
const std::filesystem::path& GeneratedAssetRoot();
// AssetRoot() / relative, e.g. AssetPath("sprites/world/coal.svg"). Relative paths that
// climb out of the root ("../x") are refused and give an empty path.
std::filesystem::path AssetPath(std::string_view relative);
std::filesystem::path GeneratedAssetPath(std::string_view relative);

// Tests and tools point the roots elsewhere; an empty path restores the search above.
void SetAssetRoot(const std::filesystem::path& root);
void SetGeneratedAssetRoot(const std::filesystem::path& root);

// The folder of the running executable (empty when unknown).
const std::filesystem::path& ExecutableDirectory();

}  // namespace engine
