#pragma once
// HTTP GET for text and images on libcurl's multi interface. Get() only queues a transfer;
// Poll(), called once per frame, moves every transfer on without waiting for the network
// (DNS runs on curl's resolver thread, sockets are non-blocking) and completes the finished
// ones. Everything else happens on the main thread.
//
// Limits on every request: connect and total time-outs, a cap on the response body, TLS
// peer and host verification, redirects only to http and https, and for images a cap on
// width and height checked before decoding.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace engine {

struct HttpOptions {
  long connectTimeoutMs = 10'000;
  long totalTimeoutMs = 30'000;
  std::size_t maxTextBytes = 1u << 20;
  std::size_t maxImageBytes = 4u << 20;
  int maxImageWidth = 4096;
  int maxImageHeight = 4096;
  long maxRedirects = 5;
  std::string caFile;
};

enum class HttpOutcome {
  Pending,
  Success,       // a response arrived with a status below 400 (and for images, it decoded)
  NetworkError,  // no usable response: refused link, connect failure, time-out, TLS, redirect
  TooLarge,      // the body passed the size cap and the transfer was aborted
  HttpError,     // a response with status 400 or above
  BadImage,      // an image request whose body is not a PNG or JPEG within the limits
  Cancelled,     // Cancel(), nobody holds the request any more, or the client closed
};

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class HttpRequest {
 public:
  enum class Kind { Text, Image };

  HttpRequest(Kind kind, std::string url) : kind_(kind), url_(std::move(url)) {}
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  Kind GetKind() const { return kind_; }
  const std::string& Url() const { return url_; }

  bool IsDone() const { return outcome_ != HttpOutcome::Pending; }
  HttpOutcome Outcome() const { return outcome_; }
  bool Succeeded() const { return outcome_ == HttpOutcome::Success; }
  // Any failure that is not an HTTP status: no response, an aborted or unusable body, a
  // cancelled request. Together with IsHttpError() it covers every failed request.
  bool IsNetworkError() const;
  bool IsHttpError() const { return outcome_ == HttpOutcome::HttpError; }
  // The final response's status, 0 before or without one.
  long ResponseCode() const { return responseCode_; }
  // The body received so far. An image request drops it once the image is decoded.
  const std::string& Text() const { return body_; }
  // Why the request failed, empty on success.
  const std::string& Error() const { return error_; }

  // The decoded image in RGBA32 (successful image requests only), owned by the request.
  SDL_Surface* Surface() const { return surface_.get(); }
  // Hands the image over, e.g. to make a texture of it.
  SurfacePtr TakeSurface() { return std::move(surface_); }

  // Stops a pending transfer at the next Poll(); it then ends as Cancelled.
  void Cancel() { cancelRequested_ = true; }

 private:
  friend class HttpClient;
  void Finish(HttpOutcome outcome, std::string error = {});

  Kind kind_;
  std::string url_;
  HttpOutcome outcome_ = HttpOutcome::Pending;
  long responseCode_ = 0;
  std::string body_;
  std::string error_;
  SurfacePtr surface_;
  bool cancelRequested_ = false;
};

class HttpClient {
 public:
  explicit HttpClient(HttpOptions options = {});
  // Transfers still running end as Cancelled.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // A request that is not an http or https link comes back already failed.
  std::shared_ptr<HttpRequest> Get(std::string_view url);
  std::shared_ptr<HttpRequest> GetImage(std::string_view url);

  // Never waits: advances all transfers and completes those that finished.
  void Poll();

  std::size_t PendingCount() const { return transfers_.size(); }
  const HttpOptions& Options() const { return options_; }
  // Applies to requests made from now on.
  void SetOptions(const HttpOptions& options) { options_ = options; }

 private:
  struct Transfer;
  std::shared_ptr<HttpRequest> Start(HttpRequest::Kind kind, std::string_view url);
  void Complete(Transfer& transfer, int curlResult);
  void Remove(Transfer& transfer);
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user);

  HttpOptions options_;
  void* multi_ = nullptr;  // CURLM*, kept out of the header
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

// Reads width and height from a PNG or JPEG header without decoding; false for anything else.
bool PeekImageSize(std::string_view data, int& width, int& height);

}  // namespace engine
