/*
 * Checks links, turns them into jobs for the shared transport and moves the results of finished
 * jobs into the requests callers hold. Start() pairs a request with a job in pending_; the other
 * threads work on the job alone, and Poll() matches it to its request by pointer. The inbox is
 * where finished jobs cross threads, under its own mutex. Poll() has to keep running, or requests
 * stay pending.
 */
#include "engine/net/http_client.h"

#include <algorithm>

#include "engine/net/http_transport.h"
#include "engine/net/url.h"

namespace engine {
namespace {

constexpr std::size_t kMaxUrlLength = 8192;

std::string& DefaultAgent() {
  static std::string agent;
  return agent;
}

}  // namespace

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

void HttpClient::SetDefaultUserAgent(std::string userAgent) {
  DefaultAgent() = std::move(userAgent);
}

const std::string& HttpClient::DefaultUserAgent() {
  return DefaultAgent();
}

HttpClient::HttpClient(HttpOptions options)
    : options_(std::move(options)),
      transport_(HttpTransport::Acquire()),
      inbox_(std::make_shared<HttpInbox>()) {}

HttpClient::~HttpClient() {
  // The flags are set before the inbox is emptied: Deliver() checks them under the inbox's lock,
  // so a job is either cleared below or dropped there.
  for (auto& p : pending_) {
    p.job->cancelled = true;
    p.request->Finish(HttpOutcome::Cancelled, "the HTTP client closed");
  }
  {
    // A finished job holds the inbox and the inbox holds the job: empty it, or both outlive
    // the client.
    std::lock_guard lock(inbox_->mutex);
    inbox_->done.clear();
  }
  if (!pending_.empty()) transport_->Wake();
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string_view url) {
  return Start(HttpRequest::Kind::Text, url);
}

std::shared_ptr<HttpRequest> HttpClient::GetImage(std::string_view url) {
  return Start(HttpRequest::Kind::Image, url);
}

std::shared_ptr<HttpRequest> HttpClient::GetPage(std::string_view url) {
  return Start(HttpRequest::Kind::Page, url);
}

// A refused link ends the request right here: it doesn't enter pending_, and the caller can read
// the error without a Poll().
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
  // Unsigned, so that bytes of UTF-8 text pass: 0xC3 is 195 here, but would be -61 as a signed
  // char and be refused by the <= 0x20 test.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) {
      request->Finish(HttpOutcome::NetworkError, "the link contains spaces or control characters");
      return request;
    }
  }
  auto job = std::make_shared<HttpJob>();
  job->kind = kind;
  job->url = request->Url();
  // A copy, so a later SetOptions() leaves this job as it is.
  job->options = options_;
  if (job->options.userAgent.empty()) job->options.userAgent = DefaultAgent();
  job->cap = kind == HttpRequest::Kind::Image ? options_.maxImageBytes : options_.maxTextBytes;
  job->inbox = inbox_;
  pending_.push_back({request, job});
  transport_->Submit(std::move(job));
  return request;
}

void HttpClient::Poll() {
  // Drop requests nobody waits for any more.
  bool dropped = false;
  for (auto& p : pending_) {
    // A count of 1 means pending_ holds the last reference: the caller let go.
    if (p.request->cancelRequested_ || p.request.use_count() == 1) {
      p.job->cancelled = true;
      p.request->Finish(HttpOutcome::Cancelled, "the request was cancelled");
      p.request.reset();
      dropped = true;
    }
  }
  if (dropped) {
    std::erase_if(pending_, [](const Pending& p) { return !p.request; });
    transport_->Wake();
  }

  {
    std::lock_guard lock(inbox_->mutex);
    // arrived_ is empty here, so the swap takes everything in one step and the lock is held
    // briefly.
    arrived_.swap(inbox_->done);
  }
  for (auto& job : arrived_) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const Pending& p) { return p.job == job; });
    if (it == pending_.end()) continue;  // cancelled on the way back
    HttpRequest& r = *it->request;
    r.responseCode_ = job->responseCode;
    r.body_ = std::move(job->body);
    r.image_ = std::move(job->image);
    r.Finish(job->outcome, std::move(job->error));
    pending_.erase(it);
  }
  arrived_.clear();
}

}  // namespace engine
