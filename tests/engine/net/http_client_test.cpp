#include "engine/net/http_client.h"

#include <SDL.h>
#include <SDL_image.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace engine {
namespace {

using namespace std::chrono_literals;

// A tiny HTTP/1.0 server on 127.0.0.1 with one thread per connection. Routes answer with a
// whole raw response; "held" routes wait for the test to open the gate (or for shutdown),
// each wait bounded so a broken test cannot hang the suite.
class LocalServer {
 public:
  using Route = std::function<std::string()>;

  LocalServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0) {
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
      return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }

  ~LocalServer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    if (acceptor_.joinable()) acceptor_.join();
    for (auto& t : workers_) t.join();
    ::close(listener_);
  }

  void Add(const std::string& path, Route route) { routes_[path] = std::move(route); }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Blocks a route's answer until OpenGate(); gives up after a bound.
  void WaitForGate() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 10s, [this] { return gateOpen_ || stop_; });
  }
  void WaitForShutdown() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 10s, [this] { return stop_; });
  }
  void OpenGate() {
    {
      std::lock_guard lock(mutex_);
      gateOpen_ = true;
    }
    changed_.notify_all();
  }
  int RequestsSeen() const { return requests_.load(); }

 private:
  void AcceptLoop() {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stop_) return;
      }
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      workers_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  void Serve(int fd) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) break;
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    ++requests_;
    std::istringstream line(request);
    std::string method, path;
    line >> method >> path;
    auto it = routes_.find(path);
    std::string response =
        it != routes_.end() ? it->second() : Response(404, "no route", "text/plain");
    std::size_t sent = 0;
    while (sent < response.size()) {
      ssize_t n = ::send(fd, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;  // the client hung up, e.g. past its size cap
      sent += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }

 public:
  static std::string Response(int status, const std::string& body,
                              const std::string& type = "text/plain",
                              const std::string& extraHeaders = "", bool withLength = true) {
    std::string r = "HTTP/1.0 " + std::to_string(status) + " X\r\nContent-Type: " + type +
                    "\r\nConnection: close\r\n" + extraHeaders;
    if (withLength) r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return r + "\r\n" + body;
  }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::vector<std::thread> workers_;
  std::map<std::string, Route> routes_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool gateOpen_ = false;
  bool stop_ = false;
  std::atomic<int> requests_{0};
};

std::string EncodeImage(bool jpeg, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 30, 40, 255));
  SDL_Rect corner{0, 0, 1, 1};
  SDL_FillRect(s, &corner, SDL_MapRGBA(s->format, 10, 220, 30, 255));
  auto path = std::filesystem::temp_directory_path() /
              ("stoker-http-" + std::to_string(::getpid()) + (jpeg ? ".jpg" : ".png"));
  int rc = jpeg ? IMG_SaveJPG(s, path.c_str(), 95) : IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  EXPECT_EQ(rc, 0) << IMG_GetError();
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("NO_PROXY", "*", 1); }

  void SetUp() override {
    using S = LocalServer;
    server_.Add("/ok", [] { return S::Response(200, "hello, stoker"); });
    server_.Add("/missing", [] { return S::Response(404, "not here"); });
    server_.Add("/error", [] { return S::Response(500, "broken"); });
    server_.Add("/gated", [this] {
      server_.WaitForGate();
      return S::Response(200, "after the gate");
    });
    server_.Add("/stall", [this] {
      server_.WaitForShutdown();
      return S::Response(200, "too late");
    });
    server_.Add("/at-cap", [] { return S::Response(200, std::string(kCap, 'c')); });
    server_.Add("/big-declared", [] { return S::Response(200, std::string(4 * kCap, 'b')); });
    // No length: the cap must hold while the body streams in.
    server_.Add("/big-streamed", [] {
      return S::Response(200, std::string(4 * kCap, 's'), "text/plain", "", false);
    });
    server_.Add("/to-ok", [] { return S::Response(302, "", "text/plain", "Location: /ok\r\n"); });
    server_.Add("/to-ftp", [] {
      return S::Response(302, "", "text/plain", "Location: ftp://127.0.0.1/x\r\n");
    });
    server_.Add("/to-file", [] {
      return S::Response(302, "", "text/plain", "Location: file:///etc/passwd\r\n");
    });
    png_ = EncodeImage(false, 8, 4);
    jpeg_ = EncodeImage(true, 16, 8);
    server_.Add("/icon.png", [this] { return S::Response(200, png_, "image/png"); });
    server_.Add("/icon.jpg", [this] { return S::Response(200, jpeg_, "image/jpeg"); });
    server_.Add("/truncated.png",
                [this] { return S::Response(200, png_.substr(0, png_.size() / 2), "image/png"); });
    server_.Add("/noise.png", [] {
      std::mt19937 rng(5);
      std::string noise(3000, '\0');
      for (auto& c : noise) c = static_cast<char>(rng());
      return S::Response(200, noise, "image/png");
    });
    // A valid header claiming 20000 x 20000 pixels in front of a few bytes of nothing.
    server_.Add("/bomb.png", [this] {
      std::string header = png_.substr(0, 33);
      const unsigned char size[8] = {0, 0, 0x4e, 0x20, 0, 0, 0x4e, 0x20};
      header.replace(16, 8, reinterpret_cast<const char*>(size), 8);
      return S::Response(200, header + std::string(500, '\0'), "image/png");
    });

    HttpOptions options;
    options.maxTextBytes = kCap;
    options.maxImageBytes = kCap;
    client_ = std::make_unique<HttpClient>(options);
  }

  // Polls the way a frame loop does, a few milliseconds apart, within a generous bound.
  bool PollUntilDone(const HttpRequest& request, int maxPolls = 2000) {
    for (int i = 0; i < maxPolls && !request.IsDone(); ++i) {
      client_->Poll();
      if (!request.IsDone()) std::this_thread::sleep_for(5ms);
    }
    return request.IsDone();
  }

  std::shared_ptr<HttpRequest> Fetch(const std::string& path, bool image = false) {
    auto r = image ? client_->GetImage(server_.Url(path)) : client_->Get(server_.Url(path));
    EXPECT_TRUE(PollUntilDone(*r)) << path;
    return r;
  }

  static constexpr std::size_t kCap = 64 * 1024;
  LocalServer server_;
  std::string png_, jpeg_;
  std::unique_ptr<HttpClient> client_;
};

TEST_F(HttpClientTest, TextResponse) {
  auto r = Fetch("/ok");
  EXPECT_EQ(r->Outcome(), HttpOutcome::Success);
  EXPECT_TRUE(r->Succeeded());
  EXPECT_FALSE(r->IsNetworkError());
  EXPECT_FALSE(r->IsHttpError());
  EXPECT_EQ(r->ResponseCode(), 200);
  EXPECT_EQ(r->Text(), "hello, stoker");
  EXPECT_EQ(r->Error(), "");
  EXPECT_EQ(client_->PendingCount(), 0u);
}

TEST_F(HttpClientTest, ErrorStatusesAreHttpErrorsWithTheirBody) {
  const std::pair<const char*, long> cases[] = {
      {"/missing", 404}, {"/error", 500}, {"/nowhere", 404}};
  for (auto [path, code] : cases) {
    auto r = Fetch(path);
    EXPECT_EQ(r->Outcome(), HttpOutcome::HttpError) << path;
    EXPECT_TRUE(r->IsHttpError());
    EXPECT_FALSE(r->IsNetworkError());
    EXPECT_EQ(r->ResponseCode(), code);
    EXPECT_FALSE(r->Error().empty());
  }
  EXPECT_EQ(Fetch("/missing")->Text(), "not here");
}

// The server holds its answer until the test opens the gate, and only this thread can open
// it. A Poll() that waited for the network would never return to let it do so.
TEST_F(HttpClientTest, PollReturnsWhileTheServerIsStillThinking) {
  auto r = client_->Get(server_.Url("/gated"));
  EXPECT_FALSE(r->IsDone()) << "Get only queues";
  for (int i = 0; i < 2000 && server_.RequestsSeen() == 0; ++i) {
    client_->Poll();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(server_.RequestsSeen(), 1);
  for (int i = 0; i < 50; ++i) {
    client_->Poll();
    EXPECT_FALSE(r->IsDone());
  }
  EXPECT_EQ(client_->PendingCount(), 1u);
  server_.OpenGate();
  ASSERT_TRUE(PollUntilDone(*r));
  EXPECT_EQ(r->Text(), "after the gate");
}

TEST_F(HttpClientTest, SlowResponsePastTheTimeOutIsANetworkError) {
  HttpOptions options = client_->Options();
  options.totalTimeoutMs = 200;
  client_->SetOptions(options);
  auto r = Fetch("/stall");
  EXPECT_EQ(r->Outcome(), HttpOutcome::NetworkError);
  EXPECT_TRUE(r->IsNetworkError());
  EXPECT_FALSE(r->IsHttpError());
  EXPECT_EQ(r->ResponseCode(), 0);
  EXPECT_NE(r->Error().find("timed out"), std::string::npos) << r->Error();
}

TEST_F(HttpClientTest, RefusedConnectionIsANetworkError) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(s);  // nothing listens there now
  auto r = client_->Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
  ASSERT_TRUE(PollUntilDone(*r));
  EXPECT_EQ(r->Outcome(), HttpOutcome::NetworkError);
  EXPECT_FALSE(r->Error().empty());
}

TEST_F(HttpClientTest, BodyCapIsEnforcedWithOrWithoutADeclaredLength) {
  EXPECT_EQ(Fetch("/at-cap")->Text().size(), kCap);
  for (const char* path : {"/big-declared", "/big-streamed"}) {
    auto r = Fetch(path);
    EXPECT_EQ(r->Outcome(), HttpOutcome::TooLarge) << path;
    EXPECT_TRUE(r->IsNetworkError());
    EXPECT_TRUE(r->Text().empty());
    EXPECT_NE(r->Error().find("larger than"), std::string::npos) << r->Error();
  }
}

TEST_F(HttpClientTest, RedirectsOnlyToWebLinks) {
  auto ok = Fetch("/to-ok");
  EXPECT_TRUE(ok->Succeeded());
  EXPECT_EQ(ok->Text(), "hello, stoker");
  for (const char* path : {"/to-ftp", "/to-file"}) {
    auto r = Fetch(path);
    EXPECT_EQ(r->Outcome(), HttpOutcome::NetworkError) << path;
  }
}

TEST_F(HttpClientTest, NonWebLinksFailAtOnce) {
  const char* bad[] = {"",
                       "ftp://127.0.0.1/x",
                       "file:///etc/passwd",
                       "javascript:alert(1)",
                       "127.0.0.1/ok",
                       "http://127.0.0.1/a b",
                       "http://127.0.0.1/\n"};
  for (const char* url : bad) {
    auto r = client_->Get(url);
    EXPECT_TRUE(r->IsDone()) << url;
    EXPECT_EQ(r->Outcome(), HttpOutcome::NetworkError) << url;
    EXPECT_FALSE(r->Error().empty());
  }
  EXPECT_EQ(client_->PendingCount(), 0u);
}

TEST_F(HttpClientTest, ImagesDecodeToRgba32) {
  const std::tuple<const char*, int, int> cases[] = {{"/icon.png", 8, 4}, {"/icon.jpg", 16, 8}};
  for (auto [path, w, h] : cases) {
    auto r = Fetch(path, true);
    ASSERT_TRUE(r->Succeeded()) << path << ": " << r->Error();
    SDL_Surface* s = r->Surface();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, w);
    EXPECT_EQ(s->h, h);
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_RGBA32);
    EXPECT_TRUE(r->Text().empty());
  }
  auto r = Fetch("/icon.png", true);
  auto* px = static_cast<const std::uint8_t*>(r->Surface()->pixels);
  EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{10, 220, 30, 255}));
  EXPECT_EQ((std::vector<int>{px[4], px[5], px[6], px[7]}), (std::vector<int>{200, 30, 40, 255}));
  SurfacePtr taken = r->TakeSurface();
  EXPECT_NE(taken, nullptr);
  EXPECT_EQ(r->Surface(), nullptr);
}

TEST_F(HttpClientTest, UnusableImagesFailWithoutASurface) {
  const std::pair<const char*, HttpOutcome> cases[] = {
      {"/noise.png", HttpOutcome::BadImage}, {"/truncated.png", HttpOutcome::BadImage},
      {"/bomb.png", HttpOutcome::BadImage},  {"/ok", HttpOutcome::BadImage},
      {"/missing", HttpOutcome::HttpError},  {"/big-streamed", HttpOutcome::TooLarge},
  };
  for (auto [path, outcome] : cases) {
    auto r = Fetch(path, true);
    EXPECT_EQ(r->Outcome(), outcome) << path << ": " << r->Error();
    EXPECT_TRUE(r->IsNetworkError() || r->IsHttpError()) << path;
    EXPECT_EQ(r->Surface(), nullptr) << path;
    EXPECT_FALSE(r->Error().empty()) << path;
  }
  EXPECT_NE(Fetch("/bomb.png", true)->Error().find("20000x20000"), std::string::npos);
}

TEST_F(HttpClientTest, ImageSizeLimitIsSettable) {
  HttpOptions options = client_->Options();
  options.maxImageWidth = 4;
  client_->SetOptions(options);
  auto r = Fetch("/icon.png", true);
  EXPECT_EQ(r->Outcome(), HttpOutcome::BadImage);
  EXPECT_NE(r->Error().find("above the limit"), std::string::npos) << r->Error();
}

TEST_F(HttpClientTest, CancelledAndAbandonedTransfersStop) {
  auto cancelled = client_->Get(server_.Url("/stall"));
  client_->Get(server_.Url("/stall"));  // nobody keeps this one
  EXPECT_EQ(client_->PendingCount(), 2u);
  cancelled->Cancel();
  client_->Poll();
  EXPECT_EQ(cancelled->Outcome(), HttpOutcome::Cancelled);
  EXPECT_TRUE(cancelled->IsNetworkError());
  EXPECT_EQ(client_->PendingCount(), 0u);

  auto pending = client_->Get(server_.Url("/stall"));
  client_->Poll();
  client_.reset();
  EXPECT_EQ(pending->Outcome(), HttpOutcome::Cancelled);
}

}  // namespace
}  // namespace engine
