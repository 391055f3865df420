// The designer data loader: the first byte picks the file, the rest is its text. Any text
// loads or fails with one printable line naming the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/frame/data_assets.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/printable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto file = static_cast<game::DataAssetFile>(data[0] % game::kDataAssetFileCount);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  game::DataAssets into;
  std::vector<std::string> warnings;
  auto error = game::ParseDataAssetFile(file, text, "data.json", into, &warnings);
  if (error) {
    const std::string line = error->Text();
    fuzz::Check(line.starts_with("data.json: "), "the line does not name the file");
    fuzz::Check(fuzz::Printable(line), "the line is not printable");
  }
  return 0;
}
