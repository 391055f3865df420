#pragma once
// HTTP GET for text and images on libcurl. Get() only queues a request; Poll(), called once
// per frame, hands over the requests that finished since the last poll. Neither waits on the
// network nor on a decoder: every transfer runs on one network thread that all clients in
// the process share (one connection cache, one TLS session cache, the CA certificates read
// once), and pictures are decoded on a thread of their own, so a big one never holds up a
// transfer. A request changes only inside its client's Poll(), so it can be read between
// polls without locks. Clients, requests and Poll() belong to the main thread.
//
// Limits on every request: connect and total time-outs (the total covers redirects), a cap
// on the response body that also holds after decompression, TLS peer and host verification,
// at most maxRedirects redirects, each to http or https and never from https down to http,
// and for pictures a cap on width and height checked before decoding.
//
// The client sends the User-Agent of its options or, when that is empty, the process-wide
// one set with SetDefaultUserAgent(); when both are empty it sends none.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/image_decode.h"

namespace engine {

struct HttpOptions {
  long connectTimeoutMs = 10'000;
  long totalTimeoutMs = 30'000;
  std::size_t maxTextBytes = 1u << 20;
  std::size_t maxImageBytes = 4u << 20;
  int maxImageWidth = 4096;
  int maxImageHeight = 4096;
  long maxRedirects = 5;
  std::string userAgent;
  // The PEM bundle of trusted CA certificates; empty: the system's bundle file (read once
  // for the whole process, without the loose certificate folder beside it).
  std::string caFile;
};

enum class HttpOutcome {
  Pending,
  Success,       // a 2xx response (for a picture request, it decoded)
  NetworkError,  // no usable response: refused link, connect failure, time-out, TLS, or a
                 // redirect that is not followed (too many, to another scheme, https to http)
  TooLarge,      // the body passed the size cap and the transfer was aborted
  HttpError,     // a final status of 300 or above: an error, or a redirect without a Location
  BadImage,      // a picture request whose body is not a PNG, JPEG, GIF or WebP within the limits
  Cancelled,     // Cancel(), nobody holds the request any more, or the client closed
};

class HttpRequest {
 public:
  // Text: the body as it came. Image: a decoded picture, or BadImage. Page: as a web view
  // shows a page: a PNG or JPEG body within the limits comes decoded, anything else (or a
  // picture that does not decode) as text.
  enum class Kind { Text, Image, Page };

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
  // The body, once done; empty when it was decoded into a picture.
  const std::string& Text() const { return body_; }
  // Why the request failed, empty on success.
  const std::string& Error() const { return error_; }

  // The decoded picture (successful image requests, and page requests that were pictures).
  bool HasImage() const { return !image_.Empty(); }
  const RgbaImage& Image() const { return image_; }
  // Hands the picture over, e.g. to make a texture of it; the request keeps none.
  RgbaImage TakeImage() { return std::exchange(image_, {}); }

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
  RgbaImage image_;
  bool cancelRequested_ = false;
};

struct HttpJob;
struct HttpInbox;
class HttpTransport;

class HttpClient {
 public:
  explicit HttpClient(HttpOptions options = {});
  // Requests still pending end as Cancelled. The last client in the process also stops the
  // network and decoder threads, waiting for a picture being decoded.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // A request that is not an http or https link comes back already failed.
  std::shared_ptr<HttpRequest> Get(std::string_view url);
  std::shared_ptr<HttpRequest> GetImage(std::string_view url);
  std::shared_ptr<HttpRequest> GetPage(std::string_view url);

  // Never waits: drops cancelled and abandoned requests and completes those that finished.
  void Poll();

  std::size_t PendingCount() const { return pending_.size(); }
  const HttpOptions& Options() const { return options_; }
  // Applies to requests made from now on.
  void SetOptions(const HttpOptions& options) { options_ = options; }

  // The User-Agent of clients whose options name none (the app sets the product's own).
  static void SetDefaultUserAgent(std::string userAgent);
  static const std::string& DefaultUserAgent();

 private:
  struct Pending {
    std::shared_ptr<HttpRequest> request;
    std::shared_ptr<HttpJob> job;
  };
  std::shared_ptr<HttpRequest> Start(HttpRequest::Kind kind, std::string_view url);

  HttpOptions options_;
  std::shared_ptr<HttpTransport> transport_;
  std::shared_ptr<HttpInbox> inbox_;
  std::vector<Pending> pending_;
  std::vector<std::shared_ptr<HttpJob>> arrived_;  // reused between polls
};

}  // namespace engine
