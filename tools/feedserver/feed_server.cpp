/*
 * Answers the feed's HTTP requests from a data folder and keeps a tally of them. Start registers
 * the handlers, binds the port and only then starts the listening thread, so handlers find the
 * routes and port_ already set. Each handler counts its path first, then reads its file afresh, so
 * edits to the folder show without a restart. Handlers run on server threads: mutex_ guards the
 * records and the path counts, and the bad-record count is atomic.
 */
#include "feed_server.h"

#include <SDL.h>
#include <SDL_image.h>
#include <httplib.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>

namespace feedserver {
namespace {

// Two dots in a row are refused anywhere, so "a..b.png" fails too, and no separator passes, which
// keeps the name a single path component.
bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name.find("..") != std::string::npos) return false;
  // The unsigned type matters: isalnum is undefined for negative values other than EOF.
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') return false;
  return true;
}

// An empty file gives an empty string; nullopt means that it could not be opened.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::optional<std::string> RasteriseSvg(const std::string& svg, int width, int height) {
  SDL_RWops* in = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!in) return std::nullopt;
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(in, width, height);
  SDL_RWclose(in);
  if (!surface) return std::nullopt;
  std::string png;
  // Room for the pixels stored without any compression, row filters and chunks included.
  std::vector<char> buffer(static_cast<std::size_t>(width) * height * 5 + 65536);
  SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  // The 0 leaves the stream open, so its position can be read afterwards as the PNG's length. At
  // 640 x 100 the buffer holds 385536 bytes, and only the written part is copied.
  if (out && IMG_SavePNG_RW(surface, out, 0) == 0)
    png.assign(buffer.data(), static_cast<std::size_t>(SDL_RWtell(out)));
  if (out) SDL_RWclose(out);
  SDL_FreeSurface(surface);
  // Still empty if either the output stream or the save failed.
  if (png.empty()) return std::nullopt;
  return png;
}

// Goes by the requested name, so an SVG served as NAME.png is rightly labelled image/png. The
// match is case-sensitive.
std::string ContentType(const std::string& name) {
  auto ends = [&](const char* tail) { return name.ends_with(tail); };
  if (ends(".png")) return "image/png";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".gif")) return "image/gif";
  if (ends(".webp")) return "image/webp";
  return "application/octet-stream";
}

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// expanded again: an 8-character pattern at 0 replaced by 21 characters continues at 21. The
// pattern must not be empty, as it would match at every position.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// Fits text inside double-quoted attributes, as single quotes are left alone. "x=1&y=2" becomes
// "x=1&amp;y=2".
std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> ServedPicture(const std::filesystem::path& folder,
                                         const std::string& name, int width, int height) {
  if (!PlainName(name)) return std::nullopt;
  // A real file wins over the drawing and is sent as it is; width and height count only when an
  // SVG is rasterised.
  if (auto file = ReadFile(folder / name)) return file;
  if (!name.ends_with(".png")) return std::nullopt;
  auto svg = ReadFile(folder / (name.substr(0, name.size() - 4) + ".svg"));
  if (!svg) return std::nullopt;
  return RasteriseSvg(*svg, width, height);
}

FeedServer::FeedServer(FeedServerOptions options)
    : options_(std::move(options)), server_(std::make_unique<httplib::Server>()) {
  static std::once_flag once;
  // Once per process, however many servers are created.
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}

FeedServer::~FeedServer() {
  // Destroying a thread that is still joinable would end the program, and the handlers use this
  // object's members.
  Stop();
}

std::string FeedServer::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

bool FeedServer::Start(std::string* error) {
  // One request per connection: a client's idle keep-alive would hold Stop() for seconds.
  server_->set_keep_alive_max_count(1);
  Route();
  // A port of 0 or less asks the system for a free one. Binding here, not on the thread, lets the
  // caller learn of a failure and read the real port at once.
  port_ = options_.port > 0
              ? (server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1)
              : server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(options_.port);
    port_ = 0;
    return false;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop() that comes before the loop runs is lost and the join would wait for ever: wait
  // (briefly) until the server is listening.
  for (int i = 0; i < 2000 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void FeedServer::Stop() {
  // Makes a second call, or one without a successful Start, do nothing; the destructor relies on
  // this after an explicit Stop.
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

std::vector<FeedRecord> FeedServer::Records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

int FeedServer::Requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  for (const auto& [p, n] : requests_)
    if (p == path) return n;
  return 0;
}

void FeedServer::Count(const std::string& path) {
  // The path comes without its query, so all /ad requests share one entry. Requests answered with
  // an error count as well.
  std::lock_guard lock(mutex_);
  for (auto& [p, n] : requests_)
    if (p == path) {
      ++n;
      return;
    }
  requests_.emplace_back(path, 1);
}

void FeedServer::Route() {
  using httplib::Request;
  using httplib::Response;
  const std::filesystem::path folder = options_.dataFolder;

  server_->Get("/ad", [this](const Request& req, Response& res) {
    Count(req.path);
    std::string why;
    std::optional<FeedRecord> record;
    if (!req.has_param("d"))
      why = "no d in the query";
    else
      record = DecodeFeedRecord(req.get_param_value("d"), options_.cipher, &why);
    // Runs without mutex_ held, so the callback may call Records(), though this record is not in
    // the list yet. Requests can overlap, so the callback must do its own locking.
    if (options_.onRecord) options_.onRecord(record, why);
    if (!record) {
      ++badRecords_;
      res.status = 400;
      res.set_content("bad record\n", "text/plain");
      return;
    }
    {
      // Stored before the answer goes out, so a client that has its page will find its record in
      // Records().
      std::lock_guard lock(mutex_);
      records_.push_back(*record);
    }
    res.set_content("<!doctype html><html><body style=\"margin:0\"><a href=\"" +
                        HtmlEscape(options_.bannerLink) +
                        "\"><img src=\"/banner.png\" width=\"320\" height=\"50\" "
                        "alt=\"Banner\"></a></body></html>\n",
                    "text/html");
  });

  server_->Get("/banner.png", [this, folder](const Request& req, Response& res) {
    Count(req.path);
    // Twice the page's 320 x 50 in each direction.
    if (auto png = ServedPicture(folder, "banner.png", 640, 100))
      res.set_content(*png, "image/png");
    else
      res.status = 404;
  });

  server_->Get("/crosspromotion", [this, folder](const Request& req, Response& res) {
    Count(req.path);
    auto games = ReadFile(folder / "games.json");
    if (!games) {
      res.status = 404;
      return;
    }
    // Uses the port actually bound, which matters when the system chose it.
    res.set_content(ReplaceAll(*games, "{server}", BaseUrl()), "application/json");
  });

  // The pattern takes exactly one path segment; ServedPicture then checks its characters.
  server_->Get(R"(/icons/([^/]+))", [this, folder](const Request& req, Response& res) {
    Count(req.path);
    const std::string name = req.matches[1];
    if (auto picture = ServedPicture(folder / "icons", name, 128, 128))
      res.set_content(*picture, ContentType(name));
    else
      res.status = 404;
  });
}

}  // namespace feedserver
