/*
 * Runs HttpClient against two local servers, one plain and one over TLS, and checks the outcome,
 * status, body and error of each request. SetUp() gives the servers routes that answer, stall,
 * redirect, overrun the size cap or send damaged pictures, and the tests pick a behaviour by its
 * path. A request is queued by one of the Get calls and normally finishes inside a later Poll() of
 * the same client, which the Fetch helpers repeat until it is done. Links refused at once and
 * cancelled requests are the cases that end without a server's answer.
 */
#include "engine/net/http_client.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "tests/engine/net/local_server.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

using test_support::LocalServer;

// Draws a picture in one colour with a different top-left pixel, so that a test can tell pixel
// order and channel order apart. SDL_image writes it to a temporary file that is read back and
// removed. The process id in the name keeps test processes running side by side from sharing a
// file.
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
  // Keeps proxy settings in the environment from diverting requests meant for the loopback
  // servers. It runs once, before the first test of the suite creates a client.
  static void SetUpTestSuite() { setenv("NO_PROXY", "*", 1); }

  void SetUp() override {
    using S = LocalServer;
    server_.Add("/ok", [] { return S::Response(200, "hello, stoker"); });
    server_.Add("/missing", [] { return S::Response(404, "not here"); });
    server_.Add("/error", [] { return S::Response(500, "broken"); });
    // Routes run on a server thread, so waiting here does not block the test that is polling.
    server_.Add("/gated", [this] {
      server_.WaitForGate();
      return S::Response(200, "after the gate");
    });
    // Holds its answer until the server is being destroyed or a ten second bound runs out, which
    // gives tests a request that stays open.
    server_.Add("/stall", [this] {
      server_.WaitForShutdown();
      return S::Response(200, "too late");
    });
    // Exactly 65536 bytes, the largest body that must still be accepted. The next route sends four
    // times as much and declares its length.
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
    server_.Add("/no-location", [] { return S::Response(302, "moved, but where?"); });
    server_.Add("/loop", [] { return S::Response(301, "", "text/plain", "Location: /loop\r\n"); });
    // The target port is chosen by the system when the server starts, so the Location is put
    // together from Url() instead of being written out.
    server_.Add("/to-tls", [this] {
      return S::Response(302, "", "text/plain", "Location: " + tls_.Url("/ok") + "\r\n");
    });
    tls_.Add("/ok", [] { return S::Response(200, "hello over tls"); });
    tls_.Add("/to-tls", [this] {
      return S::Response(307, "", "text/plain", "Location: " + tls_.Url("/ok") + "\r\n");
    });
    tls_.Add("/to-plain", [this] {
      return S::Response(302, "", "text/plain", "Location: " + server_.Url("/ok") + "\r\n");
    });
    // Starts on TLS, drops to plain http and would end on TLS again. This shows whether each hop
    // is checked or just the two ends.
    tls_.Add("/via-plain", [this] {
      return S::Response(302, "", "text/plain", "Location: " + server_.Url("/to-tls") + "\r\n");
    });
    server_.Add("/gzipped", [] {
      return S::Response(200, test_support::Gzip("hello, squeezed"), "text/plain",
                         "Content-Encoding: gzip\r\n");
    });
    // About a kilobyte on the wire, sixteen times the cap once inflated.
    server_.Add("/gzip-bomb", [] {
      return S::Response(200, test_support::Gzip(std::string(16 * kCap, '\0')), "text/plain",
                         "Content-Encoding: gzip\r\n");
    });
    png_ = EncodeImage(false, 8, 4);
    jpeg_ = EncodeImage(true, 16, 8);
    server_.Add("/icon.png", [this] { return S::Response(200, png_, "image/png"); });
    server_.Add("/icon.jpg", [this] { return S::Response(200, jpeg_, "image/jpeg"); });
    // Half of a real PNG: it still begins like a picture, but its data breaks off.
    server_.Add("/truncated.png",
                [this] { return S::Response(200, png_.substr(0, png_.size() / 2), "image/png"); });
    server_.Add("/noise.png", [] {
      // A fixed seed makes the noise the same on each run.
      std::mt19937 rng(5);
      std::string noise(3000, '\0');
      for (auto& c : noise) c = static_cast<char>(rng());
      return S::Response(200, noise, "image/png");
    });
    // A valid header claiming 20000 x 20000 pixels in front of a few bytes of nothing.
    server_.Add("/bomb.png", [this] {
      // The first 33 bytes of a PNG are the 8-byte signature and the 25-byte IHDR chunk. Width and
      // height sit at offsets 16 and 20 as big-endian numbers, and 0x4e20 is 20000.
      std::string header = png_.substr(0, 33);
      const unsigned char size[8] = {0, 0, 0x4e, 0x20, 0, 0, 0x4e, 0x20};
      header.replace(16, 8, reinterpret_cast<const char*>(size), 8);
      return S::Response(200, header + std::string(500, '\0'), "image/png");
    });

    // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test goes on with a
    // server that did not start.
    ASSERT_TRUE(server_.Ok());
    ASSERT_TRUE(tls_.Ok());
    client_ = std::make_unique<HttpClient>(Options());
  }

  // Gives text and images the same small cap, so one oversized route serves both kinds, and names
  // the TLS server's own certificate as the one to trust.
  HttpOptions Options() const {
    HttpOptions options;
    options.maxTextBytes = kCap;
    options.maxImageBytes = kCap;
    options.caFile = tls_.CaFile();
    return options;
  }

  // Polls the way a frame loop does, a few milliseconds apart, within a generous bound.
  bool PollUntilDone(const HttpRequest& request, HttpClient* client = nullptr) {
    if (!client) client = client_.get();
    // Up to 2000 rounds with 5 ms sleeps, roughly ten seconds. Running out returns false and
    // leaves it to the caller to fail the test.
    for (int i = 0; i < 2000 && !request.IsDone(); ++i) {
      client->Poll();
      if (!request.IsDone()) std::this_thread::sleep_for(5ms);
    }
    return request.IsDone();
  }

  std::shared_ptr<HttpRequest> FetchUrl(const std::string& url,
                                        HttpRequest::Kind kind = HttpRequest::Kind::Text) {
    auto r = kind == HttpRequest::Kind::Image  ? client_->GetImage(url)
             : kind == HttpRequest::Kind::Page ? client_->GetPage(url)
                                               : client_->Get(url);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(PollUntilDone(*r)) << url;
    return r;
  }
  std::shared_ptr<HttpRequest> Fetch(const std::string& path, bool image = false) {
    return FetchUrl(server_.Url(path), image ? HttpRequest::Kind::Image : HttpRequest::Kind::Text);
  }

  static constexpr std::size_t kCap = 64 * 1024;
  // Members are destroyed in reverse order, so client_ is gone before the servers it may still be
  // waiting for shut down.
  LocalServer server_;
  LocalServer tls_{true};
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
  // "/nowhere" has no route, so its 404 is the server's built-in answer.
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
  // The server counts a request after reading it and before running its route. A count of 1
  // therefore means that the request has arrived and, with the gate shut, has no answer yet.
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
  // The route holds its answer for seconds, so 200 ms passes first. No response has arrived by
  // then, hence the status of 0 below.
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
  // Binding with port 0 lets the system pick a free port. The number is read back and the socket
  // closed, which leaves a port that was just free and refuses connections.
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

TEST_F(HttpClientTest, BodyCapIsEnforcedWithOrWithoutADeclaredLengthAndAfterInflating) {
  EXPECT_EQ(Fetch("/at-cap")->Text().size(), kCap);
  EXPECT_EQ(Fetch("/gzipped")->Text(), "hello, squeezed");
  // Three ways past the cap: a declared length, a stream without one, and a small gzip body that
  // inflates to 16 * 65536 = 1048576 bytes. None may leave a partial text behind.
  for (const char* path : {"/big-declared", "/big-streamed", "/gzip-bomb"}) {
    auto r = Fetch(path);
    EXPECT_EQ(r->Outcome(), HttpOutcome::TooLarge) << path;
    // TooLarge counts as a network error too, so a caller that asks just the two broad questions
    // still sees the failure.
    EXPECT_TRUE(r->IsNetworkError());
    EXPECT_TRUE(r->Text().empty());
    EXPECT_NE(r->Error().find("larger than"), std::string::npos) << r->Error();
  }
}

TEST_F(HttpClientTest, RedirectsStayOnWebLinksAndNeverLeaveTls) {
  struct Case {
    std::string url;
    HttpOutcome outcome;
    std::string text;  // the body, or a piece of the error
  };
  // Going up from http to https is allowed, and going down is refused even when a later hop would
  // return to https. A redirect without a Location is an HttpError because a response did arrive,
  // and its 302 stays readable.
  const Case cases[] = {
      {server_.Url("/to-ok"), HttpOutcome::Success, "hello, stoker"},
      {server_.Url("/to-tls"), HttpOutcome::Success, "hello over tls"},  // up to https
      {tls_.Url("/to-tls"), HttpOutcome::Success, "hello over tls"},
      {tls_.Url("/to-plain"), HttpOutcome::NetworkError, "https down to http"},
      {tls_.Url("/via-plain"), HttpOutcome::NetworkError, "https down to http"},
      {server_.Url("/to-ftp"), HttpOutcome::NetworkError, "ftp: link"},
      {server_.Url("/to-file"), HttpOutcome::NetworkError, "file: link"},
      {server_.Url("/loop"), HttpOutcome::NetworkError, "more than 5 redirects"},
      {server_.Url("/no-location"), HttpOutcome::HttpError, "without a Location"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto r = FetchUrl(c.url);
    EXPECT_EQ(r->Outcome(), c.outcome);
    if (c.outcome == HttpOutcome::Success)
      EXPECT_EQ(r->Text(), c.text);
    else
      EXPECT_NE(r->Error().find(c.text), std::string::npos) << r->Error();
  }
  EXPECT_EQ(FetchUrl(server_.Url("/no-location"))->ResponseCode(), 302);
}

TEST_F(HttpClientTest, TlsPeersAreVerified) {
  // Succeeding first with the certificate in place ties the later failure to the missing caFile.
  EXPECT_EQ(FetchUrl(tls_.Url("/ok"))->Text(), "hello over tls");
  HttpOptions options = Options();
  options.caFile.clear();  // the system's bundle does not know the test server
  client_->SetOptions(options);
  auto r = FetchUrl(tls_.Url("/ok"));
  EXPECT_EQ(r->Outcome(), HttpOutcome::NetworkError);
  EXPECT_TRUE(r->Text().empty());
}

TEST_F(HttpClientTest, UserAgentComesFromTheOptionsOrTheProcessDefault) {
  struct Case {
    const char* fromOptions;
    const char* processDefault;
    const char* sent;  // null: no User-Agent header at all
  };
  // The client's own option wins over the process default, and with both empty the header is left
  // out altogether.
  const Case cases[] = {
      {"", "", nullptr},
      {"", "Game/2.0", "Game/2.0"},
      {"Banner/1.1", "Game/2.0", "Banner/1.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fromOptions + std::string(" / ") + c.processDefault);
    HttpOptions options = Options();
    options.userAgent = c.fromOptions;
    client_->SetOptions(options);
    // Set after SetOptions() on purpose of the second row: a default that changes later must still
    // reach a client whose own option is empty.
    HttpClient::SetDefaultUserAgent(c.processDefault);
    ASSERT_TRUE(Fetch("/ok")->Succeeded());
    // The server records a request before answering it, so once Fetch() has returned the newest
    // entry is the one just sent.
    const std::string head = server_.Requests().back();
    auto at = head.find("\r\nUser-Agent: ");
    if (!c.sent) {
      EXPECT_EQ(at, std::string::npos) << head;
    } else {
      ASSERT_NE(at, std::string::npos) << head;
      // 14 is the length of "\r\nUser-Agent: ". The search for the line end starts at + 2 to step
      // over the line break that was matched. For "Game/2.0" the end lies at + 22, and 22 - 14
      // gives its 8 characters. If the header comes last, find() yields npos and substr() stops at
      // the end of the string.
      EXPECT_EQ(head.substr(at + 14, head.find("\r\n", at + 2) - at - 14), c.sent);
    }
  }
  // The default belongs to the whole process, so it is cleared for the tests that follow.
  HttpClient::SetDefaultUserAgent("");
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
    // There is no Poll() in this loop: the request must come back from Get() already failed, and
    // must not be counted as pending.
    auto r = client_->Get(url);
    EXPECT_TRUE(r->IsDone()) << url;
    EXPECT_EQ(r->Outcome(), HttpOutcome::NetworkError) << url;
    EXPECT_FALSE(r->Error().empty());
  }
  EXPECT_EQ(client_->PendingCount(), 0u);
}

TEST_F(HttpClientTest, ImagesDecodeToRgba) {
  const std::tuple<const char*, int, int> cases[] = {{"/icon.png", 8, 4}, {"/icon.jpg", 16, 8}};
  for (auto [path, w, h] : cases) {
    auto r = Fetch(path, true);
    ASSERT_TRUE(r->Succeeded()) << path << ": " << r->Error();
    ASSERT_TRUE(r->HasImage());
    EXPECT_EQ(r->Image().width, w);
    EXPECT_EQ(r->Image().height, h);
    // Four bytes per pixel without row padding: 8 x 4 gives 128 bytes and 16 x 8 gives 512.
    EXPECT_EQ(r->Image().pixels.size(), static_cast<std::size_t>(w * h * 4));
    EXPECT_TRUE(r->Text().empty());
  }
  auto r = Fetch("/icon.png", true);
  const auto& px = r->Image().pixels;
  // Pixel 0 is the odd corner and pixel 1, from byte 4 on, the fill colour. Exact values can be
  // compared because PNG is lossless; JPEG would shift them.
  EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{10, 220, 30, 255}));
  EXPECT_EQ((std::vector<int>{px[4], px[5], px[6], px[7]}), (std::vector<int>{200, 30, 40, 255}));
  // Taking the image empties the request, so a second look finds none.
  RgbaImage taken = r->TakeImage();
  EXPECT_EQ(taken.width, 8);
  EXPECT_FALSE(r->HasImage());
}

TEST_F(HttpClientTest, UnusableImagesFailWithoutAPicture) {
  // The status and the size cap come before decoding: a 404 stays an HttpError and an oversized
  // body stays TooLarge, though neither is a picture. A plain text answer such as "/ok" is a
  // BadImage.
  const std::pair<const char*, HttpOutcome> cases[] = {
      {"/noise.png", HttpOutcome::BadImage}, {"/truncated.png", HttpOutcome::BadImage},
      {"/bomb.png", HttpOutcome::BadImage},  {"/ok", HttpOutcome::BadImage},
      {"/missing", HttpOutcome::HttpError},  {"/big-streamed", HttpOutcome::TooLarge},
  };
  for (auto [path, outcome] : cases) {
    auto r = Fetch(path, true);
    EXPECT_EQ(r->Outcome(), outcome) << path << ": " << r->Error();
    EXPECT_TRUE(r->IsNetworkError() || r->IsHttpError()) << path;
    EXPECT_FALSE(r->HasImage()) << path;
    EXPECT_FALSE(r->Error().empty()) << path;
  }
  // The message quotes the size claimed by the header, although the bytes behind it hold no such
  // picture.
  EXPECT_NE(Fetch("/bomb.png", true)->Error().find("20000x20000"), std::string::npos);
}

// A page is whatever it turns out to be: a picture when it decodes as one, else its text.
TEST_F(HttpClientTest, PagesComeAsAPictureOrAsText) {
  struct Case {
    const char* path;
    bool picture;
    bool textKept;
  };
  // The damaged pictures that end as BadImage through GetImage() are a Success here, with their
  // raw bytes kept as text. Text and picture exclude each other in each row.
  const Case cases[] = {
      {"/icon.png", true, false},      {"/icon.jpg", true, false}, {"/ok", false, true},
      {"/truncated.png", false, true},  // looks like a picture, does not decode
      {"/bomb.png", false, true},       // above the size limit: never inflated
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = FetchUrl(server_.Url(c.path), HttpRequest::Kind::Page);
    EXPECT_EQ(r->Outcome(), HttpOutcome::Success) << r->Error();
    EXPECT_EQ(r->HasImage(), c.picture);
    EXPECT_EQ(!r->Text().empty(), c.textKept);
  }
  auto missing = FetchUrl(server_.Url("/missing"), HttpRequest::Kind::Page);
  EXPECT_EQ(missing->Outcome(), HttpOutcome::HttpError);
  EXPECT_EQ(missing->Text(), "not here");
}

TEST_F(HttpClientTest, ImageSizeLimitIsSettable) {
  HttpOptions options = client_->Options();
  // The icon is 8 pixels wide, so a limit of 4 refuses a picture that decodes under the default
  // options.
  options.maxImageWidth = 4;
  client_->SetOptions(options);
  auto r = Fetch("/icon.png", true);
  EXPECT_EQ(r->Outcome(), HttpOutcome::BadImage);
  EXPECT_NE(r->Error().find("above the limit"), std::string::npos) << r->Error();
}

TEST_F(HttpClientTest, CancelledAndAbandonedTransfersStop) {
  auto cancelled = client_->Get(server_.Url("/stall"));
  // The returned pointer is dropped at once, so the client has to notice that nobody holds the
  // request. Both requests count as pending until the single Poll() below clears them.
  client_->Get(server_.Url("/stall"));  // nobody keeps this one
  EXPECT_EQ(client_->PendingCount(), 2u);
  cancelled->Cancel();
  client_->Poll();
  EXPECT_EQ(cancelled->Outcome(), HttpOutcome::Cancelled);
  EXPECT_TRUE(cancelled->IsNetworkError());
  EXPECT_EQ(client_->PendingCount(), 0u);

  auto pending = client_->Get(server_.Url("/stall"));
  client_->Poll();
  // The request outlives its client. Destroying the client must settle it as Cancelled instead of
  // leaving it unfinished for whoever still holds it.
  client_.reset();
  EXPECT_EQ(pending->Outcome(), HttpOutcome::Cancelled);
}

// Clients share the transfer thread, yet each request arrives only through its own client's
// Poll(), and closing one client leaves the others running.
TEST_F(HttpClientTest, ClientsShareTheTransfersButKeepTheirOwnRequests) {
  auto other = std::make_unique<HttpClient>(Options());
  auto mine = client_->Get(server_.Url("/ok"));
  auto theirs = other->Get(server_.Url("/missing"));
  auto third = std::make_unique<HttpClient>(Options());
  auto dropped = third->Get(server_.Url("/stall"));
  third.reset();
  // No Poll() ran on the third client: its destruction alone ends the request.
  EXPECT_EQ(dropped->Outcome(), HttpOutcome::Cancelled);

  ASSERT_TRUE(PollUntilDone(*mine));
  auto seenMissing = [&] {
    auto seen = server_.Requests();
    return std::any_of(seen.begin(), seen.end(),
                       [](const std::string& r) { return r.starts_with("GET /missing "); });
  };
  // Waits for the other client's request to reach the server while nobody polls that client, so
  // the transfer has to move along without its Poll().
  for (int i = 0; i < 2000 && !seenMissing(); ++i) std::this_thread::sleep_for(1ms);
  // Fifty rounds of 2 ms leave about 100 ms for the 404 to come in. Polling the wrong client in
  // the meantime must not finish the request, which stays pending with its owner.
  for (int i = 0; i < 50; ++i) {
    client_->Poll();
    EXPECT_FALSE(theirs->IsDone()) << "only its own client's Poll() completes it";
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(other->PendingCount(), 1u);
  ASSERT_TRUE(PollUntilDone(*theirs, other.get()));
  EXPECT_EQ(mine->Text(), "hello, stoker");
  EXPECT_EQ(theirs->ResponseCode(), 404);
}

}  // namespace
}  // namespace engine
