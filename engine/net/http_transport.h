#pragma once
// The threads behind every HttpClient in the process: a network thread that runs all
// transfers on one libcurl multi handle (started, and libcurl opened, by the first request),
// and a decoder thread for pictures. Clients hand
// jobs over and get them back through their inboxes; nothing here touches an HttpRequest.
// Internal to engine/net.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/http_client.h"

namespace engine {

struct CurlLibrary;

// A client's finished jobs, waiting for its next Poll().
struct HttpInbox {
  std::mutex mutex;
  std::vector<std::shared_ptr<HttpJob>> done;
};

// One request on its way. The client fills the first part and reads the rest only once the
// job is back in its inbox; the transport never looks at `cancelled` jobs again.
struct HttpJob {
  HttpRequest::Kind kind = HttpRequest::Kind::Text;
  std::string url;
  HttpOptions options;  // the User-Agent already resolved
  std::size_t cap = 0;
  std::shared_ptr<HttpInbox> inbox;
  std::atomic<bool> cancelled{false};

  HttpOutcome outcome = HttpOutcome::Pending;
  long responseCode = 0;
  std::string body, error;
  RgbaImage image;
};

class HttpTransport {
 public:
  // The process's transport, started by the first client that asks for it. Main thread.
  static std::shared_ptr<HttpTransport> Acquire();
  // Stops both threads; waits for the transfer step or picture decode in progress.
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  // The job comes back through its inbox, unless it is cancelled first.
  void Submit(std::shared_ptr<HttpJob> job);
  // Makes the network thread drop cancelled jobs now rather than at its next wake-up.
  void Wake();

 private:
  struct Transfer;
  HttpTransport();
  void NetworkLoop();
  void DecodeLoop();
  void Begin(std::shared_ptr<HttpJob> job);
  // The transfer's response is in: finish it, decode it or follow its redirect.
  void Completed(Transfer& t, int curlResult, std::vector<Transfer*>& follow);
  bool Follow(Transfer& t, std::string& why);
  void Release(Transfer& t);
  static void Deliver(const std::shared_ptr<HttpJob>& job);
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user);

  // Opens libcurl and the multi handle (network thread); false, with every waiting job
  // refused, when the network can't be used.
  bool Open();
  // Answers a job that can't be sent.
  static void Refuse(const std::shared_ptr<HttpJob>& job, const std::string& why);

  const CurlLibrary* curl_ = nullptr;  // set by the network thread before multi_
  std::atomic<void*> multi_{nullptr};  // CURLM*, once open
  void* share_ = nullptr;              // CURLSH*: TLS sessions across transfers
  std::string unusable_;               // why no transfer can start (under mutex_)

  std::mutex mutex_;
  std::condition_variable decodeWanted_;
  bool stop_ = false;
  std::vector<std::shared_ptr<HttpJob>> incoming_;
  std::deque<std::shared_ptr<HttpJob>> toDecode_;

  std::vector<std::unique_ptr<Transfer>> transfers_;  // network thread only
  std::thread network_, decoder_;
};

}  // namespace engine
