#pragma once
// A stand-in for the maker's ad-feed and cross-promotion server, for development and tests.
// It serves, from one data folder:
//   GET /ad?d=...&p=u&size=320x50&type=0   decrypts d with the shared cipher pair, reports the
//       five fields (the `onRecord` callback; the command prints them) and answers a banner
//       page: the banner picture with a link. A d that does not decode gets a 400.
//   GET /banner.png                         banner.svg (or banner.png) of the folder
//   GET /crosspromotion?pid=N               games.json of the folder as it is, with every
//       "{server}" replaced by the server's own address
//   GET /icons/NAME                         icons/NAME; an icon NAME.png may also come from
//       icons/NAME.svg, rasterised at 128 x 128
// Names are letters, digits, "-", "_" and "."; anything else (and "..") is a 404, so a
// request never reaches outside the folder. It listens on 127.0.0.1 only; port 0 takes a free
// one. Requests are answered on the server's own threads.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "feed_record.h"

namespace httplib {
class Server;
}

namespace feedserver {

struct FeedServerOptions {
  std::filesystem::path dataFolder;
  FeedCipher cipher;
  int port = 0;
  // Where a tap on the banner leads.
  std::string bannerLink = "https://example.com/";
  // Called for each /ad request, on a server thread: the record, or nullopt and the reason.
  std::function<void(const std::optional<FeedRecord>&, const std::string& why)> onRecord;
};

class FeedServer {
 public:
  explicit FeedServer(FeedServerOptions options);
  ~FeedServer();
  FeedServer(const FeedServer&) = delete;
  FeedServer& operator=(const FeedServer&) = delete;

  // Binds and starts answering; false (reason in `error`) when the port cannot be had.
  bool Start(std::string* error = nullptr);
  void Stop();
  int Port() const { return port_; }
  // "http://127.0.0.1:PORT".
  std::string BaseUrl() const;

  // Every record decoded so far, in arrival order, and how many /ad requests failed to.
  std::vector<FeedRecord> Records() const;
  int BadRecords() const { return badRecords_.load(); }
  // Requests per path ("/ad", "/crosspromotion", "/icons/a.png", ...).
  int Requests(const std::string& path) const;

 private:
  void Route();
  void Count(const std::string& path);

  FeedServerOptions options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<FeedRecord> records_;
  std::vector<std::pair<std::string, int>> requests_;
  std::atomic<int> badRecords_{0};
};

// A file of the data folder as served: SVG pictures rasterised to PNG. nullopt when the name
// is not a plain file name or nothing can be served for it.
std::optional<std::string> ServedPicture(const std::filesystem::path& folder,
                                         const std::string& name, int width, int height);

}  // namespace feedserver
