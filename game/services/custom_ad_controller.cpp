/*
 * Builds an enciphered feed URL, probes it once and, if the answer is good, loads the same URL
 * into a hidden web view that can then be shown and hidden as a banner. Awake takes the settings,
 * prepares the view, starts the probe routine and places the rect; Update repeats the privacy
 * check and the back-key hook each frame. _customAdInitialized is the gate between the two halves:
 * RequestFeed opens it, the privacy check closes it, and DisplayCustomBanner refuses while it is
 * closed.
 */
#include "game/services/custom_ad_controller.h"

#include <cctype>

#include "engine/core/runtime.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/rijndael.h"
#include "engine/net/http_client.h"
#include "engine/net/http_system.h"
#include "engine/net/url.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "engine/platform/network.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/debug/debug.h"
#include "game/frame/game_controller.h"
#include "game/services/privacy_gating.h"
#include "game/services/ui_rect_web_view.h"
#include "game/ui/ui_controller.h"

namespace game {
namespace {

constexpr const char* kDataObject = "{dataobject}";
// Over every screen of the game: a native web view sits above the game's drawing.
constexpr int kBannerCanvasSortingOrder = 1000;
constexpr engine::Vec2 kBannerSize{320.f, 50.f};

// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// bytes above 127 can be.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

FeedDeviceRecord FeedDeviceRecord::FromPlatform() {
  FeedDeviceRecord r;
  r.ProductName = engine::ProductName();
  std::vector<std::string> addresses = engine::HostIPv4Addresses();
  if (!addresses.empty()) r.IPv4 = addresses.back();
  r.Model = engine::DeviceModel();
  r.UniqueIdentifier = engine::DeviceUniqueIdentifier();
  return r;
}

CustomAdController::Def CustomAdController::DefFromDeployment(const DeploymentSettings& d) {
  Def def;
  def.aesKey = d.FeedKey;
  def.aesIvBase64 = d.FeedIV;
  // Without a complete cipher setup the URL stays empty, which Awake takes as the feed being off.
  def.feedBaseURL = d.FeedCipherConfigured() ? d.FeedBaseURL() : std::string();
  def.androidLorvenpathId = d.AndroidFeedId;
  def.iOSLorvenpathId = d.IOSFeedId;
  return def;
}

CustomAdController* CustomAdController::Create() {
  engine::GameObject* o = engine::CreateObject("Custom Ad Controller");
  engine::GameObject* canvasObject = o->CreateChild("Custom Banner Canvas");
  canvasObject->AddComponent<engine::RectTransform>();
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->SetRenderMode(engine::Canvas::RenderMode::ScreenSpaceOverlay);
  canvas->SetScaleMode(engine::Canvas::ScaleMode::ConstantPixelSize);
  // Banner sizes are density-independent points, as the ad network's are.
  float dpi = engine::Screen::Dpi();
  // At 320 dots per inch the factor is 2, so the 320 x 50 banner covers 640 x 100 pixels. A screen
  // that reports no density gets a factor of 1.
  canvas->SetConstantScaleFactor(dpi > 0.f ? dpi / 160.f : 1.f);
  canvas->SetSortingOrder(kBannerCanvasSortingOrder);
  engine::GameObject* banner = canvasObject->CreateChild("Custom Banner Advertisement");
  banner->AddComponent<engine::RectTransform>()->SetSizeDelta(kBannerSize);

  // The banner and its rect are made first, because PrepareWebView fetches the rect from the
  // banner object.
  return o->AddComponent<CustomAdController>(banner);
}

CustomAdController::CustomAdController(Def def) {
  TakeDef(std::move(def));
  _hasDef = true;
}

void CustomAdController::TakeDef(Def def) {
  _customBannerAdvertisementObject = def.customBannerAdvertisementObject;
  _aesKey = std::move(def.aesKey);
  _aesIvBase64 = std::move(def.aesIvBase64);
  _feedBaseURL = std::move(def.feedBaseURL);
  _androidLorvenpathId = def.androidLorvenpathId;
  _iOSLorvenpathId = def.iOSLorvenpathId;
  _adPosition = def.adPosition;
  _bannerAnchorPivotTop = def.bannerAnchorPivotTop;
  _bannerAnchorPivotTopLeft = def.bannerAnchorPivotTopLeft;
  _bannerAnchorPivotTopRight = def.bannerAnchorPivotTopRight;
  _bannerAnchorPivotBottom = def.bannerAnchorPivotBottom;
  _bannerAnchorPivotBottomLeft = def.bannerAnchorPivotBottomLeft;
  _bannerAnchorPivotBottomRight = def.bannerAnchorPivotBottomRight;
  _bannerAnchorPivotCenter = def.bannerAnchorPivotCenter;
  _device = std::move(def.device);
}

void CustomAdController::Awake() {
  if (!ClaimAndPersist()) return;
  if (!_hasDef) {
    GameController* game = GameController::Instance();
    Def def = DefFromDeployment(game ? game->Deployment() : DeploymentSettings{});
    // DefFromDeployment leaves the banner object null, so the one given to the constructor is
    // carried over; TakeDef would otherwise clear it.
    def.customBannerAdvertisementObject = _customBannerAdvertisementObject.Get();
    TakeDef(std::move(def));
  }
  _dumpInitialized = engine::StateDump::Register(
      "customAdInitialized", [this] { return nlohmann::json(_customAdInitialized); });
  _dumpDisplaying = engine::StateDump::Register(
      "customAdDisplaying", [this] { return nlohmann::json(_customAdDisplaying); });

  // Must come before SetCustomAdPosition, which does nothing until the banner's rect has been
  // found here.
  PrepareWebView();
  InstallBackKeyHook();

  // The first test that fails gives the reason. GetFeedURL comes last because it uses up the URL
  // template; its result stays in _feedURL for the routine.
  std::string off;
  if (_feedBaseURL.empty())
    off = "no ad-feed server and cipher pair are set";
  else if (engine::HttpSystem::CurrentClient() == nullptr)
    off = "there is no HTTP client";
  else if ((_feedURL = GetFeedURL()).empty())
    off = "the cipher key or IV is unusable";
  if (!off.empty()) {
    Debug::Log("CustomAdController - the banner feed is off: " + off + ".");
    // No probe will be sent, so it counts as finished; a caller polling FeedRequestDone would
    // otherwise wait forever.
    _feedRequestDone = true;
  } else {
    StartRoutine(RequestFeed());
  }
  SetCustomAdPosition();
}

// Cancels a probe still in flight; once answered, the routine has already let go of the request.
// The back-key hook is cleared only if the current registry is the one hooked last.
void CustomAdController::OnInstanceDestroy() {
  if (_feedRequest) _feedRequest->Cancel();
  UIController* ui = UIController::Instance();
  if (ui && _hookedRegistry.Get() == ui) ui->customAdDisplaying = nullptr;
  _dumpInitialized.Reset();
  _dumpDisplaying.Reset();
}

void CustomAdController::Update() {
  // The age gate may have answered since the last frame.
  CustomBannerPrivacyCheck();
  InstallBackKeyHook();
}

void CustomAdController::InstallBackKeyHook() {
  // The registry comes and goes with the game scene; each new one gets the hook.
  UIController* ui = UIController::Instance();
  // Update calls this every frame, so a registry that already has the hook is left alone. The hook
  // captures no pointer to this object and asks through the static call, which answers false
  // without an instance.
  if (!ui || _hookedRegistry.Get() == ui) return;
  ui->customAdDisplaying = [] { return CustomAdController::Displaying(); };
  _hookedRegistry = ui;
}

void CustomAdController::PrepareWebView() {
  engine::GameObject* banner = _customBannerAdvertisementObject.Get();
  if (!banner) return;
  banner->SetActive(true);
  _customBannerAdvertisementRect = banner->GetComponent<engine::RectTransform>();
  auto* web = gameObject()->AddComponent<UIRectWebView>();
  _customBannerAdvertisementWebView = web;
  web->Bind(_customBannerAdvertisementRect.Get());
  engine::WebViewSettings& s = web->View().Settings();
  s.horizontalScrollBar = false;
  s.verticalScrollBar = false;
  s.httpAuthenticationPopups = false;
  s.linkCallouts = false;
  s.bouncing = false;
  s.userZoom = false;
  s.dragInteraction = false;
  s.backButtonHandling = false;
  s.openLinksExternally = true;
  // The view and its object both start switched off; DisplayCustomBanner turns them on together.
  web->View().SetEnabled(false);
  banner->SetActive(false);
}

void CustomAdController::SetCustomAdPosition() {
  engine::RectTransform* rect = _customBannerAdvertisementRect.Get();
  if (!rect) return;
  // The centre serves any position without a case below.
  engine::Vec2 v = _bannerAnchorPivotCenter;
  switch (_adPosition) {
    case engine::AdPosition::Top:
      v = _bannerAnchorPivotTop;
      break;
    case engine::AdPosition::Bottom:
      v = _bannerAnchorPivotBottom;
      break;
    case engine::AdPosition::TopLeft:
      v = _bannerAnchorPivotTopLeft;
      break;
    case engine::AdPosition::TopRight:
      v = _bannerAnchorPivotTopRight;
      break;
    case engine::AdPosition::BottomLeft:
      v = _bannerAnchorPivotBottomLeft;
      break;
    case engine::AdPosition::BottomRight:
      v = _bannerAnchorPivotBottomRight;
      break;
    default:
      break;
  }
  // One point is used for both anchors and the pivot, which pairs the same spot on banner and
  // parent: {0.5, 0} ties the banner's bottom middle to the parent's bottom middle, so it sits
  // inside the edge at any banner size.
  rect->SetAnchors(v, v);
  rect->SetPivot(v);
}

// Only the product name is lowered. An empty field keeps its separator, so the field count stays
// at five: id 7 and product "My Game" with the rest empty give "7|my game|||".
std::string CustomAdController::GetQueryStringParameter() const {
  FeedDeviceRecord d = _device ? _device() : FeedDeviceRecord::FromPlatform();
  return std::to_string(_androidLorvenpathId) + "|" + Lower(d.ProductName) + "|" + d.IPv4 + "|" +
         d.Model + "|" + d.UniqueIdentifier;
}

std::string CustomAdController::EncryptAes(std::string_view queryString) const {
  std::optional<engine::crypto::Bytes> iv = engine::crypto::Base64Decode(_aesIvBase64);
  if (!iv) return {};
  std::optional<engine::crypto::Bytes> cipher = engine::crypto::Rijndael256CbcEncrypt(
      engine::crypto::AsBytes(_aesKey), *iv, engine::crypto::AsBytes(queryString));
  // Wiped ahead of the cipher check, so the decoded IV is cleared whether or not the encryption
  // worked.
  engine::crypto::SecureWipe(*iv);
  if (!cipher) return {};
  return engine::crypto::Base64Encode(*cipher);
}

// Works once per template: the filled URL replaces _feedBaseURL, so a second call finds no
// placeholder and returns empty. If the cipher fails, the template is left as it was.
std::string CustomAdController::GetFeedURL() {
  if (_feedBaseURL.find(kDataObject) == std::string::npos) return {};
  std::string cipher = EncryptAes(GetQueryStringParameter());
  if (cipher.empty()) return {};
  // Base64 text can hold "+", "/" and "=", which have meanings of their own in a URL.
  const std::string data = engine::EscapeUrl(cipher);
  std::string url;
  std::size_t from = 0;
  // Copies the text before each placeholder, then the data, and resumes after the placeholder.
  // With data X, "a={dataobject}&b={dataobject}" becomes "a=X&b=X". The search runs over the
  // template, so inserted data is never scanned.
  for (std::size_t at; (at = _feedBaseURL.find(kDataObject, from)) != std::string::npos;
       from = at + std::char_traits<char>::length(kDataObject))
    url.append(_feedBaseURL, from, at - from).append(data);
  url.append(_feedBaseURL, from, std::string::npos);
  _feedBaseURL = url;
  return url;
}

engine::Routine CustomAdController::RequestFeed() {
  engine::HttpClient* http = engine::HttpSystem::CurrentClient();
  if (!http) co_return;
  _feedRequest = http->Get(_feedURL);
  // The member lets OnInstanceDestroy cancel the request; this local copy keeps it alive for the
  // checks below, after the member is reset.
  std::shared_ptr<engine::HttpRequest> request = _feedRequest;
  // A plain frame wait: GCC 12 destroys a lambda inside a co_await temporary twice.
  while (!request->IsDone()) co_await engine::NextFrame{};
  _feedRequest.reset();
  // Set before the answer is judged, so a failed probe counts as done too. Permission is then
  // asked again, as it may have changed during the wait.
  _feedRequestDone = true;
  // The body is not used: the web view fetches the banner page itself.
  if (!CustomBannerAllowed() || request->IsNetworkError() || request->IsHttpError() ||
      request->ResponseCode() != 200) {
    _customAdInitialized = false;
    co_return;
  }
  if (UIRectWebView* web = _customBannerAdvertisementWebView.Get()) {
    // Loading starts now with the view hidden, so a later display only has to show it.
    web->View().LoadUrl(_feedURL);
    web->View().Hide();
  }
  _customAdInitialized = true;
  CustomBannerPrivacyCheck();
}

// Once the probe is over this works one way: nothing sets _customAdInitialized again, so a
// permission that is lost and then regained does not bring the banner back during the run.
void CustomAdController::CustomBannerPrivacyCheck() {
  if (CustomBannerAllowed()) return;
  _customAdInitialized = false;
  if (_customAdDisplaying) HideCustomBanner();
}

bool CustomAdController::DisplayCustomBanner() {
  // Runs first because it may clear _customAdInitialized, which is tested just below; an answer
  // stored since the last frame therefore counts at once.
  CustomBannerPrivacyCheck();
  UIRectWebView* web = _customBannerAdvertisementWebView.Get();
  if (!_customAdInitialized || !web) return false;
  if (engine::GameObject* banner = _customBannerAdvertisementObject.Get()) banner->SetActive(true);
  web->View().SetEnabled(true);
  web->View().Show();
  _customAdDisplaying = true;
  return true;
}

// Can be called when nothing is shown: the view and the object are each checked for existence, and
// the flag is cleared in any case.
void CustomAdController::HideCustomBanner() {
  if (UIRectWebView* web = _customBannerAdvertisementWebView.Get()) {
    web->View().Hide();
    web->View().SetEnabled(false);
  }
  if (engine::GameObject* banner = _customBannerAdvertisementObject.Get()) banner->SetActive(false);
  _customAdDisplaying = false;
}

engine::RectTransform* CustomAdController::CustomBannerAdvertisementRect() const {
  return _customBannerAdvertisementRect.Get();
}

UIRectWebView* CustomAdController::CustomBannerAdvertisementWebView() const {
  return _customBannerAdvertisementWebView.Get();
}

}  // namespace game
