#include "game/ui/ui_tutorial.h"

#include <string>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/anim/looping_animator.h"
#include "game/audio/audio_controller.h"
#include "game/frame/game_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/services/analytics_controller.h"
#include "game/ui/snap_scroll.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_game.h"
#include "game/world/tutorial_link.h"
#include "game/world/world_controller.h"
#include "game/world/world_screens.h"

namespace game {

using Rule = UITutorial::TutorialButtonDisplayType;

namespace {

// A copy of the dot template: its rect and its image, nothing else.
engine::GameObject* CloneDot(engine::GameObject* dot, engine::GameObject* parent,
                             const std::string& name) {
  engine::GameObject* copy = parent->CreateChild(name);
  auto* rect = copy->AddComponent<engine::RectTransform>();
  if (auto* from = dot->GetComponent<engine::RectTransform>()) {
    rect->SetAnchors(from->AnchorMin(), from->AnchorMax());
    rect->SetPivot(from->Pivot());
    rect->SetSizeDelta(from->SizeDelta());
    rect->SetAnchoredPosition(from->AnchoredPosition());
    copy->transform().SetLocalScale(dot->transform().LocalScale());
  }
  if (auto* image = dot->GetComponent<engine::Image>()) {
    auto* img = copy->AddComponent<engine::Image>();
    img->SetSprite(image->SpriteName());
    img->SetColor(image->GetColor());
    img->SetRaycastTarget(image->RaycastTarget());
  }
  return copy;
}

}  // namespace

UITutorial::UITutorial(const Def& def)
    : SingletonComponent(UIController::UIType::Tutorial),
      _tutorialEnabled(def.tutorialEnabled),
      _displayType(def.displayType),
      _pauseGameplayDuringTutorial(def.pauseGameplayDuringTutorial),
      _displayUIBackgroundDuringTutorial(def.displayUIBackgroundDuringTutorial),
      _displayTutorialPageIndex(def.displayTutorialPageIndex),
      _tutorialButtonDisplayType(def.tutorialButtonDisplayType),
      _tutorialPageContainer(def.tutorialPageContainer),
      _tutorialPageIndexContainer(def.tutorialPageIndexContainer),
      _previousTutorialPageButtonObject(def.previousTutorialPageButtonObject),
      _nextTutorialPageButtonObject(def.nextTutorialPageButtonObject),
      _playGameButtonObject(def.playGameButtonObject),
      _tutorialPageIndexData(def.tutorialPageIndexData),
      _selectedTutorialPageIndexData(def.selectedTutorialPageIndexData) {}

void UITutorial::Awake() {
  if (!Claim()) return;
  _tutorialPageUIScrollRectSnapScroll =
      gameObject()->GetComponentInChildren<UIScrollRectSnapScroll>(true);
  WorldScreens::Get().tutorialInProgress = _tutorialInProgress;
  TutorialLink& link = TutorialLink::Get();
  link.currentTutorialPageIndex = [] {
    UITutorial* t = Instance();
    return t ? t->_currentTutorialPageIndex : -1;
  };
  link.tutorialCheckpointIsComplete = [] {
    UITutorial* t = Instance();
    return t && t->_tutorialCheckpointIsComplete;
  };
  link.tutorialCheckpointComplete = [] {
    if (UITutorial* t = Instance()) t->TutorialCheckpointComplete();
  };
  SetupTutorial();
  dump_ = engine::StateDump::Register("tutorial", [] {
    UITutorial* t = Instance();
    WorldController* world = WorldController::Instance();
    nlohmann::json j;
    j["inProgress"] = TutorialInProgress();
    j["page"] = t ? t->_currentTutorialPageIndex : -1;
    j["checkpointComplete"] = t && t->_tutorialCheckpointIsComplete;
    if (world) j["step"] = static_cast<int>(world->CurrentTutorialStep());
    return j;
  });
}

void UITutorial::Start() {
  if (!Claimed()) return;
  if (engine::RectTransform* pages = _tutorialPageContainer.Get()) pages->SetSizeDelta({});
}

void UITutorial::OnInstanceDestroy() {
  WorldScreens::Get().tutorialInProgress = false;
  TutorialLink::Get() = {};
}

void UITutorial::SetObjectActive(engine::GameObject* o, bool on) {
  if (o && o->ActiveSelf() != on) o->SetActive(on);
}

engine::GameObject* UITutorial::PageIndexContainerObject() const {
  engine::RectTransform* r = _tutorialPageIndexContainer.Get();
  return r ? r->gameObject() : nullptr;
}

void UITutorial::SetupTutorial() {
  _tutorialPageList.clear();
  engine::RectTransform* container = _tutorialPageContainer.Get();
  const int pages = container ? container->gameObject()->ChildCount() : 0;
  for (int i = 0; i < pages; ++i) _tutorialPageList.emplace_back(container->gameObject()->Child(i));
  if (pages <= 1) {
    SetObjectActive(PageIndexContainerObject(), false);
    SetObjectActive(_previousTutorialPageButtonObject.Get(), false);
    SetObjectActive(_nextTutorialPageButtonObject.Get(), false);
  } else {
    SetObjectActive(PageIndexContainerObject(), true);
  }
  _currentTutorialPageIndex = 0;
  // No pages still counts as one: the screen is its own last page.
  _maxTutorialPages = std::max(pages, 1);

  _tutorialPageIndexArray.clear();
  if (engine::GameObject* dots = PageIndexContainerObject(); dots && dots->ChildCount() > 0) {
    engine::GameObject* dot = dots->Child(0);
    for (int n = 2; n <= _maxTutorialPages; ++n)
      CloneDot(dot, dots, kPageDotName + std::to_string(n) + ")")->SetAsLastSibling();
    std::vector<engine::Image*> images;
    dots->GetComponentsInChildren<engine::Image>(images, true);
    for (engine::Image* image : images) _tutorialPageIndexArray.emplace_back(image);
  }
  for (const auto& dot : _tutorialPageIndexArray) ApplyLook(dot.Get(), _tutorialPageIndexData);
  if (static_cast<std::size_t>(_currentTutorialPageIndex) < _tutorialPageIndexArray.size())
    ApplyLook(_tutorialPageIndexArray[static_cast<std::size_t>(_currentTutorialPageIndex)].Get(),
              _selectedTutorialPageIndexData);
  StopAllTutorialPageAnimations();
}

void UITutorial::ApplyLook(engine::Image* dot, const TutorialPageIndexData& look) {
  if (!dot) return;
  if (!look.Sprite.empty()) dot->SetSprite(look.Sprite);
  dot->SetColor(look.Color);
  dot->transform().SetLocalScale({look.Scale.x, look.Scale.y, 0.f});
}

// --- opening and closing ---

void UITutorial::DisplayTutorial() {
  SaveGameController* save = SaveGameController::Instance();
  if (!_tutorialEnabled || (save && !save->SaveGameData().TutorialEnabled)) return;
  SetPlayGameButtonObjectState(false);
  GameController* services = GameController::Instance();
  const int runs = services ? services->GamePlayCounter() : 1;
  if (_displayType == DisplayType::LaunchEveryGameplay || runs <= 1) {
    UIController* ui = UIController::Instance();
    if (!ui) return;
    ui->DisplayUITutorial();
    // A refused display (no game screen on top) starts no lessons behind the player's back.
    if (ui->ActiveUI() == UIController::UIType::Tutorial) SetTutorialInProgress();
  }
}

void UITutorial::SetTutorialInProgress() {
  SetTutorialInProgress(true);
  if (UIGame* game = UIGame::Instance()) game->SetPauseButtonInteractableState(false);
  AnalyticsController::CustomEvent("UITutorial");
}

void UITutorial::SetTutorialInProgress(bool on) {
  _tutorialInProgress = on;
  if (Claimed()) WorldScreens::Get().tutorialInProgress = on;
}

void UITutorial::Display(bool /*displayUIBackground*/) {
  UIScreen::Display(_displayUIBackgroundDuringTutorial);
}

void UITutorial::OnDisplay() {
  if (_pauseGameplayDuringTutorial) GameController::PauseGame();
  FirstTutorialPage();
}

void UITutorial::OnHide() {
  if (_pauseGameplayDuringTutorial) GameController::ResumeGame();
  StopAllTutorialPageAnimations();
  FirstTutorialPage();
}

void UITutorial::EntireTutorialSuccessfullyComplete() {
  if (!_tutorialInProgress) return;
  SetTutorialInProgress(false);
  _tutorialCheckpointIsComplete = false;
  if (UIGame* game = UIGame::Instance()) game->SetPauseButtonInteractableState(true);
  if (UIController* ui = UIController::Instance()) ui->UIHide();
  SetPlayGameButtonObjectState(false);
  if (WorldController* world = WorldController::Instance()) world->ResetGame();
}

// --- pages ---

void UITutorial::FirstTutorialPage() {
  _currentTutorialPageIndex = 0;
  if (UIScrollRectSnapScroll* snap = _tutorialPageUIScrollRectSnapScroll.Get()) {
    snap->FirstPageNoAnimation();
    snap->ButtonPageCheck();
  }
  _tutorialCheckpointIsComplete = false;
  RefreshDotsAndButtons();
}

void UITutorial::RefreshDotsAndButtons() {
  if (_displayTutorialPageIndex) {
    SetObjectActive(PageIndexContainerObject(), true);
    for (const auto& dot : _tutorialPageIndexArray) ApplyLook(dot.Get(), _tutorialPageIndexData);
    if (_currentTutorialPageIndex >= 0 &&
        static_cast<std::size_t>(_currentTutorialPageIndex) < _tutorialPageIndexArray.size())
      ApplyLook(_tutorialPageIndexArray[static_cast<std::size_t>(_currentTutorialPageIndex)].Get(),
                _selectedTutorialPageIndexData);
  } else {
    SetObjectActive(PageIndexContainerObject(), false);
  }
  engine::GameObject* previous = _previousTutorialPageButtonObject.Get();
  engine::GameObject* next = _nextTutorialPageButtonObject.Get();
  switch (_tutorialButtonDisplayType) {
    case Rule::AlwaysBothButtons:
      SetObjectActive(previous, true);
      SetObjectActive(next, true);
      DisplayPlayGameButtonOnLastTutorialPage();
      break;
    case Rule::AlwaysNextButton:
      SetObjectActive(previous, false);
      SetObjectActive(next, true);
      DisplayPlayGameButtonOnLastTutorialPage();
      break;
    case Rule::WhenCompleteBothButtons:
    case Rule::WhenCompleteNextButton:
      SetObjectActive(previous, false);
      SetObjectActive(next, false);
      SetPlayGameButtonObjectState(false);
      break;
  }
  StopAllTutorialPageAnimations();
  StartAnimationsCurrentTutorialPage();
}

void UITutorial::Turn(int by) {
  const int to = _currentTutorialPageIndex + by;
  // Off the ends there is no page to show; the buttons there should not be reachable anyway.
  if (to < 0 || to >= _maxTutorialPages) return;
  _tutorialCheckpointIsComplete = false;
  _currentTutorialPageIndex = to;
  AudioController::Play(SoundEffectType::ButtonClick);
  if (UIScrollRectSnapScroll* snap = _tutorialPageUIScrollRectSnapScroll.Get())
    snap->SetPageNoAnimation(snap->CurrentPage() + by);
  RefreshDotsAndButtons();
}

void UITutorial::NextTutorialPageUsingNextButton() {
  Turn(+1);
}

void UITutorial::PreviousTutorialPageUsingPreviousButton() {
  Turn(-1);
}

void UITutorial::TutorialCheckpointComplete() {
  if (!_tutorialInProgress) return;
  _tutorialCheckpointIsComplete = true;
  if (_tutorialButtonDisplayType == Rule::WhenCompleteBothButtons) {
    SetObjectActive(_previousTutorialPageButtonObject.Get(), true);
    SetObjectActive(_nextTutorialPageButtonObject.Get(), true);
  } else if (_tutorialButtonDisplayType == Rule::WhenCompleteNextButton) {
    SetObjectActive(_previousTutorialPageButtonObject.Get(), false);
    SetObjectActive(_nextTutorialPageButtonObject.Get(), true);
  }
  DisplayPlayGameButtonOnLastTutorialPage();
}

void UITutorial::TutorialCheckpointNotComplete() {
  if (!_tutorialInProgress) return;
  _tutorialCheckpointIsComplete = false;
  if (_tutorialButtonDisplayType == Rule::WhenCompleteBothButtons ||
      _tutorialButtonDisplayType == Rule::WhenCompleteNextButton) {
    SetObjectActive(_previousTutorialPageButtonObject.Get(), false);
    SetObjectActive(_nextTutorialPageButtonObject.Get(), false);
  }
  SetPlayGameButtonObjectState(false);
}

void UITutorial::DisplayPlayGameButtonOnLastTutorialPage() {
  UIScrollRectSnapScroll* snap = _tutorialPageUIScrollRectSnapScroll.Get();
  const bool last = snap ? snap->OnLastPage() : _currentTutorialPageIndex + 1 >= _maxTutorialPages;
  SetPlayGameButtonObjectState(last);
}

void UITutorial::DisplayPlayGameButton() {
  if (_tutorialInProgress) SetPlayGameButtonObjectState(true);
}

void UITutorial::SetPlayGameButtonObjectState(bool state) {
  SetObjectActive(_playGameButtonObject.Get(), state);
}

void UITutorial::StopAllTutorialPageAnimations() {
  for (const auto& page : _tutorialPageList) anim::StopAllUnder(page.Get());
}

void UITutorial::StartAnimationsCurrentTutorialPage() {
  if (_currentTutorialPageIndex < 0 ||
      static_cast<std::size_t>(_currentTutorialPageIndex) >= _tutorialPageList.size())
    return;
  anim::StartAllUnder(_tutorialPageList[static_cast<std::size_t>(_currentTutorialPageIndex)].Get());
}

// --- keys ---

bool UITutorial::ButtonUsable(engine::GameObject* o) const {
  if (!o || !o->ActiveInHierarchy()) return false;
  auto* button = o->GetComponent<engine::Button>();
  return button && button->IsInteractable();
}

void UITutorial::Update() {
  if (!Claimed()) return;
  HandleKeys();
}

void UITutorial::HandleKeys() {
  UIController* ui = UIController::Instance();
  if (!_tutorialInProgress || !ui || ui->ActiveUI() != UIController::UIType::Tutorial) return;
  if (UIAnimator* animator = Animator(); animator && animator->Animating()) return;
  using engine::ControllerButton;
  using engine::Input;
  using engine::KeyCode;
  const bool forward = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::PageDown) ||
                       Input::GetButtonDown(ControllerButton::A) ||
                       Input::GetButtonDown(ControllerButton::RightShoulder);
  const bool back = Input::GetKeyDown(KeyCode::Backspace) || Input::GetKeyDown(KeyCode::PageUp) ||
                    Input::GetButtonDown(ControllerButton::LeftShoulder);
  // Through the buttons' own handlers, so a key does just what the tap would.
  auto press = [](engine::GameObject* o) { o->GetComponent<engine::Button>()->onClick.Invoke(); };
  if (forward) {
    if (ButtonUsable(_nextTutorialPageButtonObject.Get()))
      press(_nextTutorialPageButtonObject.Get());
    else if (ButtonUsable(_playGameButtonObject.Get()))
      press(_playGameButtonObject.Get());
  } else if (back && ButtonUsable(_previousTutorialPageButtonObject.Get())) {
    press(_previousTutorialPageButtonObject.Get());
  }
}

}  // namespace game
