#include "engine/net/http_client.h"

#include <SDL.h>
#include <SDL_image.h>
#include <curl/curl.h>

#include <algorithm>

#include "engine/net/url.h"

#ifndef STOKER_VERSION
#define STOKER_VERSION "0.0.0"
#endif
#ifndef STOKER_PRODUCT_NAME
#define STOKER_PRODUCT_NAME "Stoker"
#endif

namespace engine {
namespace {

constexpr std::size_t kMaxUrlLength = 8192;

CURLM* Multi(void* m) {
  return static_cast<CURLM*>(m);
}

void EnsureCurl() {
  static bool ready = false;
  if (!ready) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    ready = true;
  }
}

unsigned ReadBE16(const unsigned char* p) {
  return (unsigned(p[0]) << 8) | p[1];
}
unsigned long ReadBE32(const unsigned char* p) {
  return (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
         (static_cast<unsigned long>(p[2]) << 8) | p[3];
}

bool IsPng(std::string_view d) {
  return d.starts_with("\x89PNG\r\n\x1a\n");
}
bool IsJpeg(std::string_view d) {
  return d.size() >= 3 && d.starts_with("\xff\xd8\xff");
}

bool PeekPng(const unsigned char* p, std::size_t n, int& w, int& h) {
  // Signature, then the IHDR chunk: length, "IHDR", width, height.
  if (n < 24 || std::string_view(reinterpret_cast<const char*>(p + 12), 4) != "IHDR") return false;
  unsigned long width = ReadBE32(p + 16), height = ReadBE32(p + 20);
  if (width > 0x7fffffff || height > 0x7fffffff) return false;
  w = static_cast<int>(width);
  h = static_cast<int>(height);
  return true;
}

bool PeekJpeg(const unsigned char* p, std::size_t n, int& w, int& h) {
  std::size_t i = 2;
  while (i + 4 <= n) {
    if (p[i] != 0xff) return false;
    unsigned char marker = p[i + 1];
    if (marker == 0xff) {  // fill byte
      ++i;
      continue;
    }
    if ((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {  // no length field
      i += 2;
      continue;
    }
    if (marker == 0xd9 || marker == 0xda) return false;  // image data before any frame header
    unsigned length = ReadBE16(p + i + 2);
    if (length < 2) return false;
    bool frame =
        marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frame) {
      if (i + 9 > n) return false;
      h = static_cast<int>(ReadBE16(p + i + 5));
      w = static_cast<int>(ReadBE16(p + i + 7));
      return true;
    }
    i += 2 + length;
  }
  return false;
}

}  // namespace

bool PeekImageSize(std::string_view data, int& width, int& height) {
  auto* p = reinterpret_cast<const unsigned char*>(data.data());
  if (IsPng(data)) return PeekPng(p, data.size(), width, height);
  if (IsJpeg(data)) return PeekJpeg(p, data.size(), width, height);
  return false;
}

void SurfaceDeleter::operator()(SDL_Surface* surface) const {
  SDL_FreeSurface(surface);
}

bool HttpRequest::IsNetworkError() const {
  switch (outcome_) {
    case HttpOutcome::NetworkError:
    case HttpOutcome::TooLarge:
    case HttpOutcome::BadImage:
    case HttpOutcome::Cancelled:
      return true;
    default:
      return false;
  }
}

void HttpRequest::Finish(HttpOutcome outcome, std::string error) {
  outcome_ = outcome;
  error_ = std::move(error);
}

struct HttpClient::Transfer {
  CURL* easy = nullptr;
  std::shared_ptr<HttpRequest> request;
  std::size_t cap = 0;
  bool overflowed = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

std::size_t HttpClient::OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<HttpClient::Transfer*>(user);
  std::size_t n = size * count;
  std::string& body = t->request->body_;
  if (n > t->cap - std::min(t->cap, body.size())) {
    t->overflowed = true;
    return 0;  // makes curl abort the transfer
  }
  body.append(data, n);
  return n;
}

namespace {

// Decodes into RGBA32, refusing anything but PNG or JPEG within the size limits. The header
// is read first so a small file that claims a huge picture is never inflated.
SurfacePtr DecodeImage(const std::string& data, const HttpOptions& o, std::string& error) {
  int w = 0, h = 0;
  const char* type = IsPng(data) ? "PNG" : IsJpeg(data) ? "JPG" : nullptr;
  if (!type) {
    error = "the response is not a PNG or JPEG image";
    return nullptr;
  }
  if (!PeekImageSize(data, w, h) || w <= 0 || h <= 0) {
    error = "the image header is damaged";
    return nullptr;
  }
  auto tooBig = [&](int width, int height) {
    if (width <= o.maxImageWidth && height <= o.maxImageHeight) return false;
    error = "the image is " + std::to_string(width) + "x" + std::to_string(height) +
            ", above the limit of " + std::to_string(o.maxImageWidth) + "x" +
            std::to_string(o.maxImageHeight);
    return true;
  };
  if (tooBig(w, h)) return nullptr;

  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  if (!rw) {
    error = std::string("cannot read the image: ") + SDL_GetError();
    return nullptr;
  }
  SurfacePtr decoded(IMG_LoadTyped_RW(rw, 1, type));
  if (!decoded) {
    error = std::string("cannot decode the image: ") + IMG_GetError();
    return nullptr;
  }
  if (tooBig(decoded->w, decoded->h)) return nullptr;
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) error = std::string("cannot convert the image: ") + SDL_GetError();
  return rgba;
}

}  // namespace

HttpClient::HttpClient(HttpOptions options) : options_(options) {
  EnsureCurl();
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  for (auto& t : transfers_) {
    t->request->Finish(HttpOutcome::Cancelled, "the HTTP client closed");
    curl_multi_remove_handle(Multi(multi_), t->easy);
    curl_easy_cleanup(t->easy);
  }
  transfers_.clear();
  if (multi_) curl_multi_cleanup(Multi(multi_));
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string_view url) {
  return Start(HttpRequest::Kind::Text, url);
}

std::shared_ptr<HttpRequest> HttpClient::GetImage(std::string_view url) {
  return Start(HttpRequest::Kind::Image, url);
}

std::shared_ptr<HttpRequest> HttpClient::Start(HttpRequest::Kind kind, std::string_view url) {
  auto request = std::make_shared<HttpRequest>(kind, std::string(url));
  std::string scheme = UrlScheme(url);
  if (scheme != "http" && scheme != "https") {
    request->Finish(HttpOutcome::NetworkError, "only http and https links are fetched");
    return request;
  }
  if (url.size() > kMaxUrlLength) {
    request->Finish(HttpOutcome::NetworkError, "the link is too long");
    return request;
  }
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) {
      request->Finish(HttpOutcome::NetworkError, "the link contains spaces or control characters");
      return request;
    }
  }
  CURL* easy = multi_ ? curl_easy_init() : nullptr;
  if (!easy) {
    request->Finish(HttpOutcome::NetworkError, "cannot start an HTTP transfer");
    return request;
  }

  auto transfer = std::make_unique<Transfer>();
  transfer->easy = easy;
  transfer->request = request;
  transfer->cap = kind == HttpRequest::Kind::Image ? options_.maxImageBytes : options_.maxTextBytes;
  Transfer* t = transfer.get();

  curl_easy_setopt(easy, CURLOPT_URL, request->Url().c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, t);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options_.maxRedirects);
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS,
                   static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str());
  // Decoded sizes pass through OnBody, so the cap also holds for compressed bodies.
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, STOKER_PRODUCT_NAME "/" STOKER_VERSION);

  if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    request->Finish(HttpOutcome::NetworkError, "cannot queue the HTTP transfer");
    return request;
  }
  transfers_.push_back(std::move(transfer));
  return request;
}

void HttpClient::Remove(Transfer& transfer) {
  curl_multi_remove_handle(Multi(multi_), transfer.easy);
  curl_easy_cleanup(transfer.easy);
  transfer.easy = nullptr;
}

void HttpClient::Complete(Transfer& t, int curlResult) {
  HttpRequest& r = *t.request;
  long code = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
  r.responseCode_ = code;
  auto result = static_cast<CURLcode>(curlResult);

  if (result != CURLE_OK) {
    if (t.overflowed || result == CURLE_FILESIZE_EXCEEDED) {
      r.body_.clear();
      r.Finish(HttpOutcome::TooLarge,
               "the response is larger than " + std::to_string(t.cap) + " bytes");
      return;
    }
    std::string why = t.errorText[0] ? t.errorText : curl_easy_strerror(result);
    r.Finish(HttpOutcome::NetworkError, why);
    return;
  }
  if (code >= 400) {
    r.Finish(HttpOutcome::HttpError, "HTTP status " + std::to_string(code));
    return;
  }
  if (r.kind_ == HttpRequest::Kind::Image) {
    std::string error;
    if (code < 200 || code > 299) {
      r.Finish(HttpOutcome::BadImage, "no image in a response with status " + std::to_string(code));
      return;
    }
    r.surface_ = DecodeImage(r.body_, options_, error);
    std::string().swap(r.body_);
    if (!r.surface_) {
      r.Finish(HttpOutcome::BadImage, error);
      return;
    }
  }
  r.Finish(HttpOutcome::Success);
}

void HttpClient::Poll() {
  if (transfers_.empty()) return;
  // Drop transfers nobody waits for any more.
  for (auto& t : transfers_) {
    if (t->request->cancelRequested_ || t->request.use_count() == 1) {
      t->request->Finish(HttpOutcome::Cancelled, "the request was cancelled");
      Remove(*t);
    }
  }
  std::erase_if(transfers_, [](const auto& t) { return t->easy == nullptr; });
  if (transfers_.empty()) return;

  int running = 0;
  curl_multi_perform(Multi(multi_), &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
    if (!t) continue;
    CURLcode result = msg->data.result;  // msg is only valid until the handle is removed
    Complete(*t, result);
    Remove(*t);
  }
  std::erase_if(transfers_, [](const auto& t) { return t->easy == nullptr; });
}

}  // namespace engine
