/*
 * Runs HTTP transfers on one network thread and decodes pictures on another. Submit() queues a job
 * under mutex_; NetworkLoop() picks it up, Begin() sets up a curl handle for it, and Completed()
 * delivers it, follows a redirect or passes it to DecodeLoop(). Results go through Deliver(),
 * which puts the job in its client's inbox. mutex_ guards the two queues, stop_ and unusable_; the
 * transfers and their easy handles belong to the network thread alone. While that thread runs,
 * others touch the multi handle just to wake it.
 */
#include "engine/net/http_transport.h"

#include <algorithm>
#include <chrono>

#include "engine/net/curl_library.h"
#include "engine/net/url.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

CURLM* Multi(void* m) {
  return static_cast<CURLM*>(m);
}

// How long the network thread sleeps with nothing to do; curl wakes it sooner for its own
// time-outs, and Submit() and Wake() at once.
constexpr int kIdleWaitMs = 1000;

}  // namespace

// Curl keeps raw pointers to this object and its error buffer, so it lives in a unique_ptr and
// must outlast its easy handle. A null `easy` marks it as finished, to be erased at the end of the
// loop's pass.
struct HttpTransport::Transfer {
  std::shared_ptr<HttpJob> job;
  CURL* easy = nullptr;
  std::string url;  // this hop's
  int redirects = 0;
  bool overflowed = false;
  Clock::time_point deadline;
  char errorText[CURL_ERROR_SIZE] = {};
};

std::shared_ptr<HttpTransport> HttpTransport::Acquire() {
  static std::mutex guard;
  static std::weak_ptr<HttpTransport> current;
  std::lock_guard lock(guard);
  // The weak pointer lets the transport stop with its last holder; the next Acquire() then builds
  // a new one.
  if (auto running = current.lock()) return running;
  std::shared_ptr<HttpTransport> made(new HttpTransport());
  current = made;
  return made;
}

HttpTransport::HttpTransport() {
  decoder_ = std::thread([this] { DecodeLoop(); });
}

bool HttpTransport::Open() {
  std::string why;
  curl_ = Curl(&why);
  CURLM* multi = curl_ ? curl_->multi_init() : nullptr;
  if (!multi) {
    std::vector<std::shared_ptr<HttpJob>> waiting;
    if (why.empty()) why = "cannot start an HTTP transfer";
    {
      std::lock_guard lock(mutex_);
      // Setting the reason and taking the queue under one lock leaves no gap: a job is either in
      // `waiting` or meets unusable_ in Submit().
      unusable_ = why;
      waiting.swap(incoming_);
    }
    for (auto& job : waiting) Refuse(job, why);
    return false;
  }
  if (CURLSH* share = curl_->share_init()) {
    // Every transfer runs on the network thread, so the share needs no lock callbacks.
    curl_->share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    share_ = share;
  }
  multi_.store(multi);
  return true;
}

HttpTransport::~HttpTransport() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the decoder can't check its condition, miss the change and then sleep
    // through the notify.
    stop_ = true;
  }
  decodeWanted_.notify_all();
  Wake();
  // The network thread must be gone before the share and the multi handle are freed; NetworkLoop()
  // releases its easy handles on the way out.
  if (network_.joinable()) network_.join();
  if (decoder_.joinable()) decoder_.join();
  if (share_) curl_->share_cleanup(static_cast<CURLSH*>(share_));
  if (void* m = multi_.load()) curl_->multi_cleanup(Multi(m));
}

void HttpTransport::Refuse(const std::shared_ptr<HttpJob>& job, const std::string& why) {
  job->outcome = HttpOutcome::NetworkError;
  job->error = why;
  Deliver(job);
}

void HttpTransport::Submit(std::shared_ptr<HttpJob> job) {
  std::string why;
  {
    std::lock_guard lock(mutex_);
    why = unusable_;
    // Before libcurl is open the network thread finds the job waiting when it starts.
    if (why.empty()) incoming_.push_back(std::move(job));
    // The first request starts the network thread, which opens libcurl: a run that never
    // goes online never loads it.
    if (why.empty() && !network_.joinable())
      network_ = std::thread([this] {
        if (Open()) NetworkLoop();
      });
  }
  // `job` is moved from only when `why` is empty, so the refusal still has it.
  if (!why.empty()) return Refuse(job, why);
  Wake();
}

void HttpTransport::Wake() {
  // Null until Open() succeeds; no wake-up is needed then, since the loop takes the queue before
  // its first wait.
  if (void* m = multi_.load()) Curl()->multi_wakeup(Multi(m));
}

void HttpTransport::Deliver(const std::shared_ptr<HttpJob>& job) {
  // Under the inbox's lock: a client that closed has cancelled its jobs before it emptied its
  // inbox, so a job arriving after that is dropped rather than left holding the inbox.
  std::lock_guard lock(job->inbox->mutex);
  if (job->cancelled) return;
  job->inbox->done.push_back(job);
}

std::size_t HttpTransport::OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = size * count;
  std::string& body = t->job->body;
  // Compares with the room left, so no sum can overflow: with a cap of 100 and 90 bytes stored, 10
  // more fit and 11 abort.
  if (n > t->job->cap - std::min(t->job->cap, body.size())) {
    t->overflowed = true;
    return 0;  // makes curl abort the transfer
  }
  body.append(data, n);
  return n;
}

void HttpTransport::Begin(std::shared_ptr<HttpJob> job) {
  if (job->cancelled) return;
  CURL* easy = curl_->easy_init();
  if (!easy) {
    job->outcome = HttpOutcome::NetworkError;
    job->error = "cannot start an HTTP transfer";
    Deliver(job);
    return;
  }
  auto transfer = std::make_unique<Transfer>();
  Transfer* t = transfer.get();
  t->job = std::move(job);
  t->easy = easy;
  t->url = t->job->url;
  const HttpOptions& o = t->job->options;
  t->deadline = Clock::now() + std::chrono::milliseconds(o.totalTimeoutMs);

  curl_->easy_setopt(easy, CURLOPT_URL, t->url.c_str());
  curl_->easy_setopt(easy, CURLOPT_PRIVATE, t);
  curl_->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_->easy_setopt(easy, CURLOPT_WRITEDATA, t);
  curl_->easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
  curl_->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_->easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);
  curl_->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
  curl_->easy_setopt(easy, CURLOPT_TIMEOUT_MS, o.totalTimeoutMs);
  // Stops early when the server announces a larger size; OnBody() covers bodies whose size isn't
  // known beforehand.
  curl_->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->job->cap));
  // Redirects are followed here, hop by hop, so that each one can be checked.
  curl_->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
#else
  curl_->easy_setopt(easy, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!o.caFile.empty()) curl_->easy_setopt(easy, CURLOPT_CAINFO, o.caFile.c_str());
#if LIBCURL_VERSION_NUM >= 0x075700
  // The CA bundle is read once and kept in the multi handle for every later handshake.
  // curl caches only a store read from one file, so the certificate folder that some
  // builds add by default is left out: the system's bundle file holds the same roots.
  curl_->easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 24L * 60 * 60);
  curl_->easy_setopt(easy, CURLOPT_CAPATH, nullptr);
#endif
  if (share_) curl_->easy_setopt(easy, CURLOPT_SHARE, static_cast<CURLSH*>(share_));
  // Decoded sizes pass through OnBody, so the cap also holds for compressed bodies.
  curl_->easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  if (!o.userAgent.empty()) curl_->easy_setopt(easy, CURLOPT_USERAGENT, o.userAgent.c_str());

  if (curl_->multi_add_handle(Multi(multi_.load()), easy) != CURLM_OK) {
    // Frees the handle while the transfer it points to still exists; that goes at the return.
    curl_->easy_cleanup(easy);
    t->job->outcome = HttpOutcome::NetworkError;
    t->job->error = "cannot queue the HTTP transfer";
    Deliver(t->job);
    return;
  }
  transfers_.push_back(std::move(transfer));
}

// Can be called twice: the second call finds `easy` null. The handle leaves the multi handle
// before it is cleaned up, as libcurl requires.
void HttpTransport::Release(Transfer& t) {
  if (!t.easy) return;
  curl_->multi_remove_handle(Multi(multi_.load()), t.easy);
  curl_->easy_cleanup(t.easy);
  t.easy = nullptr;
}

// Checks the next hop and prepares the same easy handle for it, which must be out of the multi
// handle by now. On refusal `why` is set and the transfer is left unchanged.
bool HttpTransport::Follow(Transfer& t, std::string& why) {
  char* location = nullptr;
  curl_->easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
  std::string next = location ? location : "";
  std::string scheme = UrlScheme(next);
  if (scheme != "http" && scheme != "https") {
    why = scheme.empty() ? "refused to follow a redirect without a web address"
                         : "refused to follow a redirect to a " + scheme + ": link";
    return false;
  }
  if (scheme == "http" && UrlScheme(t.url) == "https") {
    why = "refused to follow a redirect from https down to http";
    return false;
  }
  // With a limit of 5, the counter is 0 to 4 for the redirects that are followed and 5 at the
  // sixth, which is refused.
  if (t.redirects >= t.job->options.maxRedirects) {
    why = "more than " + std::to_string(t.job->options.maxRedirects) + " redirects";
    return false;
  }
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline - Clock::now()).count();
  // Zero must not reach CURLOPT_TIMEOUT_MS, where it means no time-out.
  if (left <= 0) {
    why = "timed out while following redirects";
    return false;
  }
  ++t.redirects;
  t.url = std::move(next);
  t.job->body.clear();
  t.overflowed = false;
  t.errorText[0] = '\0';
  curl_->easy_setopt(t.easy, CURLOPT_URL, t.url.c_str());
  // curl counts the time-out per transfer, so it gets what is left: 12 of 30 seconds used leaves
  // 18000 ms.
  curl_->easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
  return true;
}

// Ends in one of three ways: the job is delivered, the transfer goes into `follow` for another
// hop, or the job goes to the decoder, which delivers it later.
void HttpTransport::Completed(Transfer& t, int curlResult, std::vector<Transfer*>& follow) {
  HttpJob& job = *t.job;
  long code = 0;
  curl_->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
  job.responseCode = code;
  auto result = static_cast<CURLcode>(curlResult);
  auto finish = [&](HttpOutcome outcome, std::string error = {}) {
    job.outcome = outcome;
    job.error = std::move(error);
    Release(t);
    Deliver(t.job);
  };

  if (result != CURLE_OK) {
    // An abort from OnBody() comes back as curl's write error, so the flag tells it apart from
    // other failures.
    if (t.overflowed || result == CURLE_FILESIZE_EXCEEDED) {
      std::string().swap(job.body);
      return finish(HttpOutcome::TooLarge,
                    "the response is larger than " + std::to_string(job.cap) + " bytes");
    }
    return finish(HttpOutcome::NetworkError,
                  t.errorText[0] ? t.errorText : curl_->easy_strerror(result));
  }
  if (code >= 300 && code < 400) {
    char* location = nullptr;
    curl_->easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    if (!location || !*location)
      return finish(HttpOutcome::HttpError,
                    "HTTP status " + std::to_string(code) + " without a Location to follow");
    std::string why;
    // A finished handle has to leave the multi handle and be added again to run another transfer.
    curl_->multi_remove_handle(Multi(multi_.load()), t.easy);
    if (!Follow(t, why)) return finish(HttpOutcome::NetworkError, why);
    follow.push_back(&t);
    return;
  }
  if (code >= 400) return finish(HttpOutcome::HttpError, "HTTP status " + std::to_string(code));
  if (code < 200) return finish(HttpOutcome::NetworkError, "no final HTTP status");

  const bool decode = job.kind == HttpRequest::Kind::Image ||
                      (job.kind == HttpRequest::Kind::Page && LooksLikePngOrJpeg(job.body));
  if (!decode) return finish(HttpOutcome::Success);
  Release(t);
  {
    std::lock_guard lock(mutex_);
    toDecode_.push_back(t.job);
  }
  decodeWanted_.notify_one();
}

void HttpTransport::NetworkLoop() {
  std::vector<std::shared_ptr<HttpJob>> incoming;
  std::vector<Transfer*> follow;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
      incoming.swap(incoming_);
    }
    for (auto& job : incoming) Begin(std::move(job));
    incoming.clear();
    // Released without a delivery: the client has already ended the request. The entry is erased
    // further down.
    for (auto& t : transfers_)
      if (t->job->cancelled) Release(*t);

    int running = 0;
    curl_->multi_perform(Multi(multi_.load()), &running);
    int left = 0;
    while (CURLMsg* msg = curl_->multi_info_read(Multi(multi_.load()), &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      if (!t) continue;
      CURLcode result = msg->data.result;  // msg is only valid until the handle is removed
      Completed(*t, result, follow);
    }
    // Added back only once the done messages are read.
    for (Transfer* t : follow)
      if (curl_->multi_add_handle(Multi(multi_.load()), t->easy) != CURLM_OK) {
        t->job->outcome = HttpOutcome::NetworkError;
        t->job->error = "cannot queue the HTTP transfer";
        curl_->easy_cleanup(t->easy);
        t->easy = nullptr;
        Deliver(t->job);
      }
    follow.clear();
    // Erased this late because `follow` and the done messages lead to the transfers by raw
    // pointer.
    std::erase_if(transfers_, [](const auto& t) { return t->easy == nullptr; });
    // A wake-up sent while the loop was busy isn't lost: it makes this wait return at once.
    curl_->multi_poll(Multi(multi_.load()), nullptr, 0, kIdleWaitMs, nullptr);
  }
  for (auto& t : transfers_) Release(*t);
  transfers_.clear();
}

void HttpTransport::DecodeLoop() {
  for (;;) {
    // Declared inside the loop, so this thread doesn't keep a job alive while it waits for the
    // next one.
    std::shared_ptr<HttpJob> job;
    {
      std::unique_lock lock(mutex_);
      decodeWanted_.wait(lock, [this] { return stop_ || !toDecode_.empty(); });
      if (stop_) break;
      job = std::move(toDecode_.front());
      toDecode_.pop_front();
    }
    if (job->cancelled) continue;
    std::string error;
    const HttpOptions& o = job->options;
    // A page that fails to decode keeps its body, which becomes its text; a failed picture request
    // loses it.
    if (DecodeImage(job->body, o.maxImageWidth, o.maxImageHeight, job->image, error)) {
      std::string().swap(job->body);
      job->outcome = HttpOutcome::Success;
    } else if (job->kind == HttpRequest::Kind::Image) {
      std::string().swap(job->body);
      job->outcome = HttpOutcome::BadImage;
      job->error = std::move(error);
    } else {
      job->outcome = HttpOutcome::Success;  // a page that only looked like a picture: text
    }
    Deliver(job);
  }
  EndImageDecodingOnThisThread();
}

}  // namespace engine
