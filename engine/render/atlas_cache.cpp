/*
 * Keeps built atlases on disk as one JSON index and one file per page, and checks what it reads
 * back before handing it over. A writer stores the pages first and the index last, because
 * LoadCache takes the index's presence as the sign that the entry exists. Loading runs the other
 * way: index, sprites, then page files, gathered in a local result until the last check passes.
 * Stamp files lead from a stamp to a key, which is then loaded like any other. The state these
 * functions share is the folder itself, and storing an index also prunes it.
 */
#include "engine/render/atlas_cache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/app_identity.h"
#include "engine/render/page_codec.h"
#include "engine/render/parallel_for.h"
#include "engine/render/pixel_buffer.h"

namespace engine::atlas {
namespace fs = std::filesystem;

namespace {

// Valid page indexes run from 0 to 63; loading and storing a page both refuse 64.
constexpr int kMaxPages = 64;
// 8 MiB. ReadAll compares the file's size with this before it allocates, so an oversized index
// costs no memory.
constexpr std::uintmax_t kMaxIndexBytes = 8u << 20;
// Older entries kept beside the current one (another checkout, another quality setting).
constexpr std::size_t kOtherEntriesKept = 2;
constexpr std::size_t kStampsKept = 8;

// Stored deflate blocks cost a few bytes each, so a page file is never much larger than its
// pixels.
std::uintmax_t PageFileLimit(int width, int height) {
  // The cast comes first so that the whole product is computed in the wide type rather than in
  // int. Pixels take 4 bytes each and the fifth is slack: a 1024 x 1024 page holds 4194304 bytes
  // and may have a file of up to 5246976.
  return static_cast<std::uintmax_t>(width) * height * 5 + 4096;
}

// Prune takes these names apart by position: 6 characters of prefix, 32 of key, and the rest from
// offset 38. A change to the prefix or the key's length must be made there too.
std::string IndexName(const std::string& key) {
  return "atlas-" + key + ".json";
}
std::string PageName(const std::string& key, int page) {
  return "atlas-" + key + "-" + std::to_string(page) + ".page";
}
// Names the entry that the files' stamp (their paths, sizes and times) was last found to be.
std::string StampName(const std::string& stamp) {
  return "atlas-" + stamp + ".stamp";
}

// The form ContentHash::Hex produces. Keys become parts of file names, so this check also keeps
// path separators and dots out of them; uppercase digits are refused.
bool IsKey(std::string_view s) {
  return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Reads a whole file of at most `maxBytes`. The contents of `out` count only when this returns
// true, since a failed read leaves it resized and perhaps partly filled. `why` may be null.
bool ReadAll(const fs::path& path, std::uintmax_t maxBytes, std::string& out, std::string* why) {
  std::error_code ec;
  std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    if (why) *why = path.filename().string() + " is missing";
    return false;
  }
  if (size > maxBytes) {
    if (why) *why = path.filename().string() + " is too large";
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  out.resize(static_cast<std::size_t>(size));
  // The file may change between the size query and the read: a shorter one fails the read, and a
  // longer one still has a byte for peek to find.
  if (!f || !f.read(out.data(), static_cast<std::streamsize>(size)) || f.peek() != EOF) {
    if (why) *why = path.filename().string() + " can't be read";
    return false;
  }
  return true;
}

// Writes to a temporary file in the same folder, then renames it over the target. Staying in one
// folder keeps the rename within one file system, and a reader opening `path` finds either the
// former file or the complete new one.
bool WriteAtomic(const fs::path& path, std::string_view bytes, std::string* why) {
  static std::atomic<std::uint64_t> counter{0};
  // The random upper half separates processes that share the folder; the counter separates calls
  // within one process, even if they draw the same random number.
  std::uint64_t tag = (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ ++counter;
  fs::path tmp =
      path.parent_path() / ("." + path.filename().string() + "." + std::to_string(tag) + ".tmp");
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then, on a full disk for instance,
    // still shows in the test below.
    f.close();
    if (!f) {
      std::error_code ec;
      fs::remove(tmp, ec);
      if (why) *why = "can't write " + tmp.string();
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    if (why) *why = "can't move " + tmp.string() + " into place";
    return false;
  }
  return true;
}

bool Finite(const nlohmann::json& j) {
  return j.is_number() && std::isfinite(j.get<double>());
}

// Requires exactly `count` finite numbers. `out` is filled as the loop goes, so after false it may
// be partly written and must not be used.
bool Numbers(const nlohmann::json& j, std::size_t count, float* out) {
  if (!j.is_array() || j.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!Finite(j[i])) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// Turns one index entry into a sprite, or returns false at the first field that doesn't hold up.
// `s` is filled along the way, so callers drop it on false. The pages must have been read already,
// as the page index and rectangle are judged against them.
bool ReadSprite(const nlohmann::json& j, const std::vector<AtlasPage>& pages, Sprite& s) {
  if (!j.is_object()) return false;
  auto name = j.find("name");
  auto page = j.find("page");
  auto ppu = j.find("ppu");
  auto placeholder = j.find("placeholder");
  if (name == j.end() || !name->is_string() || page == j.end() || !page->is_number_integer() ||
      ppu == j.end() || !Finite(*ppu) || placeholder == j.end() || !placeholder->is_boolean())
    return false;
  s.name = name->get<std::string>();
  if (s.name.empty() || s.name.size() > 1024) return false;
  // Read as 64 bits so that the range check sees the real number: 4294967296 narrowed to int would
  // typically turn into 0 and pass as the first page.
  const std::int64_t index = page->get<std::int64_t>();
  if (index < 0 || index >= static_cast<std::int64_t>(pages.size())) return false;
  auto filter = j.find("filter");
  // The filter is the one optional field: when it is absent or has another value, the sprite gets
  // linear filtering.
  const bool nearest = filter != j.end() && filter->is_string() && *filter == "nearest";
  s.texture = WithFilter(static_cast<TextureId>(index),
                         nearest ? TextureFilter::Nearest : TextureFilter::Linear);
  float rect[4], uv[4], pivot[2], border[4];
  if (!j.contains("rect") || !Numbers(j["rect"], 4, rect) || !j.contains("uv") ||
      !Numbers(j["uv"], 4, uv) || !j.contains("pivot") || !Numbers(j["pivot"], 2, pivot) ||
      !j.contains("border") || !Numbers(j["border"], 4, border))
    return false;
  const AtlasPage& p = pages[static_cast<std::size_t>(index)];
  // A rectangle may touch the page's edge but not cross it: on a page 256 wide, x 200 with width
  // 56 passes and width 57 fails. Empty rectangles are refused as well.
  if (rect[0] < 0 || rect[1] < 0 || rect[2] <= 0 || rect[3] <= 0 || rect[0] + rect[2] > p.width ||
      rect[1] + rect[3] > p.height)
    return false;
  for (float b : border)
    if (b < 0) return false;
  // The texture coordinates are the rectangle over the page's size.
  const float expected[4] = {rect[0] / p.width, rect[1] / p.height, (rect[0] + rect[2]) / p.width,
                             (rect[1] + rect[3]) / p.height};
  // The tolerance absorbs float rounding yet catches a shift of one pixel, which on a page 4096
  // wide is about 0.00024.
  for (int i = 0; i < 4; ++i)
    if (std::abs(uv[i] - expected[i]) > 1e-5f) return false;
  s.rect = {rect[0], rect[1], rect[2], rect[3]};
  s.uvMin = {uv[0], uv[1]};
  s.uvMax = {uv[2], uv[3]};
  s.pivot = {pivot[0], pivot[1]};
  s.pixelsPerUnit = ppu->get<float>();
  if (s.pixelsPerUnit <= 0) return false;
  // Left, bottom, right, top: the same order in which WriteSprite lists them.
  s.borderLeft = border[0];
  s.borderBottom = border[1];
  s.borderRight = border[2];
  s.borderTop = border[3];
  s.placeholder = placeholder->get<bool>();
  return true;
}

// The page file starts as one of the page's size and is no larger than one can be; the rest
// is checked when it is decoded.
bool PageFileFits(const fs::path& path, const AtlasPage& page, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  std::error_code ec;
  std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return fail("missing");
  if (size > PageFileLimit(page.width, page.height)) return fail("too large");
  char head[kPageHeaderBytes] = {};
  std::ifstream f(path, std::ios::binary);
  if (!f.read(head, sizeof head)) return fail("cut short");
  if (!PageHeaderFits({head, sizeof head}, page.width, page.height))
    return fail("not a page of the page's size");
  return true;
}

// The counterpart of ReadSprite: field names and the order inside each array must agree in both.
// When either changes, kCacheFormat has to change too, so that LoadCache refuses indexes in the
// former layout.
nlohmann::json WriteSprite(const Sprite& s) {
  return {{"name", s.name},
          {"page", TextureSlotOf(s.texture)},
          {"filter", s.Filter() == TextureFilter::Nearest ? "nearest" : "linear"},
          {"rect", {s.rect.x, s.rect.y, s.rect.width, s.rect.height}},
          {"uv", {s.uvMin.x, s.uvMin.y, s.uvMax.x, s.uvMax.y}},
          {"pivot", {s.pivot.x, s.pivot.y}},
          {"ppu", s.pixelsPerUnit},
          {"border", {s.borderLeft, s.borderBottom, s.borderRight, s.borderTop}},
          {"placeholder", s.placeholder}};
}

// Drops entries other than `key` beyond the newest few, pages left without an index, and
// temporary files a stopped writer left behind. Touches only files named like the cache's.
void Prune(const fs::path& folder, const std::string& key) {
  std::error_code ec;
  struct Entry {
    std::string key;
    fs::file_time_type time;
  };
  std::vector<Entry> others, stamps;
  std::vector<fs::path> pages, temps;
  // The error_code forms keep file system errors from throwing; if the folder can't be opened or a
  // step fails, the loop ends and pruning goes on with what was gathered.
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() > 12 && name.rfind(".atlas-", 0) == 0 &&
        name.compare(name.size() - 4, 4, ".tmp") == 0) {
      temps.push_back(it->path());
      continue;
    }
    if (name.rfind("atlas-", 0) != 0 || name.size() < 6 + 32) continue;
    std::string k = name.substr(6, 32);
    if (!IsKey(k)) continue;
    // For "atlas-<key>-3.page" this is "-3.page". The length test below asks for at least one
    // character between the dash and the extension.
    std::string rest = name.substr(38);
    if (rest == ".json") {
      // The current entry is left out of the list, so it neither uses up one of the kept places
      // nor can be removed here.
      if (k != key) others.push_back({k, it->last_write_time(ec)});
    } else if (rest == ".stamp") {
      stamps.push_back({k, it->last_write_time(ec)});
    } else if (rest.size() > 6 && rest[0] == '-' &&
               rest.compare(rest.size() - 5, 5, ".page") == 0) {
      pages.push_back(it->path());
    }
  }
  std::sort(others.begin(), others.end(),
            [](const Entry& a, const Entry& b) { return a.time > b.time; });
  // Starts with the current key, then gains the newest others. The pages and stamps below are
  // judged by this set, so it must be complete before those loops run.
  std::set<std::string> kept = {key};
  for (std::size_t i = 0; i < others.size(); ++i) {
    if (i < kOtherEntriesKept)
      kept.insert(others[i].key);
    else
      fs::remove(folder / IndexName(others[i].key), ec);
  }
  for (const fs::path& p : pages)
    if (!kept.count(p.filename().string().substr(6, 32))) fs::remove(p, ec);
  // A stamp goes with its entry; touched files leave stale ones behind, so only the newest stay.
  std::sort(stamps.begin(), stamps.end(),
            [](const Entry& a, const Entry& b) { return a.time > b.time; });
  for (std::size_t i = 0; i < stamps.size(); ++i) {
    // An unreadable or malformed stamp gives an empty string, which is not in the set, so such a
    // stamp is removed too.
    const std::string names = CacheKeyFor(folder, stamps[i].key);
    if (i >= kStampsKept || !kept.count(names)) fs::remove(folder / StampName(stamps[i].key), ec);
  }
  const auto now = fs::file_time_type::clock::now();
  for (const fs::path& p : temps) {
    auto t = fs::last_write_time(p, ec);
    // A younger temporary file may belong to a writer that is still at work, so it is left alone.
    if (!ec && now - t > std::chrono::hours(1)) fs::remove(p, ec);
  }
}

}  // namespace

// Cheap checks come first and page files last, so a mismatched index is refused before any page is
// opened. `out` is assigned just before each successful return and keeps its former contents on
// failure.
bool LoadCache(const fs::path& folder, const std::string& key, int pageSize, int threads,
               StoredAtlas& out, std::string* why, bool pixels) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (folder.empty()) return fail("no cache folder");
  if (!IsKey(key)) return fail("bad key");
  std::error_code ec;
  if (!fs::exists(folder / IndexName(key), ec)) return fail("");  // simply not built yet
  std::string text;
  if (!ReadAll(folder / IndexName(key), kMaxIndexBytes, text, why)) return false;
  // With exceptions turned off, malformed text yields a discarded value, which is not an object
  // and so fails the next test.
  nlohmann::json index = nlohmann::json::parse(text, nullptr, false);
  if (!index.is_object()) return fail("the index is not valid JSON");
  // A missing field reads as JSON null, which fails each of the comparisons and type checks below,
  // so absence needs no separate handling. The null is static because a reference to it is
  // returned.
  auto field = [&](const char* name) -> const nlohmann::json& {
    static const nlohmann::json none;
    auto it = index.find(name);
    return it == index.end() ? none : *it;
  };
  // The key inside the index must match the one in its file name, so an index copied or renamed to
  // another key is refused.
  if (field("format") != kCacheFormat || field("key") != key || field("pageSize") != pageSize)
    return fail("the index is for another build");
  const nlohmann::json& pages = field("pages");
  if (!pages.is_array() || pages.empty() || pages.size() > std::size_t{kMaxPages})
    return fail("bad page list");
  StoredAtlas result;
  for (const nlohmann::json& p : pages) {
    if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() || !p[1].is_number_integer())
      return fail("bad page list");
    AtlasPage page;
    page.width = p[0].get<int>();
    page.height = p[1].get<int>();
    if (page.width < 1 || page.width > pageSize || page.height < 1 || page.height > pageSize)
      return fail("bad page size");
    result.pages.push_back(std::move(page));
  }
  // Sprites come after the pages because ReadSprite looks up each sprite's page in result.pages.
  const nlohmann::json& sprites = field("sprites");
  if (!sprites.is_array()) return fail("bad sprite list");
  // Serves twice: to catch a repeated name, and afterwards to confirm that the built-in sprites
  // are present.
  std::set<std::string, std::less<>> names;
  for (const nlohmann::json& j : sprites) {
    Sprite s;
    if (!ReadSprite(j, result.pages, s)) return fail("bad sprite entry");
    if (!names.insert(s.name).second) return fail("sprite listed twice");
    result.sprites.push_back(std::move(s));
  }
  for (const char* builtIn : {"placeholder", "placeholder_ui", "white"})
    if (!names.count(builtIn)) return fail("a built-in sprite is missing");
  const nlohmann::json& problems = field("problems");
  if (!problems.is_array()) return fail("bad problem list");
  for (const nlohmann::json& p : problems) {
    if (!p.is_string()) return fail("bad problem list");
    result.problems.push_back(p.get<std::string>());
  }

  // The quick path looks at each page file's size and header, and leaves `rgba` unfilled in the
  // pages it returns.
  if (!pixels) {
    for (std::size_t i = 0; i < result.pages.size(); ++i) {
      std::string error;
      if (!PageFileFits(folder / PageName(key, static_cast<int>(i)), result.pages[i], &error))
        return fail(PageName(key, static_cast<int>(i)) + ": " + error);
    }
    out = std::move(result);
    return true;
  }
  // The pages, decoded side by side (and each page's strips too, with threads to spare).
  const int count = static_cast<int>(result.pages.size());
  // Spare threads are divided among the pages: 8 threads for 3 pages give 2 each, and 4 threads
  // for 10 pages give 0, raised to 1. `count` can't be zero, as an empty page list was refused
  // above.
  const int perPage = std::max(1, threads / count);
  // One slot per page, so workers write to separate strings without a lock. The first filled slot
  // in page order is reported, whichever worker failed first.
  std::vector<std::string> errors(result.pages.size());
  ParallelFor(count, threads, [&](int i) {
    AtlasPage& page = result.pages[i];
    std::string file, error;
    if (ReadAll(folder / PageName(key, i), PageFileLimit(page.width, page.height), file, &error)) {
      SizePixelBuffer(page.rgba, static_cast<std::size_t>(page.width) * page.height * 4);
      if (DecodePage(file, page.width, page.height, page.rgba.data(), page.width * 4, perPage,
                     &error))
        return;
    }
    errors[i] = PageName(key, i) + ": " + error;
  });
  for (const std::string& e : errors)
    if (!e.empty()) return fail(e);
  out = std::move(result);
  return true;
}

// The index isn't opened here: the caller supplies the page's width and height, and both the file
// limit and the decoder work from them. `dst` must have room for `height` rows at `pitch` bytes
// apart.
bool LoadCachePage(const fs::path& folder, const std::string& key, int index, int width, int height,
                   std::uint8_t* dst, int pitch, int threads, std::string* why) {
  if (folder.empty() || !IsKey(key) || index < 0 || index >= kMaxPages || width <= 0 ||
      height <= 0) {
    if (why) *why = "no such page";
    return false;
  }
  std::string file, error;
  if (!ReadAll(folder / PageName(key, index), PageFileLimit(width, height), file, &error) ||
      !DecodePage(file, width, height, dst, pitch, threads, &error)) {
    if (why) *why = PageName(key, index) + ": " + error;
    return false;
  }
  return true;
}

namespace {

// Shared by both store functions. The outcome is judged by whether the folder exists afterwards,
// because create_directories also returns false when it was there already.
bool UsableFolder(const fs::path& folder, const std::string& key, std::string* why) {
  if (folder.empty() || !IsKey(key)) {
    if (why) *why = "no cache folder";
    return false;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    if (why) *why = "can't create " + folder.string();
    return false;
  }
  return true;
}

}  // namespace

// Call this for each page before StoreCacheIndex. The pixel buffer must match the page's size
// exactly, 16 bytes for 2 x 2, because EncodePage receives only a pointer and the dimensions.
bool StoreCachePage(const fs::path& folder, const std::string& key, int index,
                    const AtlasPage& page, int threads, std::string* why) {
  if (!UsableFolder(folder, key, why)) return false;
  if (index < 0 || index >= kMaxPages ||
      page.rgba.size() != static_cast<std::size_t>(page.width) * page.height * 4) {
    if (why) *why = "no such page";
    return false;
  }
  std::string file = EncodePage(page.width, page.height, page.rgba.data(), threads);
  if (file.empty()) {
    if (why) *why = "a page could not be encoded";
    return false;
  }
  return WriteAtomic(folder / PageName(key, index), file, why);
}

// Takes just the sizes from entry.pages, so their pixels may be gone by now. It doesn't check that
// the page files exist; storing them first is up to the caller.
bool StoreCacheIndex(const fs::path& folder, const std::string& key, int pageSize,
                     const StoredAtlas& entry, std::string* why) {
  if (!UsableFolder(folder, key, why)) return false;
  nlohmann::json index = {{"format", kCacheFormat}, {"key", key}, {"pageSize", pageSize}};
  nlohmann::json pages = nlohmann::json::array();
  for (const AtlasPage& p : entry.pages) pages.push_back({p.width, p.height});
  index["pages"] = std::move(pages);
  nlohmann::json sprites = nlohmann::json::array();
  for (const Sprite& s : entry.sprites) sprites.push_back(WriteSprite(s));
  index["sprites"] = std::move(sprites);
  index["problems"] = entry.problems;
  std::string text;
  try {
    text = index.dump(1);
  } catch (const nlohmann::json::exception&) {
    // A name that is not UTF-8 can't be kept as it is, and a changed name would not be found.
    if (why) *why = "a sprite or file name is not UTF-8";
    return false;
  }
  if (!WriteAtomic(folder / IndexName(key), text, why)) return false;
  // Runs once the new index is in place. Pruning problems are not reported, and the entry counts
  // as stored regardless.
  Prune(folder, key);
  return true;
}

// The stamp file holds the bare 32 digits, so even a trailing newline makes it invalid. The result
// doesn't show that the entry still exists; LoadCache finds that out.
std::string CacheKeyFor(const fs::path& folder, const std::string& stamp) {
  if (folder.empty() || !IsKey(stamp)) return {};
  std::string key;
  if (!ReadAll(folder / StampName(stamp), 64, key, nullptr)) return {};
  if (!IsKey(key)) return {};
  return key;
}

void RememberCacheKey(const fs::path& folder, const std::string& stamp, const std::string& key) {
  if (folder.empty() || !IsKey(stamp) || !IsKey(key)) return;
  // An unchanged stamp isn't rewritten, so its file time stays that of its last real change, and
  // Prune ranks stamps by that time.
  if (CacheKeyFor(folder, stamp) == key) return;
  std::error_code ec;
  fs::create_directories(folder, ec);
  // A failed write is ignored: the stamp is only a shortcut.
  WriteAtomic(folder / StampName(stamp), key, nullptr);
}

// An override that is set but empty counts as unset, and any other value except "off" is used as
// given, even a relative path. XDG_CACHE_HOME and HOME count only when absolute, so the default
// doesn't depend on the working directory.
fs::path DefaultCacheFolder() {
  if (const char* v = AppEnvironment("ATLAS_CACHE")) {
    std::string s(v);
    if (s == "off") return {};
    if (!s.empty()) return fs::path(s);
  }
  const std::string& name = CurrentAppIdentity().cacheFolderName;
  if (name.empty()) return {};
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x && fs::path(x).is_absolute())
    return fs::path(x) / name / "atlas";
  if (const char* h = std::getenv("HOME"); h && *h && fs::path(h).is_absolute())
    return fs::path(h) / ".cache" / name / "atlas";
  return {};
}

namespace {

// Binds the free functions to one folder and holds nothing else, so two stores on the same folder
// see the same entries.
class FolderStore : public AtlasStore {
 public:
  explicit FolderStore(fs::path folder) : folder_(std::move(folder)) {}
  bool Load(const std::string& key, int pageSize, int threads, bool pixels, StoredAtlas& out,
            std::string* why) override {
    // LoadCache takes `pixels` last, after `why`, unlike this method.
    return LoadCache(folder_, key, pageSize, threads, out, why, pixels);
  }
  bool StorePage(const std::string& key, int index, const AtlasPage& page, int threads,
                 std::string* why) override {
    return StoreCachePage(folder_, key, index, page, threads, why);
  }
  bool StoreIndex(const std::string& key, int pageSize, const StoredAtlas& entry,
                  std::string* why) override {
    return StoreCacheIndex(folder_, key, pageSize, entry, why);
  }
  std::string KeyFor(const std::string& stamp) override { return CacheKeyFor(folder_, stamp); }
  void RememberKey(const std::string& stamp, const std::string& key) override {
    RememberCacheKey(folder_, stamp, key);
  }
  std::string Where() const override { return folder_.string(); }
  bool LoadPage(const std::string& key, int index, int width, int height, std::uint8_t* dst,
                int pitch, int threads, std::string* why) override {
    return LoadCachePage(folder_, key, index, width, height, dst, pitch, threads, why);
  }

 private:
  fs::path folder_;
};

}  // namespace

std::shared_ptr<AtlasStore> FolderCache(const fs::path& folder) {
  if (folder.empty()) return nullptr;
  return std::make_shared<FolderStore>(folder);
}

}  // namespace engine::atlas
