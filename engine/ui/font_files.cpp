#include "engine/ui/font_files.h"

#include <unistd.h>

#include <optional>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/render/atlas_cache.h"
#include "engine/ui/fontconfig_library.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// First line of the memo; a memo without it is from another layout and is ignored.
constexpr std::string_view kHeader = "font files 1";

// A remembered answer is used only while it names a font file that is still there.
bool Usable(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::path(path).is_absolute() && fs::is_regular_file(path, ec);
}

// Tabs and line ends would break the memo's lines: such an answer is used, not kept.
bool Storable(std::string_view text) {
  return !text.empty() && text.find_first_of("\t\r\n") == std::string_view::npos;
}

}  // namespace

FontFiles::FontFiles(fs::path memo) : memo_(std::move(memo)) {}

FontFiles::~FontFiles() {
  if (config_) Fontconfig()->configDestroy(config_);
}

fs::path FontFiles::DefaultMemo() {
  fs::path folder = atlas::DefaultCacheFolder();
  return folder.empty() ? fs::path() : folder / "fonts.txt";
}

std::string FontFiles::Find(std::string_view pattern) {
  Load();
  if (auto it = answers_.find(pattern); it != answers_.end()) {
    if (Usable(it->second)) return it->second;
    answers_.erase(it);
  }
  std::string path = AskFontconfig(pattern);
  if (Storable(pattern) && Storable(path)) {
    answers_[std::string(pattern)] = path;
    Store();
  }
  return path;
}

std::string FontFiles::Refind(std::string_view pattern, std::string_view unusable) {
  Load();
  if (auto it = answers_.find(pattern); it != answers_.end()) answers_.erase(it);
  std::string path = AskFontconfig(pattern);
  if (path == unusable) {
    Store();
    return {};
  }
  if (Storable(pattern) && Storable(path)) answers_[std::string(pattern)] = path;
  Store();
  return path;
}

void FontFiles::Load() {
  if (loaded_) return;
  loaded_ = true;
  if (memo_.empty()) return;
  std::optional<std::string> text = ReadTextFile(memo_, nullptr, 64 << 10);
  if (!text) return;
  std::string_view rest = *text;
  auto nextLine = [&rest] {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
  };
  if (nextLine() != kHeader) return;
  while (!rest.empty()) {
    const std::string_view line = nextLine();
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0 || tab + 1 == line.size()) continue;
    answers_[std::string(line.substr(0, tab))] = std::string(line.substr(tab + 1));
  }
}

void FontFiles::Store() const {
  if (memo_.empty()) return;
  std::string text(kHeader);
  text += '\n';
  for (const auto& [pattern, path] : answers_) text += pattern + '\t' + path + '\n';
  std::error_code ec;
  if (memo_.has_parent_path()) fs::create_directories(memo_.parent_path(), ec);
  // Written aside and renamed, so a start running at the same time never reads half a memo;
  // not flushed to the disk, since a memo lost in a crash only costs a lookup.
  fs::path temp = memo_;
  temp += ".tmp-" + std::to_string(::getpid());
  const bool written = WriteTextFile(temp, text);
  if (written) fs::rename(temp, memo_, ec);
  if (!written || ec) {
    fs::remove(temp, ec);
    LogWarning("Fonts: could not remember the font files in " + memo_.string() +
               "; fontconfig is asked again next start.");
  }
}

std::string FontFiles::AskFontconfig(std::string_view pattern) {
  std::string path;
  std::string why;
  const FontconfigCalls* fc = Fontconfig(&why);
  if (!fc) {
    if (!reported_) LogError("Fonts: " + why + "; only remembered font files can be used.");
    reported_ = true;
    return path;
  }
  if (!config_) config_ = fc->initLoadConfigAndFonts();
  if (!config_) return path;
  const std::string name(pattern);
  FcPattern* pat = fc->nameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
  if (!pat) return path;
  fc->configSubstitute(config_, pat, FcMatchPattern);
  fc->defaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = fc->fontMatch(config_, pat, &result)) {
    FcChar8* file = nullptr;
    if (fc->patternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      path = reinterpret_cast<const char*>(file);
    fc->patternDestroy(match);
  }
  fc->patternDestroy(pat);
  return path;
}

}  // namespace engine
