/*
 * Tests how a web view reads an HTML page, resolves and filters its addresses, shows its picture
 * and answers taps. The first tests call the scanning and URL functions directly on tables. The
 * rest use a fixture in which a server thread supplies pages over loopback, the test thread steps
 * the runtime and the view by hand, and callbacks record load events and opened links for
 * comparison. Load events arrive from the view's Update, so a test keeps stepping until the state
 * leaves Loading before it checks the result. The drawing tests add a renderer and read pixels
 * back.
 */
#include "engine/net/web_view.h"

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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/net/web_view_html.h"
#include "engine/platform/app.h"
#include "engine/render/render_system.h"

using namespace engine;

namespace {

using namespace std::chrono_literals;

// --- reading pages -------------------------------------------------------------------------

TEST(ScanHtmlPageTest, FindsTheFirstPictureAndTheFirstLink) {
  struct Case {
    const char* name;
    const char* html;
    const char* image;  // null: none
    const char* link;
  };
  const Case cases[] = {
      {"plain", R"(<a href="https://shop.example/p"><img src="ad.png"></a>)", "ad.png",
       "https://shop.example/p"},
      {"letter case and single quotes", "<A HREF='/go'><IMG SRC='b.png'></A>", "b.png", "/go"},
      {"bare values among others", "<img alt=x src=c.png width=320><a class=l href=/x>", "c.png",
       "/x"},
      {"spaces around = and in the value", "<img src = \"  d.png \">", "d.png", nullptr},
      {"an empty src is no picture", R"(<img src=""><img src="e.png">)", "e.png", nullptr},
      {"attribute names match whole", R"(<img data-src="no.png" src="yes.png">)", "yes.png",
       nullptr},
      {"tag names match whole", R"(<imgx src="no.png"><abbr href="no"><img src="f.png">)", "f.png",
       nullptr},
      {"an anchor without href is no link", R"(<a name="top">x</a><a href="g">)", nullptr, "g"},
      {"comments are skipped", R"(<!-- <img src="old.png"> <a href="old"> --><img src="h.png">)",
       "h.png", nullptr},
      {"scripts and styles are not markup",
       R"(<script>var s = '<img src="s.png"><a href="s">';</script>)"
       R"(<STYLE>a:before{content:"<img src='t.png'>"}</STYLE><img src="i.png">)",
       "i.png", nullptr},
      {"character references in values",
       R"(<a href="https://shop.example/p?a=1&amp;b=2&#38;c=&#x33;"><img src="&quot;j&quot;.png">)",
       "\"j\".png", "https://shop.example/p?a=1&b=2&c=3"},
      {"a bare < in the text", "<p>1 < 2 and 3 <4</p><a href=/k>", nullptr, "/k"},
      {"nothing", "<html><body><p>Hello</p></body></html>", nullptr, nullptr},
      {"cut off inside a tag", R"(<img src="l.png)", "l.png", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HtmlPageRefs refs = ScanHtmlPage(c.html);
    // A null image or link in the row expects the flag to be false and the string to be empty as
    // well.
    EXPECT_EQ(refs.hasImage, c.image != nullptr);
    EXPECT_EQ(refs.imageSrc, c.image ? c.image : "");
    EXPECT_EQ(refs.hasLink, c.link != nullptr);
    EXPECT_EQ(refs.linkHref, c.link ? c.link : "");
  }
}

TEST(ResolveUrlTest, ResolvesReferencesAgainstThePage) {
  // Each kind of reference keeps a different part of this base. For img/b.png the last segment,
  // ad, is replaced, giving /feed/img/b.png; ?q=2 keeps the path and replaces the query; #top
  // keeps both. Climbing with ../../../ stops at the root.
  const char* base = "https://ads.example/feed/ad?d=abc";
  struct Case {
    const char* reference;
    const char* expected;
  };
  const Case cases[] = {
      {"img/b.png", "https://ads.example/feed/img/b.png"},
      {"/b.png", "https://ads.example/b.png"},
      {"../b.png", "https://ads.example/b.png"},
      {"../../../b.png", "https://ads.example/b.png"},
      {"./x/../y.png", "https://ads.example/feed/y.png"},
      {"//cdn.example/b.png", "https://cdn.example/b.png"},
      {"?q=2", "https://ads.example/feed/ad?q=2"},
      {"#top", "https://ads.example/feed/ad?d=abc#top"},
      {"", "https://ads.example/feed/ad?d=abc"},
      {"  img/b.png\n", "https://ads.example/feed/img/b.png"},
      {"HTTP://other.example/a/./b", "http://other.example/a/b"},
      {"javascript:alert(1)", "javascript:alert(1)"},
      {" java\tscript:alert(1)", "javascript:alert(1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveUrl(base, c.reference), c.expected) << c.reference;
  EXPECT_EQ(ResolveUrl("https://ads.example", "b.png"), "https://ads.example/b.png");
}

TEST(IsWebUrlTest, OnlyHttpAndHttpsWithAHost) {
  for (const char* ok : {"http://a", "https://ads.example/b?c#d", "HTTPS://A.EXAMPLE",
                         "http://user@host:8080/x", "http://[::1]:80/"})
    EXPECT_TRUE(IsWebUrl(ok)) << ok;
  // The right scheme is not enough without a host: the row with a user and a port has nothing
  // between them. Spaces, line breaks and references not yet resolved, such as /relative, are
  // refused too.
  for (const char* bad :
       {"javascript:alert(1)", "JavaScript:void(0)", "mailto:a@b.example", "file:///etc/passwd",
        "data:image/png;base64,AAAA", "ftp://a/b", "https://", "https:///x", "http://user@:80",
        "//ads.example/b", "/relative", "http://a b", "http://a\nb", ""})
    EXPECT_FALSE(IsWebUrl(bad)) << bad;
}

// --- the view ------------------------------------------------------------------------------

// A small HTTP/1.0 server on 127.0.0.1 answering from a table of routes, one connection at
// a time on its own thread.
class PageServer {
 public:
  // Binds to port 0, so the kernel picks a free port, and reads the number back for Url. The
  // thread starts last, once listener_ and port_ are set; if bind or listen fails, it is not
  // started at all.
  PageServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0) {
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
      return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Loop(); });
  }
  ~PageServer() {
    // The join comes before the close so that the thread never polls a closed descriptor. The
    // thread is not joinable when the constructor gave up early.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }

  // The path is matched whole, query included, and adding it again replaces the earlier answer.
  // The lock lets a test add routes while the thread is serving.
  void Add(const std::string& path, int status, std::string type, std::string body) {
    std::lock_guard lock(mutex_);
    routes_[path] = {status, std::move(type), std::move(body)};
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::vector<std::string> Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  struct Route {
    int status;
    std::string type, body;
  };
  void Loop() {
    while (!stop_) {
      // The 20 ms timeout bounds how long the destructor waits; a blocking accept would not look
      // at stop_ until the next connection.
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd >= 0) Serve(fd);
    }
  }
  void Serve(int fd) {
    std::string request;
    char buf[4096];
    // A request may arrive in pieces, so reading goes on until the blank line that ends the
    // headers. It also ends at 16 KiB, when the client closes, or after two silent seconds, so a
    // stuck client cannot hold the thread for good.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) break;
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    std::istringstream line(request);
    std::string method, path;
    line >> method >> path;
    Route route{404, "text/plain", "no such page"};
    {
      // The path is recorded even when no route matches. The route is copied under the lock and
      // sent after its release, so a slow client does not block Add or Seen.
      std::lock_guard lock(mutex_);
      seen_.push_back(path);
      if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
    }
    std::string response =
        "HTTP/1.0 " + std::to_string(route.status) + " X\r\nContent-Type: " + route.type +
        "\r\nConnection: close\r\nContent-Length: " + std::to_string(route.body.size()) +
        "\r\n\r\n" + route.body;
    std::size_t sent = 0;
    // send may take only part of the response. MSG_NOSIGNAL turns a client that has hung up into
    // an error return, where SIGPIPE would end the test process.
    while (sent < response.size()) {
      ssize_t n = ::send(fd, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::vector<std::string> seen_;
};

// A PNG of one colour.
std::string Png(int w, int h, SDL_Color colour) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, colour.r, colour.g, colour.b, colour.a));
  // The bytes take a detour through a temporary file. The process id in its name keeps test
  // processes running side by side from overwriting each other's.
  auto path = std::filesystem::temp_directory_path() /
              ("stoker-web-view-" + std::to_string(::getpid()) + ".png");
  EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

constexpr SDL_Color kRed{220, 30, 40, 255};

class WebViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("NO_PROXY", "*", 1); }

  void SetUp() override {
    input = rt.AddSystem(std::make_unique<InputSystem>());
    picture = Png(8, 4, kRed);
    server.Add("/ads/banner.png", 200, "image/png", picture);
    // Both references are relative to /ads/page: the link resolves to /shop?item=7&from=ad and the
    // picture to /ads/banner.png.
    server.Add("/ads/page", 200, "text/html",
               R"(<html><body><a href="../shop?item=7&amp;from=ad">)"
               R"(<img src="banner.png" width="320"></a></body></html>)");
    server.Add("/ads/no-link", 200, "text/html", R"(<img src="/ads/banner.png">)");
    server.Add(
        "/ads/script-link", 200, "text/html",
        R"html(<a href="javascript:steal()"><img src="banner.png"></a><a href="/safe">)html");
    server.Add("/ads/mail-link", 200, "text/html", R"(<a href="mailto:x@example.com">x</a>)");
    server.Add("/ads/script-picture", 200, "text/html",
               R"html(<img src="javascript:steal()">)html");
    server.Add("/ads/error", 404, "text/html", "<p>gone</p>");

    view = std::make_unique<WebView>();
    // For the 8 x 4 picture this rect gives scales of 320 / 8 = 40 and 50 / 4 = 12.5. The smaller
    // one wins, so the picture is shown 100 x 50, starting at x = 100 + (320 - 100) / 2 = 210.
    view->SetScreenRect({100, 50, 320, 50});
    view->Settings().openLinksExternally = true;
    view->onLoadStarted = [this](const std::string& url) { events.push_back("started " + url); };
    view->onLoadFinished = [this](const std::string& url, long status) {
      events.push_back("finished " + url + " " + std::to_string(status));
    };
    view->onLoadFailed = [this](const std::string& url, const std::string&) {
      events.push_back("failed " + url);
    };
    SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    // The callbacks append to events, which is declared after view and would be destroyed before
    // it, so the view is released here while everything it may call still exists.
    view.reset();
    ResetAppServices();
  }

  void Step() {
    rt.Frame();
    view->Update();
  }
  // Frames until the load is over, a few milliseconds apart, within a generous bound.
  void LoadAndWait(const std::string& url) {
    view->LoadUrl(url);
    // 2000 rounds with 2 ms sleeps allow about four seconds or more. A failed assertion after the
    // loop leaves only this helper; the calling test runs on.
    for (int i = 0; i < 2000 && (view->State() == WebViewState::Loading); ++i) {
      Step();
      if (view->State() == WebViewState::Loading) std::this_thread::sleep_for(2ms);
    }
    ASSERT_NE(view->State(), WebViewState::Loading) << url;
  }
  // Press and release each get a frame of their own, and one more step passes before the caller
  // looks at the outcome.
  void Tap(Vec2 at) {
    input->InjectTouch(1, TouchPhase::Began, at);
    Step();
    input->InjectTouch(1, TouchPhase::Ended, at);
    Step();
    Step();
  }
  Vec2 Inside() const { return view->ScreenRect().Center(); }

  Runtime rt{{.headless = true}};
  InputSystem* input = nullptr;
  PageServer server;
  std::string picture;
  std::unique_ptr<WebView> view;
  std::vector<std::string> events, opened;
};

TEST_F(WebViewTest, ShowsThePagesPictureAndATapFollowsItsFirstLink) {
  view->Show();
  LoadAndWait(server.Url("/ads/page"));
  EXPECT_EQ(events, (std::vector<std::string>{"started " + server.Url("/ads/page"),
                                              "finished " + server.Url("/ads/page") + " 200"}));
  EXPECT_EQ(view->State(), WebViewState::Loaded);
  EXPECT_EQ(view->ImageUrl(), server.Url("/ads/banner.png"));
  EXPECT_EQ(view->ImageWidth(), 8);
  EXPECT_EQ(view->ImageHeight(), 4);
  // 8 x 4 into 320 x 50: as tall as the rect, centred.
  EXPECT_EQ(view->ImageScreenRect(), (Rect{210, 50, 100, 50}));

  Tap({20, 20});
  EXPECT_TRUE(opened.empty()) << "a tap outside the view";
  Tap(Inside());
  EXPECT_EQ(opened, std::vector<std::string>{server.Url("/shop?item=7&from=ad")});
}

TEST_F(WebViewTest, WhereATapGoes) {
  struct Case {
    const char* path;
    std::string expected;  // empty: nothing is opened
  };
  const Case cases[] = {
      {"/ads/no-link", server.Url("/ads/no-link")},        // the page itself
      {"/ads/banner.png", server.Url("/ads/banner.png")},  // a picture as the page
      {"/ads/script-link", ""},  // the first link is refused, and no other stands in
      {"/ads/mail-link", ""},
  };
  view->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    opened.clear();
    LoadAndWait(server.Url(c.path));
    EXPECT_EQ(view->State(), WebViewState::Loaded);
    Tap(Inside());
    if (c.expected.empty())
      EXPECT_TRUE(opened.empty());
    else
      EXPECT_EQ(opened, std::vector<std::string>{c.expected});
  }
}

TEST_F(WebViewTest, OnlyWebAddressesAreFetched) {
  // A refused address reports failed without started, and does so from the next Update, not from
  // inside LoadUrl.
  view->LoadUrl("javascript:steal()");
  EXPECT_TRUE(events.empty()) << "events come from Update";
  Step();
  EXPECT_EQ(view->State(), WebViewState::Failed);
  EXPECT_EQ(events, std::vector<std::string>{"failed javascript:steal()"});

  // A refused picture address leaves the page Loaded without an image. The single entry in Seen
  // shows that neither the refused page nor the picture reached the server.
  LoadAndWait(server.Url("/ads/script-picture"));
  EXPECT_EQ(view->State(), WebViewState::Loaded);
  EXPECT_FALSE(view->HasImage());
  EXPECT_EQ(server.Seen(), std::vector<std::string>{"/ads/script-picture"});
}

TEST_F(WebViewTest, ErrorPagesFinishWithTheirStatusAndNoResponseFails) {
  LoadAndWait(server.Url("/ads/error"));
  EXPECT_EQ(view->State(), WebViewState::Loaded);
  EXPECT_EQ(view->StatusCode(), 404);

  // A port nobody listens on.
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 again gets a free number from the kernel; closing the socket without listening leaves
  // that port refusing connections.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(probe);
  const std::string dead = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
  // Drops the entries of the 404 load. Here started does come before failed, because the address
  // was acceptable and only the connection failed.
  events.clear();
  LoadAndWait(dead);
  EXPECT_EQ(view->State(), WebViewState::Failed);
  EXPECT_EQ(events, (std::vector<std::string>{"started " + dead, "failed " + dead}));
}

TEST_F(WebViewTest, TapsNeedTheViewShownAndEnabled) {
  // The page loads before Show, so a hidden view still loads. Of the three taps on the same point,
  // only the last, with the view shown and enabled, may add an entry.
  LoadAndWait(server.Url("/ads/no-link"));
  Tap(Inside());
  EXPECT_TRUE(opened.empty()) << "never shown";
  view->Show();
  view->SetEnabled(false);
  Tap(Inside());
  EXPECT_TRUE(opened.empty()) << "disabled";
  view->SetEnabled(true);
  Tap(Inside());
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(WebViewTest, LinksOpenInTheViewWhenNotSentOutside) {
  view->Settings().openLinksExternally = false;
  server.Add("/shop?item=7&from=ad", 200, "text/html", "<p>shop</p>");
  view->Show();
  LoadAndWait(server.Url("/ads/page"));
  Tap(Inside());
  for (int i = 0; i < 2000 && view->State() == WebViewState::Loading; ++i) {
    Step();
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_TRUE(opened.empty());
  // The first page also ended as Loaded with 200, so without this check a tap that did nothing
  // would pass.
  EXPECT_EQ(view->Url(), server.Url("/shop?item=7&from=ad"));
  EXPECT_EQ(view->State(), WebViewState::Loaded);
  EXPECT_EQ(view->StatusCode(), 200);
}

// Adds a 400 x 200 renderer and a square view rect, in which the wide picture leaves bands of
// background above and below.
class WebViewDrawingTest : public WebViewTest {
 protected:
  void SetUp() override {
    // The base set-up creates view, which the lines below change. When the ASSERT fails, gtest
    // skips the test body, so a renderer that could not start is not used.
    WebViewTest::SetUp();
    RenderSystemOptions o;
    o.width = 400;
    o.height = 200;
    o.loadSprites = false;
    render = rt.AddSystem(std::make_unique<RenderSystem>(o));
    ASSERT_TRUE(render->Ok());
    view->SetScreenRect({100, 50, 100, 100});
    view->Settings().backgroundColor = Color::FromBytes(20, 200, 90);
  }
  // Draws a frame and reads one pixel. p has y upwards while the buffer starts with the top row:
  // in a 400 x 200 frame, (150, 140) is row 200 - 1 - 140 = 59, at byte (59 * 400 + 150) * 4 =
  // 95000. p has to lie inside the frame, since the index is not checked.
  SDL_Color PixelAt(Vec2 p) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    render->DrawFrame();
    EXPECT_TRUE(render->ReadPixels(rgba, w, h));
    const std::uint8_t* px = &rgba[(static_cast<std::size_t>(h - 1 - static_cast<int>(p.y)) * w +
                                    static_cast<int>(p.x)) *
                                   4];
    return {px[0], px[1], px[2], px[3]};
  }
  // Allows a difference of up to 3 per channel for rounding; alpha is not compared.
  static bool Same(SDL_Color a, SDL_Color b) {
    return std::abs(a.r - b.r) < 4 && std::abs(a.g - b.g) < 4 && std::abs(a.b - b.b) < 4;
  }
  RenderSystem* render = nullptr;
};

constexpr SDL_Color kGreen{20, 200, 90, 255};
constexpr SDL_Color kBlack{0, 0, 0, 255};

TEST_F(WebViewDrawingTest, ThePictureFitsTheRectOverTheBackgroundAndHidingIsAtOnce) {
  LoadAndWait(server.Url("/ads/page"));
  Step();  // the picture goes up to the renderer
  view->Show();
  // 8 x 4 into 100 x 100: full width, 50 high, centred.
  EXPECT_EQ(view->ImageScreenRect(), (Rect{100, 75, 100, 50}));
  // The rect spans y 50 to 150 and the picture 75 to 125, so y = 140 hits the band above it; x =
  // 50 is left of the rect.
  const Vec2 inPicture{150, 100}, aboveIt{150, 140}, outside{50, 100};
  EXPECT_TRUE(Same(PixelAt(inPicture), kRed));
  EXPECT_TRUE(Same(PixelAt(aboveIt), kGreen));
  EXPECT_TRUE(Same(PixelAt(outside), kBlack));

  // No Step comes between Hide and the read, so a hide that waited for the next Update would still
  // show red here.
  view->Hide();
  EXPECT_TRUE(Same(PixelAt(inPicture), kBlack));
  EXPECT_TRUE(Same(PixelAt(aboveIt), kBlack));
  view->Show();
  view->SetEnabled(false);
  EXPECT_TRUE(Same(PixelAt(inPicture), kBlack));

  view->SetEnabled(true);
  view->Settings().transparent = true;
  EXPECT_TRUE(Same(PixelAt(inPicture), kRed));
  EXPECT_TRUE(Same(PixelAt(aboveIt), kBlack)) << "no background when transparent";
}

}  // namespace
