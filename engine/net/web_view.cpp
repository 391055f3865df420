/*
 * Loads a page in steps that Update() advances frame by frame: LoadUrl leaves a pending step, then
 * come the page request and perhaps a picture request, and Finish or Fail ends the load. step_
 * says what Update() still has to do, while state_ is what callers see. Decoded pixels wait in
 * pending_ until there is a renderer to turn them into the texture, which Paint draws from a
 * callback registered with that renderer. Handlers may start another load, so members are settled
 * before a callback is made.
 */
#include "engine/net/web_view.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/net/url.h"
#include "engine/net/web_view_html.h"
#include "engine/platform/app.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

// Corners run bottom-left, top-left, top-right, bottom-right (y up). The uv quad in Paint must
// keep the same order.
Quad Corners(const Rect& r) {
  return {Vec2{r.x, r.y}, Vec2{r.x, r.yMax()}, Vec2{r.xMax(), r.yMax()}, Vec2{r.xMax(), r.y}};
}

// For log lines: the scheme of a refused link, not the link (it may be a whole script).
std::string Describe(const std::string& link) {
  std::string scheme = UrlScheme(link);
  return scheme.empty() ? std::string("a link without a web address") : "a " + scheme + ": link";
}

}  // namespace

WebView::WebView(HttpOptions http) : http_(http) {}

WebView::~WebView() {
  // When the runtime tears down its systems the lookup is empty and the renderer may be
  // gone: it draws nothing more then.
  if (painterOwner_ && RenderSystem::Current() == painterOwner_) {
    // The registered callback captures `this`, so it has to go before the view does.
    painterOwner_->RemovePainter(painterId_);
    if (texture_ != kNoTexture) painterOwner_->DestroyTexture(texture_);
  }
}

void WebView::LoadUrl(std::string_view url) {
  StopLoading();
  DropImage();
  url_ = url;
  imageUrl_.clear();
  tapTarget_.clear();
  error_.clear();
  status_ = 0;
  state_ = WebViewState::Loading;
  if (!IsWebUrl(url_)) {
    LogWarning("Web view: refused to load " + Describe(url_));
    error_ = "only http and https addresses are loaded";
    // State() still reads Loading until the next Update() takes this step and calls Fail, although
    // error_ is set already.
    step_ = Step::FailPending;
    return;
  }
  // The page is requested here and now; StartPending only holds back onLoadStarted until the next
  // Update().
  page_ = http_.GetPage(url_);
  step_ = Step::StartPending;
}

void WebView::StopLoading() {
  if (page_) page_->Cancel();
  if (picture_) picture_->Cancel();
  page_.reset();
  picture_.reset();
  // After a finished load step_ is Idle, so Loaded or Failed stays as it is; only an unfinished
  // load falls back to Empty.
  if (step_ != Step::Idle && state_ == WebViewState::Loading) state_ = WebViewState::Empty;
  step_ = Step::Idle;
}

Rect WebView::ImageScreenRect() const {
  if (imageWidth_ <= 0 || imageHeight_ <= 0) return {};
  // The smaller ratio makes both sides fit. A 320x50 picture in a 640x200 rect has ratios 2 and 4,
  // so it is drawn at 640x100 with 50 pixels free above and below.
  const float scale = std::min(rect_.width / imageWidth_, rect_.height / imageHeight_);
  const float w = imageWidth_ * scale, h = imageHeight_ * scale;
  return {rect_.x + (rect_.width - w) * 0.5f, rect_.y + (rect_.height - h) * 0.5f, w, h};
}

bool WebView::OpenTapTarget() {
  if (state_ != WebViewState::Loaded || tapTarget_.empty()) return false;
  // LoadUrl would refuse this address as well, but only after dropping the picture on show;
  // checking first keeps the page.
  if (!IsWebUrl(tapTarget_)) {
    LogWarning("Web view: refused to follow " + Describe(tapTarget_));
    return false;
  }
  if (settings_.openLinksExternally) return OpenUrl(tapTarget_);
  // LoadUrl takes a view of the text and clears tapTarget_, so it is given a copy.
  std::string target = tapTarget_;
  LoadUrl(target);
  return true;
}

void WebView::Update() {
  // Comes first because the upload further down needs painterOwner_.
  EnsurePainter();
  // Each branch ends with at most one callback and leaves at once: the callback may load
  // another page.
  switch (step_) {
    case Step::FailPending:
      Fail(error_);
      return;
    case Step::StartPending:
      step_ = Step::Page;
      if (onLoadStarted) {
        // A copy, because a handler that calls LoadUrl changes url_ while it still holds this
        // reference.
        std::string url = url_;
        onLoadStarted(url);
        // LoadUrl or StopLoading in the handler leaves step_ at another value, and the new state
        // then waits for the next Update().
        if (step_ != Step::Page) return;
      }
      break;
    default:
      break;
  }
  http_.Poll();
  if (step_ == Step::Page && page_ && page_->IsDone()) {
    OnPage(*page_);
    return;
  }
  if (step_ == Step::Picture && picture_ && picture_->IsDone()) {
    OnPicture(*picture_);
    return;
  }
  // Reached only in a frame where no request was handled above, so a picture taken by OnPage or
  // OnPicture is uploaded by a later Update().
  if (!pending_.Empty() && painterOwner_) {
    texture_ = painterOwner_->CreateTexture(pending_.width, pending_.height, pending_.pixels.data(),
                                            TextureFilter::Linear);  // fitted to the banner
    pending_ = {};
  }
  TakeTaps();
}

void WebView::OnPage(HttpRequest& page) {
  status_ = page.ResponseCode();
  // An HTTP error status does not fail the load: a 404 page is scanned like any other and ends as
  // Loaded, with 404 in status_.
  if (!page.Succeeded() && !page.IsHttpError()) {
    // Fail gets a string of its own, since it resets page_, which may be the last owner of the
    // request.
    Fail(page.Error().empty() ? std::string("no response") : page.Error());
    return;
  }
  // A picture as the page itself comes decoded (off the main thread, like any other).
  if (page.Succeeded() && page.HasImage()) {
    TakeImage(page.TakeImage());
    imageUrl_ = url_;
    tapTarget_ = url_;
    Finish();
    return;
  }
  // Anything else is read as HTML; a page with neither picture nor link shows the
  // background and taps through to its own address.
  HtmlPageRefs refs = ScanHtmlPage(page.Text());
  tapTarget_ = refs.hasLink ? ResolveUrl(url_, refs.linkHref) : url_;
  if (refs.hasImage) {
    std::string src = ResolveUrl(url_, refs.imageSrc);
    if (IsWebUrl(src)) {
      imageUrl_ = std::move(src);
      picture_ = http_.GetImage(imageUrl_);
      // `page` refers to the request page_ held, so it must not be used after this.
      page_.reset();
      step_ = Step::Picture;
      return;
    }
    LogWarning("Web view: the page's picture is " + Describe(src) + ", not loaded");
  }
  Finish();
}

// A picture that fails does not fail the page: the load still ends as Loaded, the tap target
// works, and ImageUrl() keeps the address while HasImage() is false.
void WebView::OnPicture(HttpRequest& picture) {
  if (picture.Succeeded() && picture.HasImage())
    TakeImage(picture.TakeImage());
  else
    LogWarning("Web view: the page's picture did not load: " + picture.Error());
  Finish();
}

// The callback comes last, with the requests released and step_ Idle, so a handler may call
// LoadUrl without its new load being overwritten here. Fail keeps the same order.
void WebView::Finish() {
  step_ = Step::Idle;
  state_ = WebViewState::Loaded;
  page_.reset();
  picture_.reset();
  if (onLoadFinished) {
    std::string url = url_;
    onLoadFinished(url, status_);
  }
}

void WebView::Fail(std::string error) {
  step_ = Step::Idle;
  state_ = WebViewState::Failed;
  error_ = std::move(error);
  page_.reset();
  picture_.reset();
  if (onLoadFailed) {
    // LoadUrl in the handler would change url_ and clear error_, hence copies of both.
    std::string url = url_, why = error_;
    onLoadFailed(url, why);
  }
}

void WebView::TakeImage(RgbaImage image) {
  DropImage();
  // The size is stored apart from the pixels because pending_ is emptied at upload, while HasImage
  // and ImageScreenRect go on needing it.
  imageWidth_ = image.width;
  imageHeight_ = image.height;
  pending_ = std::move(image);
}

void WebView::DropImage() {
  // A texture id means something only to the renderer that made it; if that is no longer the
  // current one, the id is just forgotten.
  if (texture_ != kNoTexture && painterOwner_ && RenderSystem::Current() == painterOwner_)
    painterOwner_->DestroyTexture(texture_);
  texture_ = kNoTexture;
  pending_ = {};
  imageWidth_ = imageHeight_ = 0;
}

void WebView::TakeTaps() {
  InputSystem* input = InputSystem::Current();
  if (!input || !IsVisible() || state_ != WebViewState::Loaded) {
    // Forgetting the press means that one begun before the view was hidden or reloaded cannot turn
    // into a tap afterwards.
    press_ = {};
    return;
  }
  bool tapped = false;
  if (press_.active && press_.touch) {
    bool present = false;
    for (const Touch& t : input->Touches()) present = present || t.fingerId == press_.finger;
    // The finger went away without its end being seen here. If the press stayed active, it would
    // shut out later touches.
    if (!present) press_ = {};
  }
  for (const Touch& t : input->Touches()) {
    // One press is followed at a time; a second finger that lands meanwhile is ignored.
    if (t.phase == TouchPhase::Began && !press_.active) {
      if (rect_.Contains(t.position)) press_ = {true, true, t.fingerId};
    } else if (press_.active && press_.touch && t.fingerId == press_.finger) {
      if (t.phase == TouchPhase::Ended) {
        press_ = {};
        if (!tapped && rect_.Contains(t.position)) tapped = true;
      } else if (t.phase == TouchPhase::Canceled) {
        press_ = {};
      }
    }
  }
  // The mouse starts a press only while there are no touches, so a touch that is also reported as
  // a mouse button is not followed twice.
  if (!press_.active && input->TouchCount() == 0 && input->GetMouseButtonDown(MouseButton::Left) &&
      rect_.Contains(input->MousePosition()))
    press_ = {true, false, 0};
  // Tested after the press above, so a click whose down and up fall in the same frame still
  // counts.
  if (press_.active && !press_.touch && input->GetMouseButtonUp(MouseButton::Left)) {
    press_ = {};
    if (rect_.Contains(input->MousePosition())) tapped = true;
  }
  // Followed once the touch loop is over, because it may start a new load in this view.
  if (tapped) OpenTapTarget();
}

// Registers the painter once for each new renderer and does nothing while the renderer stays the
// same.
void WebView::EnsurePainter() {
  RenderSystem* render = RenderSystem::Current();
  if (!render || render == painterOwner_) return;
  texture_ = kNoTexture;  // a texture of another renderer is not ours to draw
  painterOwner_ = render;
  painterId_ = render->AddUiPainter([this](RenderSystem& r) { Paint(r); });
}

void WebView::Paint(RenderSystem& render) {
  if (!IsVisible() || rect_.width <= 0.f || rect_.height <= 0.f) return;
  // The early return stands before this push, so each push meets its pop below.
  render.PushClipRect(rect_, UiLayer::OnTop);
  if (!settings_.transparent)
    render.SubmitUiQuad(kNoTexture, Corners(rect_), Quad{}, settings_.backgroundColor,
                        UiLayer::OnTop);
  if (texture_ != kNoTexture) {
    // v is 1 at the bottom corners and 0 at the top ones, so v = 0 is the picture's upper edge.
    const Quad uv{Vec2{0, 1}, Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}};
    render.SubmitUiQuad(texture_, Corners(ImageScreenRect()), uv, Color::White(), UiLayer::OnTop);
  }
  render.PopClipRect(UiLayer::OnTop);
}

}  // namespace engine
