#pragma once
// The game's own banner, served by the maker's ad-feed server and shown in a web view over
// a fixed banner rectangle, in place of the ad network's banner.
//   - At start the controller fills the feed URL: its "d" value is the URL-escaped Base64 of
//     a five-field device record ("id|product|ipv4|model|device id") enciphered with
//     Rijndael-256 (32-byte block and key, CBC, zero padding) under the deployment's key
//     text and IV. It probes that URL once; only a 200 answer, for a player who is not known
//     to be under eighteen and has not opted out of personal data, makes the web banner
//     usable (CustomAdInitialized). Nothing retries a failed probe during the run.
//   - The age gate may learn the player's age after the probe: the privacy check runs every
//     frame, and again before each display, so a player aged 13 to 17 never sees it.
//   - DisplayCustomBanner / HideCustomBanner show and hide it; while it is on screen the
//     screen registry leaves the back key alone (CustomAdDisplaying).
//   - Without an ad-feed server or a usable key and IV the feed stays off, and says so once
//     in the debug log. Nothing logs the key, the IV, the device record or the cipher text
//     (so never the feed URL either).
// Requests run off the main thread and are polled by the feed routine. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/ad_network.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/dump/state_dump.h"
#include "engine/routine/routine.h"
#include "game/frame/deployment_settings.h"
#include "game/frame/singleton_component.h"

namespace engine {
class GameObject;
class HttpRequest;
class RectTransform;
}  // namespace engine

namespace game {

class UIRectWebView;

// What the feed record says about the device.
struct FeedDeviceRecord {
  std::string ProductName;
  std::string IPv4;  // the last IPv4 address of the host name's lookup; empty without one
  std::string Model;
  std::string UniqueIdentifier;
  // The platform's (the host-name lookup runs once, here).
  static FeedDeviceRecord FromPlatform();
};

class CustomAdController : public SingletonComponent<CustomAdController> {
 public:
  struct Def {
    engine::GameObject* customBannerAdvertisementObject = nullptr;  // its rect is the banner's
    std::string aesKey;                                             // 32 ASCII characters
    std::string aesIvBase64;                                        // Base64 of 32 bytes
    // "{dataobject}" is replaced by the escaped cipher text; empty: the feed is off.
    std::string feedBaseURL;
    std::int32_t androidLorvenpathId = 0;
    std::int32_t iOSLorvenpathId = 0;
    engine::AdPosition adPosition = engine::AdPosition::Bottom;
    engine::Vec2 bannerAnchorPivotTop{0.5f, 1.f};
    engine::Vec2 bannerAnchorPivotTopLeft{0.f, 1.f};
    engine::Vec2 bannerAnchorPivotTopRight{1.f, 1.f};
    engine::Vec2 bannerAnchorPivotBottom{0.5f, 0.f};
    engine::Vec2 bannerAnchorPivotBottomLeft{0.f, 0.f};
    engine::Vec2 bannerAnchorPivotBottomRight{1.f, 0.f};
    engine::Vec2 bannerAnchorPivotCenter{0.5f, 0.5f};
    // The device record's source; empty: the platform's.
    std::function<FeedDeviceRecord()> device;
  };
  // The deployment's server, ids and cipher pair.
  static Def DefFromDeployment(const DeploymentSettings& deployment);

  // The controller as the app has it: a persistent root object with the banner's own
  // overlay canvas (scaled by dots per inch / 160) holding a 320 x 50 banner rect, set up from
  // the game services' deployment settings.
  static CustomAdController* Create();

  // Without a Def, Awake takes the game services' deployment settings.
  explicit CustomAdController(engine::GameObject* customBannerAdvertisementObject = nullptr)
      : _customBannerAdvertisementObject(customBannerAdvertisementObject) {}
  explicit CustomAdController(Def def);

  void Awake() override;
  void Update() override;
  void OnInstanceDestroy() override;

  // The plain record and its cipher text (standard Base64); empty when the key or IV is
  // unusable.
  std::string GetQueryStringParameter() const;
  std::string EncryptAes(std::string_view queryString) const;
  // Fills "{dataobject}" in the template (consuming it) and returns the URL; empty when
  // there is nothing to fill or the cipher fails.
  std::string GetFeedURL();
  void CustomBannerPrivacyCheck();
  void SetCustomAdPosition();

  // False (nothing shown) unless the web banner is usable; the caller falls back to the
  // network banner.
  bool DisplayCustomBanner();
  void HideCustomBanner();

  bool CustomAdInitialized() const { return _customAdInitialized; }
  bool CustomAdDisplaying() const { return _customAdDisplaying; }
  // Whether the probe has been answered (in any way) or was never sent.
  bool FeedRequestDone() const { return _feedRequestDone; }
  std::int32_t AndroidLorvenpathId() const { return _androidLorvenpathId; }
  std::int32_t IOSLorvenpathId() const { return _iOSLorvenpathId; }
  void SetAndroidLorvenpathId(std::int32_t id) { _androidLorvenpathId = id; }
  engine::AdPosition AdPosition() const { return _adPosition; }
  void SetAdPosition(engine::AdPosition position) { _adPosition = position; }
  engine::RectTransform* CustomBannerAdvertisementRect() const;
  UIRectWebView* CustomBannerAdvertisementWebView() const;

  // Null-safe entry points: the ad controller's banner calls, the registry's back key and
  // the age gate's hand-over.
  static bool TryDisplayBanner() {
    CustomAdController* c = Instance();
    return c && c->DisplayCustomBanner();
  }
  static void HideBanner() {
    if (CustomAdController* c = Instance()) c->HideCustomBanner();
  }
  static bool Displaying() {
    CustomAdController* c = Instance();
    return c && c->CustomAdDisplaying();
  }
  static void PrivacyCheck() {
    if (CustomAdController* c = Instance()) c->CustomBannerPrivacyCheck();
  }

 private:
  void TakeDef(Def def);
  void PrepareWebView();
  void InstallBackKeyHook();
  engine::Routine RequestFeed();

  engine::Ref<engine::GameObject> _customBannerAdvertisementObject;
  std::string _aesKey, _aesIvBase64, _feedBaseURL;
  std::int32_t _androidLorvenpathId = 0, _iOSLorvenpathId = 0;
  engine::AdPosition _adPosition = engine::AdPosition::Bottom;
  engine::Vec2 _bannerAnchorPivotTop, _bannerAnchorPivotTopLeft, _bannerAnchorPivotTopRight,
      _bannerAnchorPivotBottom, _bannerAnchorPivotBottomLeft, _bannerAnchorPivotBottomRight,
      _bannerAnchorPivotCenter;
  std::function<FeedDeviceRecord()> _device;
  bool _hasDef = false;

  engine::Ref<engine::RectTransform> _customBannerAdvertisementRect;
  engine::Ref<UIRectWebView> _customBannerAdvertisementWebView;
  std::string _feedURL;
  bool _customAdInitialized = false;
  bool _customAdDisplaying = false;
  bool _feedRequestDone = false;
  std::shared_ptr<engine::HttpRequest> _feedRequest;
  engine::Ref<engine::Component> _hookedRegistry;
  engine::StateDump::Registration _dumpInitialized, _dumpDisplaying;
};

}  // namespace game
