/*
 * Fills in the notice dialog and has the UI controller show it. Each notice method writes its
 * message into _content and calls Tell, which sets the title, pushes both strings to the text
 * widgets through Setup and requests the display. OnDisplay then arranges the buttons from _info,
 * so _info must be set before the screen comes up.
 */
#include "game/ui/ui_info.h"

#include <functional>

#include "engine/platform/app.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ui/ui_confirm.h"
#include "game/ui/ui_controller.h"

namespace game {

void UIInfo::Awake() {
  if (!Claim()) return;
  _title.reserve(32);
  _content.reserve(96);
  if (UIController* ui = UIController::Instance()) {
    // Captures nothing and looks the instance up on each call, so a call made when there is no
    // instance does nothing.
    ui->showTamperNotice = [] {
      if (UIInfo* info = Instance()) info->Hacked();
    };
  }
}

void UIInfo::OnInstanceDestroy() {
  if (UIController* ui = UIController::Instance()) ui->showTamperNotice = {};
}

void UIInfo::SetParts(engine::Text* title, engine::Text* content, engine::Button* okButton) {
  _titleText = title;
  _contentText = content;
  _okButton = okButton;
}

void UIInfo::SetOfferButton(engine::Button* offer, float pairedOkX) {
  _offerButton = offer;
  _pairedOkX = pairedOkX;
  // OK's resting x is read from the button itself, so SetParts must run first. Otherwise _okX
  // keeps its 0 and OnDisplay would move OK there.
  if (engine::Button* ok = _okButton.Get())
    if (auto* rect = ok->GetComponent<engine::RectTransform>()) _okX = rect->AnchoredPosition().x;
  if (offer) offer->gameObject()->SetActive(false);
}

void UIInfo::Setup(InfoType info, std::string_view titleText, std::string_view contentText) {
  _info = info;
  // Tell passes the members themselves back in. A view that starts at the member's own buffer is
  // taken to be the whole member and is not copied onto itself.
  if (titleText.data() != _title.data()) _title.assign(titleText);
  if (contentText.data() != _content.data()) _content.assign(contentText);
  if (engine::Text* t = _titleText.Get()) t->SetText(_title);
  if (engine::Text* t = _contentText.Get()) t->SetText(_content);
}

// Expects _content to hold the message already, as only the title is passed in.
void UIInfo::Tell(InfoType info, std::string_view title) {
  _title.assign(title);
  Setup(info, _title, _content);
  if (UIController* ui = UIController::Instance()) ui->DisplayUIInfo();
}

void UIInfo::Hacked() {
  _content.assign("Change save file back to original data!");
  Tell(InfoType::Hacked, "Hacked");
}

void UIInfo::FailedInternetConnection() {
  _content.assign("Not connected to the internet!");
  Tell(InfoType::FailedInternetConnection, "Internet Failed");
}

void UIInfo::VersionInfo() {
  _content.assign("v");
  _content.append(engine::AppVersion());
  Tell(InfoType::VersionInfo, "Version");
}

void UIInfo::SentFeedback() {
  _content.assign("Successfully sent. Thank you for the feedback!");
  Tell(InfoType::SentFeedback, "Feedback");
}

void UIInfo::FailedShopItemPurchase() {
  // _words is a reused buffer and the currency word is appended to it, so it has to be emptied
  // first. The added 's' makes the plural: "coin" would become "coins".
  _words.clear();
  AppendCurrencyWord(_words);
  _words.push_back('s');
  ComposeHighlighted(_content, "Purchase failed, not enough ", DialogCurrencyColor(), _words, ".");
  Tell(InfoType::FailedShopItemPurchase, "Purchase");
}

void UIInfo::FailedToLoadRewardBasedVideoAd() {
  _content.assign("Sorry, no video ads available. Please try again later!");
  Tell(InfoType::FailedToLoadRewardBasedVideoAd, "Video Ad");
}

void UIInfo::Ok() {
  if (UIController* ui = UIController::Instance()) ui->UIHide();
}

void UIInfo::WatchVideo() {
  // Copied first: closing the notice may change what is plugged in.
  std::function<void()> video = ConfirmHooks::Get().displayCurrencyVideo;
  if (UIController* ui = UIController::Instance()) ui->UIHide();
  // With no video plugged in, the tap just closes the notice.
  if (video) video();
}

void UIInfo::OnDisplay() {
  // Decided once per display, so a hook that changes while the notice is open does not alter the
  // buttons.
  _offering = _info == InfoType::FailedShopItemPurchase &&
              static_cast<bool>(ConfirmHooks::Get().displayCurrencyVideo);
  if (engine::Button* offer = _offerButton.Get()) {
    offer->gameObject()->SetActive(_offering);
    if (engine::Button* ok = _okButton.Get())
      if (auto* rect = ok->GetComponent<engine::RectTransform>()) {
        engine::Vec2 p = rect->AnchoredPosition();
        // Written for both cases, because an earlier notice may have left OK at the paired
        // position.
        p.x = _offering ? _pairedOkX : _okX;
        rect->SetAnchoredPosition(p);
      }
  }
  // _info starts as Hacked, so a display before any Setup gets the locked form too.
  const bool hacked = _info == InfoType::Hacked;
  // Every other notice closes with OK again, whatever was shown before it.
  if (engine::Button* ok = _okButton.Get()) ok->SetInteractable(!hacked);
  if (!hacked) return;
  if (UIController* ui = UIController::Instance()) ui->RemoveUIBackgroundButtonListeners();
}

}  // namespace game
