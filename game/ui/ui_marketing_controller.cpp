/*
 * Fetches the list of promotable games, picks one, loads its icon and slides its button in and
 * out. Awake chooses the placement and starts the list request, and the end of that request calls
 * HideCrossPromotion. Picking happens inside HideCrossPromotion: when _updateCrossPromotionGame is
 * up and games remain, it selects one and starts GetPNG. DisplayCrossPromotion only shows what is
 * already picked and loaded. To get a new game, raise the flag first and hide afterwards.
 */
#include "game/ui/ui_marketing_controller.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/net/http_client.h"
#include "engine/net/http_system.h"
#include "engine/platform/app.h"
#include "engine/platform/network.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/anim/scale_animators.h"
#include "game/audio/audio_controller.h"
#include "game/debug/debug.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/services/analytics_controller.h"
#include "game/services/cross_promotion.h"
#include "game/services/custom_ad_controller.h"
#include "game/services/privacy_gating.h"
#include "game/ui/ui_controller.h"
#include "game/util/list_extension.h"

namespace game {
namespace {

constexpr const char* kLogPrefix = "UIMarketingController - ";

// The bottom placement slides along y, the two side placements along x.
bool Horizontal(UIMarketingController::CrossPromotionType type) {
  return type != UIMarketingController::CrossPromotionType::Bottom;
}

// Works on a copy and replaces only the sliding coordinate: (10, 24) with Right and 85 gives (85,
// 24).
engine::Vec2 WithCoordinate(engine::Vec2 position, UIMarketingController::CrossPromotionType type,
                            float value) {
  (Horizontal(type) ? position.x : position.y) = value;
  return position;
}

}  // namespace

// The sign points away from the shown position: Right waits at 85 and slides to -8, Left waits at
// -85 and slides to 8.
float UIMarketingController::HiddenCoordinate(CrossPromotionType type) {
  switch (type) {
    case CrossPromotionType::Bottom:
      return -85.f;
    case CrossPromotionType::Left:
      return -85.f;
    case CrossPromotionType::Right:
      return 85.f;
  }
  // Reached only by a value outside the enum, which is treated like Right.
  return 85.f;
}

float UIMarketingController::ShownCoordinate(CrossPromotionType type) {
  switch (type) {
    case CrossPromotionType::Bottom:
      return 24.f;
    case CrossPromotionType::Left:
      return 8.f;
    case CrossPromotionType::Right:
      return -8.f;
  }
  return -8.f;
}

UIMarketingController::UIMarketingController(Def def)
    : _crossPromotionEnabled(def.crossPromotionEnabled),
      _crossPromotionType(def.crossPromotionType),
      _placements{def.crossPromotionBottomObject, def.crossPromotionLeftObject,
                  def.crossPromotionRightObject},
      _crossPromotionURL(std::move(def.crossPromotionURL)),
      _ownId(def.ownId),
      _internetAvailable(std::move(def.internetAvailable)) {}

void UIMarketingController::Awake() {
  if (!Claim()) return;
  for (auto& placement : _placements)
    if (engine::GameObject* o = placement.Get()) o->SetActive(false);
  // The enum value is the index, so _placements must keep the order Bottom, Left, Right.
  engine::GameObject* chosen = _placements[static_cast<int>(_crossPromotionType)].Get();
  _crossPromotionObject = chosen;
  if (chosen) {
    chosen->SetActive(true);
    _crossPromotionRect = chosen->GetComponent<engine::RectTransform>();
    _crossPromotionIconImage = chosen->GetComponent<CrossPromotion>();
    _punchScaleAnimator = chosen->GetComponent<UIRectPunchScaleAnimator>();
    // The chosen object stays active until the first hide, so it is moved out of view here.
    PlaceHidden();
  }

  _dump = engine::StateDump::Register("crossPromotion", [this] {
    nlohmann::json j;
    j["enabled"] = _crossPromotionEnabled;
    j["requested"] = _requestDone;
    j["pidList"] = _pidList;
    j["availablePidList"] = _availablePidList;
    j["selectedPid"] = _selectedCrossPromotionGameData
                           ? nlohmann::json(_selectedCrossPromotionGameData->Pid)
                           : nlohmann::json(nullptr);
    j["gameLoaded"] = _crossPromotionGameLoaded;
    j["displayed"] = _crossPromotionDisplayed;
    return j;
  });

  // Comes last because the request ends in HideCrossPromotion, which uses the references set
  // above.
  SetupCrossPromotionGameData();
}

void UIMarketingController::Update() {
  UIController* ui = UIController::Instance();
  bool gameUp = ui && ui->ActiveUI() == UIController::UIType::Game;
  // Acts only on the frame in which the game screen becomes active. _gameScreenUp blocks repeats
  // until that screen has gone and come back.
  if (gameUp && !_gameScreenUp) {
    // The flag goes up before the hide, since the hide is what consumes it.
    UpdateCrossPromotionGame();
    HideCrossPromotion();
  }
  _gameScreenUp = gameUp;
}

void UIMarketingController::OnInstanceDestroy() {
  if (_listRequest) _listRequest->Cancel();
  if (_iconRequest) _iconRequest->Cancel();
  // The slide's callbacks hold a raw rect pointer and must not outlive this component's use of it.
  _crossPromotionAnimationSequence.Kill();
  // The dump callback captures this, so its registration is dropped with the instance.
  _dump.Reset();
}

engine::GameObject* UIMarketingController::CrossPromotionObject() const {
  return _crossPromotionObject.Get();
}
engine::RectTransform* UIMarketingController::CrossPromotionRect() const {
  return _crossPromotionRect.Get();
}
CrossPromotion* UIMarketingController::CrossPromotionButton() const {
  return _crossPromotionIconImage.Get();
}

// An injected check wins, then the game controller's, then the platform's plain reachability.
bool UIMarketingController::InternetAvailable() const {
  if (_internetAvailable) return _internetAvailable();
  if (GameController* game = GameController::Instance()) return game->CheckInternetAvailability();
  return engine::IsNetworkReachable();
}

// Takes the id from the definition, then the ad controller, then the deployment, the last two by
// platform. Without any of them it is 0.
std::int32_t UIMarketingController::OwnId() const {
  if (_ownId) return *_ownId;
  bool iOS = engine::CurrentPlatform() == engine::PlatformKind::IPhone;
  if (CustomAdController* ads = CustomAdController::Instance())
    return iOS ? ads->IOSLorvenpathId() : ads->AndroidLorvenpathId();
  if (GameController* game = GameController::Instance())
    return iOS ? game->Deployment().IOSFeedId : game->Deployment().AndroidFeedId;
  return 0;
}

void UIMarketingController::PlaceHidden() {
  if (engine::RectTransform* rect = _crossPromotionRect.Get())
    rect->SetAnchoredPosition(WithCoordinate(rect->AnchoredPosition(), _crossPromotionType,
                                             HiddenCoordinate(_crossPromotionType)));
}

void UIMarketingController::SetupCrossPromotionGameData() {
  if (!InternetAvailable()) {
    // Being offline counts as an ended request. The available list stays empty, so no game is
    // picked.
    _requestDone = true;
    return;
  }
  StartRoutine(RequestCrossPromotionGameData());
}

engine::Routine UIMarketingController::RequestCrossPromotionGameData() {
  std::string url;
  if (_crossPromotionURL) {
    url = *_crossPromotionURL;
  } else if (GameController* game = GameController::Instance()) {
    url = game->Deployment().CrossPromotionURL(OwnId());
  }
  engine::HttpClient* http = engine::HttpSystem::CurrentClient();
  if (url.empty() || !http) {
    _requestDone = true;
    HideCrossPromotion();
    co_return;
  }
  _listRequest = http->Get(url);
  // The local pointer keeps the request alive after the member is reset. The member exists so that
  // OnInstanceDestroy can cancel a request still running.
  std::shared_ptr<engine::HttpRequest> request = _listRequest;
  // A plain frame wait: GCC 12 destroys a lambda inside a co_await temporary twice.
  while (!request->IsDone()) co_await engine::NextFrame{};
  _listRequest.reset();
  if (request->IsNetworkError() || request->IsHttpError()) {
    Debug::Log(std::string(kLogPrefix) + "no cross-promotion list: " +
               (request->IsHttpError() ? "HTTP " + std::to_string(request->ResponseCode())
                                       : request->Error()));
  } else {
    std::string why;
    _crossPromotionData = ReadCrossPromotionData(request->Text(), &why);
    if (_crossPromotionData) {
      // Fills the dictionary as well as the id list. SetupAvailablePidList reads _pidList, so it
      // has to follow.
      _pidList =
          FileCrossPromotionGames(*_crossPromotionData, OwnId(), _crossPromotionGameDataDictionary);
      SetupAvailablePidList();
    } else {
      Debug::Log(std::string(kLogPrefix) + "the cross-promotion list is unusable: " + why);
    }
  }
  _requestDone = true;
  // Makes the first pick too: _updateCrossPromotionGame starts out true, so a list with available
  // games leads straight to an icon download. After a failed request the list is empty and the
  // button is just put away.
  HideCrossPromotion();
}

void UIMarketingController::SetupAvailablePidList() {
  SaveGameController* save = SaveGameController::Instance();
  // Stands in for the used list when there is no save controller, so that no game is filtered out
  // as used.
  static const std::vector<std::int32_t> kNone;
  _availablePidList = AvailableCrossPromotionPids(
      _pidList, save ? save->SaveGameData().CrossPromotionUsedPidList : kNone);
}

void UIMarketingController::SetupCrossPromotion() {
  // HideCrossPromotion calls this only with a non-empty list. An id missing from the dictionary
  // leaves the previous pick in place.
  std::int32_t pid = ListExtension::GetRandomItem(_availablePidList);
  if (auto it = _crossPromotionGameDataDictionary.find(pid);
      it != _crossPromotionGameDataDictionary.end())
    _selectedCrossPromotionGameData = it->second;
}

engine::Routine UIMarketingController::GetPNG() {
  engine::HttpClient* http = engine::HttpSystem::CurrentClient();
  if (!http || !_selectedCrossPromotionGameData) co_return;
  // A request may be left over from a routine that HideCrossPromotion stopped while it was
  // waiting.
  if (_iconRequest) _iconRequest->Cancel();
  _iconRequest = http->GetImage(_selectedCrossPromotionGameData->ImageURL);
  std::shared_ptr<engine::HttpRequest> request = _iconRequest;
  // A plain frame wait: GCC 12 destroys a lambda inside a co_await temporary twice.
  while (!request->IsDone()) co_await engine::NextFrame{};
  _iconRequest.reset();
  if (!request->Succeeded()) {
    Debug::Log(std::string(kLogPrefix) + "the icon of game " +
               std::to_string(_selectedCrossPromotionGameData->Pid) + " did not load: " +
               (request->IsHttpError() ? "HTTP " + std::to_string(request->ResponseCode())
                                       : request->Error()));
    // With the update flag down this makes no new pick, so a failed icon is not tried again until
    // something raises the flag.
    HideCrossPromotion();
    co_return;
  }
  if (CrossPromotion* button = _crossPromotionIconImage.Get())
    button->SetIcon(request->TakeImage());
  // The main menu's routine polls this through GameLoaded() every 0.1 s and then asks for the
  // button.
  _crossPromotionGameLoaded = true;
}

void UIMarketingController::HideCrossPromotion() {
  // The slide is killed before the button is placed, or its next step would move the button back
  // towards view.
  _crossPromotionAnimationSequence.Kill();
  PlaceHidden();
  if (UIRectPunchScaleAnimator* punch = _punchScaleAnimator.Get()) punch->StopAnimation();

  // Both conditions are needed: an ordinary hide keeps the current game and its icon, and with no
  // games left the flag simply stays up.
  if (!_availablePidList.empty() && _updateCrossPromotionGame) {
    // Lowered before the new download, so the new game cannot be shown with the old game's icon.
    _crossPromotionGameLoaded = false;
    _updateCrossPromotionGame = false;
    SetupCrossPromotion();
    // Stops a download still waiting for the previous pick, which would otherwise mark that icon
    // as loaded for the new one.
    StopRoutine(_iconRoutine);
    _iconRoutine = StartRoutine(GetPNG());
  }
  // Also once every game is used: a button left active at its hidden place would still be
  // counted as displayed.
  _crossPromotionDisplayed = false;
  if (engine::GameObject* o = _crossPromotionObject.Get()) o->SetActive(false);
}

void UIMarketingController::DisplayCrossPromotion() {
  if (!_crossPromotionEnabled || !InternetAvailable()) return;
  // Refuses only this one stored value; other age ranges pass.
  if (StoredAgeRange() == AgeRangeType::YoungerThanThirteen) return;
  if (!_selectedCrossPromotionGameData || _selectedCrossPromotionGameData->Pid <= 0) return;
  const std::int32_t pid = _selectedCrossPromotionGameData->Pid;
  // A used game can still be the selected one. With 7 as the last available id, a tap erases it,
  // the hide finds the list empty and makes no new pick, and 7 stays selected with its icon
  // loaded. This check keeps it from showing again.
  if (std::find(_availablePidList.begin(), _availablePidList.end(), pid) == _availablePidList.end())
    return;
  // A button without its icon would be an empty frame.
  if (!_crossPromotionGameLoaded) return;
  UIController* ui = UIController::Instance();
  if (!ui || ui->ActiveUI() != UIController::UIType::MainMenu) return;
  engine::GameObject* o = _crossPromotionObject.Get();
  engine::RectTransform* rect = _crossPromotionRect.Get();
  if (!o || !rect) return;

  // Activated before the animations start, as an inactive object runs nothing.
  o->SetActive(true);
  _crossPromotionAnimationSequence.Kill();
  const CrossPromotionType type = _crossPromotionType;
  // Starts from wherever the button is now and changes one coordinate only. After a hide, a Right
  // button runs from 85 to -8; OutBack carries it slightly past the target before it settles.
  _crossPromotionAnimationSequence =
      engine::Tweens::To(
          [rect, type] {
            return Horizontal(type) ? rect->AnchoredPosition().x : rect->AnchoredPosition().y;
          },
          [rect, type](float v) {
            rect->SetAnchoredPosition(WithCoordinate(rect->AnchoredPosition(), type, v));
          },
          ShownCoordinate(type), kSlideSeconds)
          .SetEase(engine::Ease::OutBack)
          .SetTarget(rect);
  if (UIRectPunchScaleAnimator* punch = _punchScaleAnimator.Get()) punch->StartAnimation();
  _crossPromotionDisplayed = true;
  AnalyticsController::CustomEvent("UIMarketingCrossPromotionSaw");
}

void UIMarketingController::CrossPromotionClicked() {
  AudioController::Play(SoundEffectType::ButtonClick);
  if (!_selectedCrossPromotionGameData) return;
  const std::int32_t pid = _selectedCrossPromotionGameData->Pid;
  // Removed here as well as recorded in the save, because the available list is not rebuilt from
  // the save after a tap. Without a save controller the game stays used only for this session.
  std::erase(_availablePidList, pid);
  if (SaveGameController* save = SaveGameController::Instance()) {
    std::vector<std::int32_t>& used = save->SaveGameData().CrossPromotionUsedPidList;
    // Keeps each id in the saved list once.
    if (std::find(used.begin(), used.end(), pid) == used.end()) used.push_back(pid);
    save->SaveGame();
  }
  // A copy, so adding the store marker does not alter the stored record.
  std::string url = _selectedCrossPromotionGameData->RedirectURL;
  if (engine::CurrentPlatform() == engine::PlatformKind::IPhone)
    url = WithIOSStoreMarker(std::move(url));
  AnalyticsController::CustomEvent("UIMarketingCrossPromotionClicked");
  // The address came from the server: only the checked opener may take it outside.
  if (!url.empty()) engine::OpenUrl(url);
  // Raised before the hide so that the same call picks the next game and starts its icon.
  _updateCrossPromotionGame = true;
  HideCrossPromotion();
}

}  // namespace game
