/*
 * Turns the server's answer into a list of promoted games, then picks ids from it.
 * ReadCrossPromotionData checks the size, parses the text and reads each entry leniently;
 * FileCrossPromotionGames merges the entries into a map the caller keeps between calls;
 * AvailableCrossPromotionPids narrows an id list to those not yet in use. No state is held here.
 */
#include "game/services/cross_promotion_data.h"

#include <algorithm>
#include <limits>

#include "game/frame/data_json.h"

namespace game {
namespace {

using nlohmann::json;

// The JSON library stores non-negative and negative whole numbers differently, so each is
// range-checked in its own type before narrowing: 2147483647 is kept, while 2147483648 and
// -2147483649 both read 0.
std::int32_t ReadPid(const json& entry) {
  auto it = entry.find("Pid");
  if (it == entry.end() || !it->is_number_integer()) return 0;
  if (it->is_number_unsigned()) {
    auto v = it->get<std::uint64_t>();
    return v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
               ? static_cast<std::int32_t>(v)
               : 0;
  }
  auto v = it->get<std::int64_t>();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return 0;
  return static_cast<std::int32_t>(v);
}

std::string ReadUrl(const json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_string()) return {};
  const auto& s = it->get_ref<const std::string&>();
  // An address of 2049 bytes reads empty instead of being cut, as a shortened one would point
  // elsewhere.
  return s.size() <= kMaxCrossPromotionUrlBytes ? s : std::string();
}

}  // namespace

std::optional<CrossPromotionData> ReadCrossPromotionData(std::string_view text,
                                                         std::string* error) {
  auto fail = [error](std::string why) -> std::optional<CrossPromotionData> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // Tested before parsing, so an oversized body costs no parsing work.
  if (text.size() > kMaxCrossPromotionBytes)
    return fail("the answer is " + std::to_string(text.size()) + " bytes, above the limit of " +
                std::to_string(kMaxCrossPromotionBytes));
  JsonTextError jsonError;
  std::optional<json> doc = ParseJsonText(text, &jsonError);
  if (!doc) return fail((jsonError.Key.empty() ? "" : jsonError.Key + " ") + jsonError.Message);
  if (!doc->is_object()) return fail("the answer is not a JSON object");

  CrossPromotionData data;
  auto list = doc->find("CrossPromotionGameDataList");
  // A missing list is an empty record, not a failure.
  if (list == doc->end() || !list->is_array()) return data;
  for (const json& entry : *list) {
    // The limit counts entries kept, so skipped non-objects do not use it up.
    if (data.CrossPromotionGameDataList.size() == kMaxCrossPromotionGames) break;
    if (!entry.is_object()) continue;
    data.CrossPromotionGameDataList.push_back(
        {ReadPid(entry), ReadUrl(entry, "ImageURL"), ReadUrl(entry, "RedirectURL")});
  }
  return data;
}

std::vector<std::int32_t> FileCrossPromotionGames(
    const CrossPromotionData& data, std::int32_t ownId,
    std::map<std::int32_t, CrossPromotionGameData>& games) {
  for (const CrossPromotionGameData& game : data.CrossPromotionGameDataList)
    games.try_emplace(game.Pid, game);
  std::vector<std::int32_t> pids;
  pids.reserve(games.size());
  // Walks the whole map, so ids filed by earlier calls come back too: with 9 already filed, new
  // entries 7, 3, 7 and an ownId of 3, the result is 7, 9.
  for (const auto& [pid, game] : games)  // the map walks in ascending order
    if (pid != ownId) pids.push_back(pid);
  return pids;
}

// Linear searches keep the order of `pids`: 5, 2, 5, 8 with 2 used gives 5, 8.
std::vector<std::int32_t> AvailableCrossPromotionPids(const std::vector<std::int32_t>& pids,
                                                      const std::vector<std::int32_t>& used) {
  std::vector<std::int32_t> available;
  for (std::int32_t pid : pids) {
    bool taken = std::find(used.begin(), used.end(), pid) != used.end();
    bool repeat = std::find(available.begin(), available.end(), pid) != available.end();
    if (!taken && !repeat) available.push_back(pid);
  }
  return available;
}

}  // namespace game
