#pragma once
// A web view for banner-sized web content, bound to a rectangle of the screen. It does what
// an ad page in a banner slot needs and no more:
//   - LoadUrl fetches the page through the HTTP client. An image response is shown as it
//     is; for an HTML page the view shows the first <img src> the page references (relative
//     addresses resolved against the page's URL). The picture is scaled into the rect,
//     keeping its aspect, centred, over the background colour unless the view is
//     transparent.
//   - A tap inside the rect (press and release in it) follows the page's first <a href>, or
//     the page's own URL when it has no link: in the external browser through the checked
//     opener, or in this view when links are not opened externally.
//   - Scripts never run, and only http and https addresses are fetched or followed; any
//     other link (javascript:, mailto:, file:, ...) is refused with a log line.
//   - Show and Hide act at once (no transition). A disabled view draws nothing and takes no
//     taps, but a load in progress carries on, so a page loaded while hidden is ready when
//     the view is shown.
// The owner calls Update() once per frame (it polls the load, takes taps and uploads the
// picture) and SetScreenRect() whenever its UI rect moves. The view's own HttpClient holds
// its limits and loads; the transfers, their caches and the decoding of pictures are shared
// with every other client and happen off the main thread. The view draws through the
// renderer's "on top" UI layer, as a native web view sits over the game's own drawing.
// Events are called from Update(), never from inside LoadUrl. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/net/http_client.h"
#include "engine/render/sprite.h"

namespace engine {

class RenderSystem;

// The options a game sets on a web view. Only those that mean something for a picture
// with one link change what this view does: the background colour, transparency, and
// whether links open outside. The others are kept so that the game's set-up reads the same
// on every platform.
struct WebViewSettings {
  bool horizontalScrollBar = true;
  bool verticalScrollBar = true;
  bool httpAuthenticationPopups = true;
  bool linkCallouts = true;
  bool bouncing = true;
  bool userZoom = true;  // pinch and double-tap resizing by the player
  bool dragInteraction = true;
  bool backButtonHandling = true;
  bool openLinksExternally = false;
  bool transparent = false;
  Color backgroundColor = Color::White();
  std::string userAgent;  // kept only: the HTTP client sends the game's own
};

enum class WebViewState { Empty, Loading, Loaded, Failed };

class WebView {
 public:
  explicit WebView(HttpOptions http = {});
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  WebViewSettings& Settings() { return settings_; }
  const WebViewSettings& Settings() const { return settings_; }

  // Screen pixels, origin bottom-left, y up (a UI rect's screen rect).
  void SetScreenRect(Rect rect) { rect_ = rect; }
  Rect ScreenRect() const { return rect_; }

  // Starts loading `url`, dropping the page shown and any load in progress. A URL that is
  // not http or https fails (the failed event comes from the next Update).
  void LoadUrl(std::string_view url);
  // Abandons a load in progress; the view keeps what it shows.
  void StopLoading();

  void Show() { shown_ = true; }
  void Hide() { shown_ = false; }
  bool IsShown() const { return shown_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }
  // Shown and enabled: drawn and tappable.
  bool IsVisible() const { return shown_ && enabled_; }

  WebViewState State() const { return state_; }
  // The URL of the page (the last LoadUrl), its HTTP status (0 without a response), and why
  // it failed.
  const std::string& Url() const { return url_; }
  long StatusCode() const { return status_; }
  const std::string& Error() const { return error_; }
  // The picture's address (empty when the page has none) and pixel size.
  const std::string& ImageUrl() const { return imageUrl_; }
  bool HasImage() const { return imageWidth_ > 0; }
  int ImageWidth() const { return imageWidth_; }
  int ImageHeight() const { return imageHeight_; }
  // Where the picture is drawn: the largest rect of its aspect inside the view, centred.
  Rect ImageScreenRect() const;
  // Where a tap goes: the resolved first link of the page, or the page itself. Empty until
  // the page has loaded. It may be a link the view will refuse to follow.
  const std::string& TapTarget() const { return tapTarget_; }

  // Follows the tap target as a tap would (when loaded); false when nothing was opened.
  bool OpenTapTarget();

  // Called from Update() when a load starts, when the page and its picture are in (with
  // the page's HTTP status, also for an error page), and when no page arrived.
  std::function<void(const std::string& url)> onLoadStarted;
  std::function<void(const std::string& url, long status)> onLoadFinished;
  std::function<void(const std::string& url, const std::string& error)> onLoadFailed;

  void Update();

 private:
  enum class Step { Idle, StartPending, Page, Picture, FailPending };

  void OnPage(HttpRequest& page);
  void OnPicture(HttpRequest& picture);
  void Finish();
  void Fail(std::string error);
  void TakeImage(RgbaImage image);
  void DropImage();
  void TakeTaps();
  void EnsurePainter();
  void Paint(RenderSystem& render);

  WebViewSettings settings_;
  HttpClient http_;
  Rect rect_{};
  bool shown_ = false;
  bool enabled_ = true;

  WebViewState state_ = WebViewState::Empty;
  Step step_ = Step::Idle;
  std::shared_ptr<HttpRequest> page_, picture_;
  std::string url_, imageUrl_, tapTarget_, error_;
  long status_ = 0;

  // The picture: pixels until the renderer has them, then a texture.
  RgbaImage pending_;
  int imageWidth_ = 0, imageHeight_ = 0;
  TextureId texture_ = kNoTexture;

  RenderSystem* painterOwner_ = nullptr;
  int painterId_ = 0;

  struct Press {
    bool active = false;
    bool touch = false;
    int finger = 0;
  };
  Press press_;
};

}  // namespace engine
