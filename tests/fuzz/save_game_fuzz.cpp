// The save file's reader: any text either becomes a record or fails with a printable
// reason, and a record read back from its own text is the same record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/frame/save_game_format.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/printable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)game::SaveDigest(text);
  std::string error;
  auto parsed = game::ParseSaveGameData(text, &error);
  if (!parsed) {
    fuzz::Check(!error.empty(), "a failure without a reason");
    fuzz::Check(fuzz::Printable(error), "a reason that is not printable");
    return 0;
  }
  game::SaveGameData record = parsed->data;
  const std::string written = game::SerializeWithDigest(record);
  auto back = game::ParseSaveGameData(written, &error);
  fuzz::Check(back.has_value(), "our own text does not read back");
  fuzz::Check(back->data == record, "our own text reads back as another record");
  fuzz::Check(back->warnings.empty(), "our own text reads back with warnings");
  fuzz::Check(game::SaveDigest(written) == record.HashOfContents, "our own digest does not match");
  return 0;
}
