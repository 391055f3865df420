#pragma once
// The tutorial overlay: one page per lesson in a snap-scrolling row, a row of page dots, and
// Previous / Next / Play buttons shown by a button rule. The world's lessons read which page
// is up and report when the player has done what it asks (the checkpoint); the rule may hold
// Next back until then. Play on the last page ends the tutorial and restarts the run from
// scratch. Each page's animators run only while that page is shown.
//
// Keys, for players without a touch screen (the arrows steer the stoker during the lessons,
// so they stay with steering): Return, Page Down, a controller's A or right shoulder press
// Next (Play on the last page); Backspace, Page Up or the left shoulder press Previous. Each
// only where that button is up and interactable. Escape does nothing here: the tutorial
// closes only through Play.
//
// A page turn never leaves the pages: Previous on the first page and Next on the last are
// ignored, whatever the buttons show.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/dump/state_dump.h"
#include "game/frame/singleton_component.h"
#include "game/ui/ui_screen.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class UIScrollRectSnapScroll;

// The look of a page dot.
struct TutorialPageIndexData {
  std::string Sprite;
  engine::Color Color = engine::Color::White();
  engine::Vec2 Scale{1.f, 1.f};
};

class UITutorial : public SingletonComponent<UITutorial, UIScreen> {
 public:
  enum class DisplayType : std::int32_t {
    FirstLaunchEveryGameplay = 0,  // only on the first run after the app starts
    LaunchEveryGameplay = 1,       // on every run
  };
  enum class TutorialButtonDisplayType : std::int32_t {
    AlwaysBothButtons = 0,
    AlwaysNextButton = 1,
    WhenCompleteBothButtons = 2,
    WhenCompleteNextButton = 3,
  };

  static constexpr const char* kPageDotName = "Tutorial Page Selected (";

  // The designer's settings and the scene's parts; null parts are skipped.
  struct Def {
    bool tutorialEnabled = true;
    DisplayType displayType = DisplayType::FirstLaunchEveryGameplay;
    bool pauseGameplayDuringTutorial = true;
    bool displayUIBackgroundDuringTutorial = true;
    bool displayTutorialPageIndex = true;
    TutorialButtonDisplayType tutorialButtonDisplayType =
        TutorialButtonDisplayType::AlwaysBothButtons;
    engine::RectTransform* tutorialPageContainer = nullptr;       // its children: the pages
    engine::RectTransform* tutorialPageIndexContainer = nullptr;  // first child: the dot
    engine::GameObject* previousTutorialPageButtonObject = nullptr;
    engine::GameObject* nextTutorialPageButtonObject = nullptr;
    engine::GameObject* playGameButtonObject = nullptr;
    TutorialPageIndexData tutorialPageIndexData;
    TutorialPageIndexData selectedTutorialPageIndexData;
  };

  UITutorial() : SingletonComponent(UIController::UIType::Tutorial) {}
  explicit UITutorial(const Def& def);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnInstanceDestroy() override;

  // Follows the designer's background setting whatever the caller asks.
  void Display(bool displayUIBackground) override;

  // Called by the run's screen as each run begins: opens the tutorial when it is due.
  void DisplayTutorial();

  // The buttons.
  void PreviousTutorialPageUsingPreviousButton();
  void NextTutorialPageUsingNextButton();
  void EntireTutorialSuccessfullyComplete();

  // The world's lessons report here; both are ignored while no tutorial runs.
  void TutorialCheckpointComplete();
  void TutorialCheckpointNotComplete();

  void DisplayPlayGameButton();
  void SetPlayGameButtonObjectState(bool state);
  void DisplayPlayGameButtonOnLastTutorialPage();
  // A tutorial starts: the world's lessons run and the run's pause button goes dead.
  void SetTutorialInProgress();
  // Only the flag, as the world sees it; for scenes without the screens.
  void SetTutorialInProgress(bool on);
  void SetTutorialEnabled(bool value) { _tutorialEnabled = value; }
  void FirstTutorialPage();
  void SetupTutorial();
  void StartAnimationsCurrentTutorialPage();
  void StopAllTutorialPageAnimations();

  // Null-safe: false with no tutorial screen.
  static bool TutorialInProgress() { return Instance() && Instance()->_tutorialInProgress; }
  bool TutorialCheckpointIsComplete() const { return _tutorialCheckpointIsComplete; }
  int MaxTutorialPages() const { return _maxTutorialPages; }
  int CurrentTutorialPageIndex() const { return _currentTutorialPageIndex; }
  bool TutorialEnabled() const { return _tutorialEnabled; }
  DisplayType CurrentDisplayType() const { return _displayType; }
  TutorialButtonDisplayType ButtonDisplayType() const { return _tutorialButtonDisplayType; }
  const std::vector<engine::Ref<engine::Image>>& TutorialPageIndexArray() const {
    return _tutorialPageIndexArray;
  }

 protected:
  void OnDisplay() override;
  void OnHide() override;

 private:
  void RefreshDotsAndButtons();
  void ApplyLook(engine::Image* dot, const TutorialPageIndexData& look);
  void Turn(int by);
  void HandleKeys();
  static void SetObjectActive(engine::GameObject* o, bool on);
  engine::GameObject* PageIndexContainerObject() const;
  bool ButtonUsable(engine::GameObject* o) const;

  bool _tutorialEnabled = true;
  DisplayType _displayType = DisplayType::FirstLaunchEveryGameplay;
  bool _pauseGameplayDuringTutorial = true;
  bool _displayUIBackgroundDuringTutorial = true;
  bool _displayTutorialPageIndex = true;
  TutorialButtonDisplayType _tutorialButtonDisplayType =
      TutorialButtonDisplayType::AlwaysBothButtons;
  engine::Ref<engine::RectTransform> _tutorialPageContainer;
  engine::Ref<engine::RectTransform> _tutorialPageIndexContainer;
  engine::Ref<engine::GameObject> _previousTutorialPageButtonObject;
  engine::Ref<engine::GameObject> _nextTutorialPageButtonObject;
  engine::Ref<engine::GameObject> _playGameButtonObject;
  TutorialPageIndexData _tutorialPageIndexData;
  TutorialPageIndexData _selectedTutorialPageIndexData;
  engine::Ref<UIScrollRectSnapScroll> _tutorialPageUIScrollRectSnapScroll;

  bool _tutorialInProgress = false;
  bool _tutorialCheckpointIsComplete = false;
  int _maxTutorialPages = 1;
  int _currentTutorialPageIndex = 0;
  std::vector<engine::Ref<engine::GameObject>> _tutorialPageList;
  std::vector<engine::Ref<engine::Image>> _tutorialPageIndexArray;
  engine::StateDump::Registration dump_;
};

}  // namespace game
