#pragma once
// The notice dialog: a title, a rich-text message and an OK button that closes it through the
// registry's close action. Each notice operation fills it in and asks the registry to show it.
//
// The tamper notice (Hacked) cannot be closed: once shown, its OK button is not interactable
// and taps on the shared background do nothing; the registry ignores the back key under it.
// While it lives this screen answers the registry's showTamperNotice hook.
// The failed-purchase notice also offers a rewarded video for coins, beside OK, while one can
// be offered (ConfirmHooks::displayCurrencyVideo is set); every other notice has OK alone.
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "game/frame/singleton_component.h"
#include "game/ui/ui_screen.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class UIInfo : public SingletonComponent<UIInfo, UIScreen> {
 public:
  enum class InfoType : std::int32_t {
    Hacked = 0,
    FailedInternetConnection = 1,
    VersionInfo = 2,
    SentFeedback = 3,
    FailedShopItemPurchase = 4,
    FailedToLoadRewardBasedVideoAd = 5,
  };

  UIInfo() : SingletonComponent(UIController::UIType::Info) {}

  void Awake() override;
  void OnInstanceDestroy() override;

  // The builder's parts; any may be null.
  void SetParts(engine::Text* title, engine::Text* content, engine::Button* okButton);
  // The video offer's button; while it shows, OK steps to `pairedOkX` (anchored x) beside it.
  void SetOfferButton(engine::Button* offer, float pairedOkX);

  void Setup(InfoType info, std::string_view titleText, std::string_view contentText);

  void Hacked();
  void FailedInternetConnection();
  void VersionInfo();
  void SentFeedback();
  void FailedShopItemPurchase();
  void FailedToLoadRewardBasedVideoAd();

  // The OK button.
  void Ok();
  // The offer's button: the notice closes and the video plays.
  void WatchVideo();
  bool Offering() const { return _offering; }

  InfoType Info() const { return _info; }
  const std::string& TitleText() const { return _title; }
  const std::string& ContentText() const { return _content; }

 protected:
  void OnDisplay() override;

 private:
  void Tell(InfoType info, std::string_view title);

  engine::Ref<engine::Text> _titleText;
  engine::Ref<engine::Text> _contentText;
  engine::Ref<engine::Button> _okButton;
  engine::Ref<engine::Button> _offerButton;
  float _okX = 0.f;
  float _pairedOkX = 0.f;
  bool _offering = false;
  InfoType _info = InfoType::Hacked;
  std::string _title;
  std::string _content;
  std::string _words;
};

}  // namespace game
