#pragma once
// Font files by fontconfig pattern ("DejaVu Sans:bold"). Fontconfig answers only after
// parsing its whole XML configuration and opening every font folder's cache (about a fifth of
// a warm start on two cores), so the answers are remembered in a small text file beside the
// atlas cache and reused while the file they name is still there. A remembered file that is
// gone, a memo that can't be read or one that makes no sense means fontconfig is asked again
// and the memo rewritten; a memo that can't be written costs only the next start's time.
// Main thread (fontconfig's configuration is not shared between threads here). Fontconfig
// itself is opened only when asked (engine/ui/fontconfig_library.h).
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

struct _FcConfig;

namespace engine {

class FontFiles {
 public:
  // `memo`: the file the answers are kept in between starts; empty to keep none.
  explicit FontFiles(std::filesystem::path memo);
  ~FontFiles();
  FontFiles(const FontFiles&) = delete;
  FontFiles& operator=(const FontFiles&) = delete;

  // The font file for `pattern`: the remembered one while it exists, else fontconfig's match
  // (then remembered). Empty when fontconfig has no match either.
  std::string Find(std::string_view pattern);

  // `unusable` (an earlier answer) could not be opened: drops what is remembered for
  // `pattern` and asks fontconfig. Its answer when that is another file, else empty.
  std::string Refind(std::string_view pattern, std::string_view unusable);

  // The memo the game's own lookups share: in the atlas cache folder, none when that is off.
  static std::filesystem::path DefaultMemo();

 private:
  void Load();
  void Store() const;
  std::string AskFontconfig(std::string_view pattern);

  std::filesystem::path memo_;
  bool loaded_ = false;
  std::map<std::string, std::string, std::less<>> answers_;
  _FcConfig* config_ = nullptr;  // loaded on the first question fontconfig must answer
  bool reported_ = false;        // fontconfig's absence is logged once
};

}  // namespace engine
