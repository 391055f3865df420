// The cross-promotion server's answer, as the game reads it: any bytes give a record or a
// refusal, never an exception; a record keeps within its bounds; the ids the game may show
// are ascending, each once, never its own, and the available ones are a part of them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

#include "game/services/cross_promotion_data.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  auto record = game::ReadCrossPromotionData(text, &why);
  if (!record) {
    fuzz::Check(!why.empty(), "a refusal without a reason");
    return 0;
  }
  fuzz::Check(record->CrossPromotionGameDataList.size() <= game::kMaxCrossPromotionGames,
              "more games than the cap");
  for (const auto& g : record->CrossPromotionGameDataList)
    fuzz::Check(g.ImageURL.size() <= game::kMaxCrossPromotionUrlBytes &&
                    g.RedirectURL.size() <= game::kMaxCrossPromotionUrlBytes,
                "an address over the cap");

  const std::int32_t own = record->CrossPromotionGameDataList.empty()
                               ? 5
                               : record->CrossPromotionGameDataList.front().Pid;
  std::map<std::int32_t, game::CrossPromotionGameData> games;
  const auto pids = game::FileCrossPromotionGames(*record, own, games);
  fuzz::Check(std::adjacent_find(pids.begin(), pids.end(), [](auto a, auto b) { return a >= b; }) ==
                  pids.end(),
              "ids not ascending and unique");
  fuzz::Check(std::find(pids.begin(), pids.end(), own) == pids.end(), "the game's own id kept");
  const std::vector<std::int32_t> used(pids.begin(), pids.begin() + pids.size() / 2);
  const auto available = game::AvailableCrossPromotionPids(pids, used);
  fuzz::Check(available.size() == pids.size() - used.size(), "used ids not left out");
  for (auto pid : available) fuzz::Check(games.count(pid) == 1, "an available id with no game");
  return 0;
}
