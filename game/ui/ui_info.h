#pragma once
// The notice dialog: a title, a rich-text message and an OK button that closes it through the
// registry's close action. Each notice operation fills it in and asks the registry to show it.
//
// The tamper notice (Hacked) cannot be closed: once shown, its OK button is not interactable
// and taps on the shared background do nothing; the registry ignores the back key under it.
// While it lives this screen answers the registry's showTamperNotice hook.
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

  void Setup(InfoType info, std::string_view titleText, std::string_view contentText);

  void Hacked();
  void FailedInternetConnection();
  void VersionInfo();
  void SentFeedback();
  void FailedShopItemPurchase();
  void FailedToLoadRewardBasedVideoAd();

  // The OK button.
  void Ok();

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
  InfoType _info = InfoType::Hacked;
  std::string _title;
  std::string _content;
  std::string _words;
};

}  // namespace game
