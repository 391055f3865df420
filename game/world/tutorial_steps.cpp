// The world's side of the tutorial: each frame of a tutorial that is not yet a live run, the
// director looks at the page on screen, sets out what that page needs (the move targets, a
// wave of enemies, the one piece of coal), watches for the player to do it, and reports the
// page's checkpoint to the tutorial screen. A lesson's step only moves forward; a page whose
// lesson is already behind completes at once.
#include <algorithm>

#include "engine/render/camera.h"
#include "game/world/coal.h"
#include "game/world/player_controller.h"
#include "game/world/tutorial_link.h"
#include "game/world/tutorial_object.h"
#include "game/world/world_controller.h"

namespace game {

using Step = WorldController::TutorialStep;

namespace {

constexpr int kEnemiesToKnockOut = 3;

enum Page { kMovePage = 0, kIndicatorPage = 1, kEnemyPage = 2, kCoalPage = 3, kFinishPage = 4 };

bool StrictlyInView(engine::Vec3 p) {
  engine::Camera* cam = engine::Camera::Main();
  if (!cam) return true;  // no camera, no screen edge to leave by
  engine::Vec3 v = cam->WorldToViewportPoint(p);
  return v.x > 0.f && v.x < 1.f && v.y > 0.f && v.y < 1.f;
}

}  // namespace

void WorldController::CollectTutorialProps() {
  _tutorialObjects.clear();
  if (engine::Transform* container = _tutorialObjectContainer.Get()) {
    std::vector<TutorialObject*> found;
    container->gameObject()->GetComponentsInChildren<TutorialObject>(found, true);
    for (TutorialObject* t : found) _tutorialObjects.emplace_back(t);
  }
  engine::GameObject* coal = _tutorialCoalObject.Get();
  _tutorialCoal = coal ? coal->GetComponent<Coal>() : nullptr;
}

void WorldController::ShowMoveTargets(bool on) {
  engine::Transform* container = _tutorialObjectContainer.Get();
  if (container && container->gameObject()->ActiveSelf() != on)
    container->gameObject()->SetActive(on);
}

void WorldController::ShowTutorialCoal(bool on) {
  engine::GameObject* o = _tutorialCoalObject.Get();
  if (!o || o->ActiveSelf() == on) return;
  Coal* coal = _tutorialCoal.Get();
  if (!on && coal && coal->IsBeingCarried()) {
    // A hidden piece still in the stoker's hands would block every pick-up after it.
    if (PlayerController* player = PlayerController::Instance();
        player && player->CurrentCoal() == coal)
      player->ResetCurrentCoal();
    coal->Setup();
  }
  o->SetActive(on);
}

void WorldController::PutTutorialCoalBack() {
  if (Coal* coal = _tutorialCoal.Get()) {
    coal->ResetVelocity();
    coal->transform().SetPosition(_tutorialCoalStartPosition);
  } else if (engine::GameObject* o = _tutorialCoalObject.Get()) {
    o->transform().SetPosition(_tutorialCoalStartPosition);
  }
}

// Every frame of the coal page: a delivered piece goes home, and so does one that has left
// the screen (thrown or drifted) unless the stoker is carrying it.
void WorldController::ManageTutorialCoal() {
  Coal* coal = _tutorialCoal.Get();
  if (!coal) return;
  if (_usedTutorialCoal) {
    PutTutorialCoalBack();
    _usedTutorialCoal = false;
  } else if (!coal->IsBeingCarried() && !StrictlyInView(coal->transform().Position())) {
    PutTutorialCoalBack();
  }
}

void WorldController::DoTutorial() {
  const TutorialLink& link = TutorialLink::Get();
  const bool complete = link.CheckpointIsComplete();
  switch (link.CurrentPage()) {
    case kMovePage: {
      engine::Transform* container = _tutorialObjectContainer.Get();
      const int targets = container ? container->gameObject()->ChildCount() : 0;
      if (_currentTutorialStep == Step::TeachMove) {
        if (_moveCounter < targets) {
          ShowMoveTargets(true);
        } else {
          link.ReportCheckpoint();
          _currentTutorialStep = Step::TeachIndicator;
        }
      } else if (!complete) {
        ShowMoveTargets(true);
        link.ReportCheckpoint();
      }
      break;
    }
    case kIndicatorPage:
      ShowMoveTargets(false);
      if (_currentTutorialStep == Step::TeachIndicator) _currentTutorialStep = Step::TeachEnemy;
      if (!complete) link.ReportCheckpoint();
      break;
    case kEnemyPage:
      if (_currentTutorialStep == Step::TeachEnemy) {
        if (_enemyDestroyCounter >= kEnemiesToKnockOut) {
          link.ReportCheckpoint();
          _currentTutorialStep = Step::TeachCoal;
        } else if (_enemyDestroyCounter == 0 && _currentNumberOfEnemies <= 0) {
          SpawnEnemy();  // the tutorial's one wave; its timer starts due
        }
      } else if (!complete) {
        link.ReportCheckpoint();
      }
      break;
    case kCoalPage:
      if (_currentTutorialStep == Step::TeachCoal) {
        if (_usedTutorialCoal) {
          link.ReportCheckpoint();
          _currentTutorialStep = Step::FinishTutorial;
        } else {
          ShowTutorialCoal(true);
        }
      } else if (!complete) {
        // Come back to after the lesson: done at once, or a rule that waits for the
        // checkpoint would leave no button to leave by.
        link.ReportCheckpoint();
      }
      ManageTutorialCoal();
      break;
    case kFinishPage:
      if (_currentTutorialStep == Step::FinishTutorial && !complete) link.ReportCheckpoint();
      ShowTutorialCoal(false);
      break;
    default:
      break;
  }
}

void WorldController::ResetTutorial() {
  // The props may have been handed over after the director woke.
  if (_tutorialObjects.empty() || (_tutorialCoalObject && !_tutorialCoal)) CollectTutorialProps();
  for (const auto& target : _tutorialObjects)
    if (TutorialObject* t = target.Get()) t->ResetTrigger();
  ShowMoveTargets(false);
  _moveCounter = 0;
  _barrierCounter = 0;
  _enemyDestroyCounter = 0;
  _currentEnemySpawnRate = def_.EasyEnemySpawnRate;
  _enemySpawnTimer = def_.EasyEnemySpawnRate;
  PutTutorialCoalBack();
  ShowTutorialCoal(false);
  _usedTutorialCoal = false;
  _currentTutorialStep = Step::TeachMove;
}

}  // namespace game
