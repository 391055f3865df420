#pragma once
// The cross-promotion answer of the ad-feed server and what the game makes of it. The
// answer is outside input: the reader takes any bytes and never throws.
//
//   {"CrossPromotionGameDataList": [
//     {"Pid": 7, "ImageURL": "https://.../icon.png", "RedirectURL": "https://store/..."}]}
//
// Reading rules: the body must be at most kMaxCrossPromotionBytes of JSON whose top level is
// an object, else there is no record. Keys the records do not know are ignored; a missing
// key, or one of the wrong type, keeps the field's default (a Pid that is not a whole number
// in 32 bits reads 0, which is never shown). List entries that are not objects are skipped,
// and only the first kMaxCrossPromotionGames entries are read. Addresses longer than
// kMaxCrossPromotionUrlBytes read empty.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct CrossPromotionGameData {
  std::int32_t Pid = 0;     // the game's id in the maker's feed system
  std::string ImageURL;     // its icon
  std::string RedirectURL;  // its store page
};

struct CrossPromotionData {
  std::vector<CrossPromotionGameData> CrossPromotionGameDataList;
};

inline constexpr std::size_t kMaxCrossPromotionBytes = 256u << 10;
inline constexpr std::size_t kMaxCrossPromotionGames = 256;
inline constexpr std::size_t kMaxCrossPromotionUrlBytes = 2048;

// nullopt, with a printable reason in `error`, when the body yields no record.
std::optional<CrossPromotionData> ReadCrossPromotionData(std::string_view text,
                                                         std::string* error = nullptr);

// Files the entries of `data` by Pid (a Pid already filed keeps its first entry) and returns
// every filed id except `ownId`, ascending, each once.
std::vector<std::int32_t> FileCrossPromotionGames(
    const CrossPromotionData& data, std::int32_t ownId,
    std::map<std::int32_t, CrossPromotionGameData>& games);

// The ids of `pids`, in order and without repeats, that are not in `used`.
std::vector<std::int32_t> AvailableCrossPromotionPids(const std::vector<std::int32_t>& pids,
                                                      const std::vector<std::int32_t>& used);

}  // namespace game
