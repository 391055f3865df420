#pragma once
// The cross-promotion button of the main menu: it advertises one of the maker's other games.
//   - On creation it asks the ad-feed server once for the games this game may promote (no
//     network: never), files them by id, drops the game itself and every game the player
//     has already opened (the save's CrossPromotionUsedPidList), picks one at random and
//     downloads its icon (PNG, JPEG, GIF or WebP).
//   - DisplayCrossPromotion() slides the button in from the screen edge (0.4 s, OutBack) and
//     punches it, only on the main menu, with the internet on, for a player who is not
//     younger than thirteen, and once the picked game's icon has arrived; a game with Pid 0
//     never shows. HideCrossPromotion() puts it out of view at once.
//   - The run's screen hides the button and asks for a fresh pick.
//   - A tap records the game as used (saved), opens its store page through the checked URL
//     opener and picks the next game, while any remain.
// The server's answer is outside input (cross_promotion_data.h): an answer that yields no
// record, an error, or an icon that does not decode leaves the button hidden and changes
// nothing else. Requests run off the main thread and are polled by the controller's
// routines. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/dump/state_dump.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"
#include "game/frame/singleton_component.h"
#include "game/services/cross_promotion_data.h"

namespace engine {
class GameObject;
class HttpRequest;
class RectTransform;
}  // namespace engine

namespace game {

class CrossPromotion;
class UIRectPunchScaleAnimator;

class UIMarketingController : public SingletonComponent<UIMarketingController> {
 public:
  enum class CrossPromotionType : std::int32_t { Bottom = 0, Left = 1, Right = 2 };

  struct Def {
    bool crossPromotionEnabled = true;
    CrossPromotionType crossPromotionType = CrossPromotionType::Right;
    // The three placements, each with a CrossPromotion component (and a punch animator).
    engine::GameObject* crossPromotionBottomObject = nullptr;
    engine::GameObject* crossPromotionLeftObject = nullptr;
    engine::GameObject* crossPromotionRightObject = nullptr;
    // Where the list comes from and the game's own id there; unset: the deployment's ad-feed
    // server and this platform's feed id. An empty address never asks.
    std::optional<std::string> crossPromotionURL;
    std::optional<std::int32_t> ownId;
    // Whether the internet is there; unset: the game services' check.
    std::function<bool()> internetAvailable;
  };

  // The one coordinate of the placement's anchored position that moves.
  static float HiddenCoordinate(CrossPromotionType type);
  static float ShownCoordinate(CrossPromotionType type);
  static constexpr float kSlideSeconds = 0.4f;

  UIMarketingController() = default;
  explicit UIMarketingController(Def def);

  void Awake() override;
  // When the run's screen comes up: the button goes and the next menu gets a fresh pick.
  void Update() override;
  void OnInstanceDestroy() override;

  void DisplayCrossPromotion();
  void HideCrossPromotion();
  // The button's handler.
  void CrossPromotionClicked();
  // The next hide picks a fresh game.
  void UpdateCrossPromotionGame() { _updateCrossPromotionGame = true; }

  void SetupCrossPromotionGameData();
  void SetupAvailablePidList();
  void SetupCrossPromotion();

  // Null-safe entry points for the screens.
  static void Display() {
    if (UIMarketingController* m = Instance()) m->DisplayCrossPromotion();
  }
  static void Hide() {
    if (UIMarketingController* m = Instance()) m->HideCrossPromotion();
  }
  static void UpdateGame() {
    if (UIMarketingController* m = Instance()) m->UpdateCrossPromotionGame();
  }
  static bool GameLoaded() {
    UIMarketingController* m = Instance();
    return m && m->CrossPromotionGameLoaded();
  }

  bool CrossPromotionEnabled() const { return _crossPromotionEnabled; }
  bool CrossPromotionDisplayed() const { return _crossPromotionDisplayed; }
  bool CrossPromotionGameLoaded() const { return _crossPromotionGameLoaded; }
  // Whether the list request has ended (in any way).
  bool CrossPromotionDataRequested() const { return _requestDone; }
  const std::optional<game::CrossPromotionData>& CrossPromotionData() const {
    return _crossPromotionData;
  }
  const std::vector<std::int32_t>& PidList() const { return _pidList; }
  const std::vector<std::int32_t>& AvailablePidList() const { return _availablePidList; }
  const std::optional<CrossPromotionGameData>& SelectedCrossPromotionGameData() const {
    return _selectedCrossPromotionGameData;
  }
  engine::GameObject* CrossPromotionObject() const;
  engine::RectTransform* CrossPromotionRect() const;
  CrossPromotion* CrossPromotionButton() const;

 private:
  engine::Routine RequestCrossPromotionGameData();
  engine::Routine GetPNG();
  bool InternetAvailable() const;
  std::int32_t OwnId() const;
  void PlaceHidden();

  bool _crossPromotionEnabled = true;
  CrossPromotionType _crossPromotionType = CrossPromotionType::Right;
  engine::Ref<engine::GameObject> _placements[3];
  std::optional<std::string> _crossPromotionURL;
  std::optional<std::int32_t> _ownId;
  std::function<bool()> _internetAvailable;

  engine::Ref<engine::GameObject> _crossPromotionObject;
  engine::Ref<engine::RectTransform> _crossPromotionRect;
  engine::Ref<CrossPromotion> _crossPromotionIconImage;
  engine::Ref<UIRectPunchScaleAnimator> _punchScaleAnimator;
  engine::Tween _crossPromotionAnimationSequence;
  std::optional<game::CrossPromotionData> _crossPromotionData;
  std::map<std::int32_t, CrossPromotionGameData> _crossPromotionGameDataDictionary;
  std::vector<std::int32_t> _pidList;
  std::vector<std::int32_t> _availablePidList;
  std::optional<CrossPromotionGameData> _selectedCrossPromotionGameData;
  bool _crossPromotionGameLoaded = false;
  bool _updateCrossPromotionGame = true;
  bool _crossPromotionDisplayed = false;
  bool _requestDone = false;
  bool _gameScreenUp = false;

  std::shared_ptr<engine::HttpRequest> _listRequest, _iconRequest;
  engine::RoutineHandle _iconRoutine;
  engine::StateDump::Registration _dump;
};

}  // namespace game
