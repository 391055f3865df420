/*
 * Shows the mission list with the coin count and opens it at the row that matters most. Awake
 * collects the rows from the container's children, and a row's index there serves as its mission
 * type throughout. OnDisplay refreshes the rows, sets the coin count and scrolls; OnHide undoes
 * the sibling order and scroll position and sends flying coins back to their pool. The save file
 * is only read here.
 */
#include "game/ui/ui_mission.h"

#include <algorithm>

#include "engine/tween/tweens.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/frame/save_game_controller.h"
#include "game/pool/pool_controller.h"
#include "game/progression/mission_controller.h"
#include "game/services/analytics_controller.h"

namespace game {

// Reads 0 when there is no save controller.
int UIMissionCoinView::SavedValue() const {
  SaveGameController* save = SaveGameController::Instance();
  return save ? save->SaveGameData().Coin : 0;
}

UIMission::UIMission(const Def& def)
    : SingletonComponent(UIController::UIType::Mission),
      _coinContainer(def.coinContainer),
      _coinRect(def.coinRect),
      _coinView(def.coinView),
      _missionContainer(def.missionContainer),
      _missionScrollRect(def.missionScrollRect),
      _coinAnimationType(def.coinAnimationType),
      _animationDuration(def.animationDuration) {}

void UIMission::Awake() {
  if (!Claim()) return;
  _missionArray.clear();
  // Child order decides the index, so reordering the children reassigns the missions. Children
  // without a Mission component are skipped and take no index.
  if (engine::RectTransform* container = _missionContainer.Get())
    for (engine::GameObject* child : container->gameObject()->Children())
      if (Mission* row = child->GetComponent<Mission>()) _missionArray.push_back(row);
  MissionController* missions = MissionController::Instance();
  // Rows beyond the last mission type are switched off: with 12 rows and a last type of 9, rows 10
  // and 11 go. Without a mission controller the limit is the last row, so none do.
  const int last = missions ? static_cast<int>(missions->LastMissionType())
                            : static_cast<int>(_missionArray.size()) - 1;
  for (std::size_t i = 0; i < _missionArray.size(); ++i)
    if (static_cast<int>(i) > last) _missionArray[i]->gameObject()->SetActive(false);
  ScrollToTop();
}

engine::RectTransform* UIMission::CoinRect() const {
  return _coinRect.Get();
}

engine::ScrollRect* UIMission::MissionScrollRect() const {
  return _missionScrollRect.Get();
}

Mission* UIMission::Row(int index) const {
  // The negative test comes first, since the cast would turn -1 into a huge index.
  if (index < 0 || static_cast<std::size_t>(index) >= _missionArray.size()) return nullptr;
  return _missionArray[static_cast<std::size_t>(index)];
}

void UIMission::OnDisplay() {
  UpdateDisplay();
  // Puts the coin display after its siblings while this screen is up; OnHide moves it back to
  // first.
  if (engine::RectTransform* coins = _coinContainer.Get()) coins->gameObject()->SetAsLastSibling();
  CountCoins(0.f);
  ScrollToFirstOpenRow();
  AnalyticsController::CustomEvent("UIMission");
}

void UIMission::OnHide() {
  if (engine::RectTransform* coins = _coinContainer.Get()) coins->gameObject()->SetAsFirstSibling();
  ScrollToTop();
  ReturnMissionCoins();
}

void UIMission::UpdateDisplay() {
  SaveGameController* store = SaveGameController::Instance();
  if (!store) return;
  const SaveGameData& save = store->SaveGameData();
  const int current = static_cast<int>(save.CurrentMissionType);
  // Bounded by both sizes, as the container may hold more rows than the save has counters.
  for (std::size_t i = 0; i < _missionArray.size() && i < SaveGameData::kMissionCount; ++i) {
    Mission* row = _missionArray[i];
    // Skips the rows switched off in Awake, and all of them if a parent is inactive.
    if (!row->gameObject()->ActiveInHierarchy()) continue;
    // The first argument is true for missions after the current one: with 3 as current, row 4 gets
    // true and row 3 false. The second says whether the reward was claimed at least once.
    row->UpdateDisplay(static_cast<int>(i) > current, save.MissionClaimedCounterArray[i] != 0);
  }
}

void UIMission::CountCoins(float duration) {
  if (UIMissionCoinView* view = _coinView.Get()) {
    SaveGameController* save = SaveGameController::Instance();
    view->SetValue(save ? save->SaveGameData().Coin : 0, duration);
  }
}

void UIMission::ReturnMissionCoins() {
  PoolController* pools = PoolController::Instance();
  const PoolData* pool = pools ? pools->Pool(PoolType::UIMissionCoin) : nullptr;
  // A pool that is found also means pools is not null, which the last call relies on.
  if (!pool) return;
  // A coin outside the pool's container is still out on the screen. Its tweens are killed before
  // the return, or they would go on moving a coin that is back in the pool.
  for (engine::GameObject* coin : pool->PooledObjectList)
    if (coin->Parent() != pool->Container) engine::Tweens::Kill(coin);
  pools->ReturnAllPooledObjects(PoolType::UIMissionCoin);
}

void UIMission::ScrollToTop() {
  engine::ScrollRect* scroll = _missionScrollRect.Get();
  engine::RectTransform* content = _missionContainer.Get();
  if (!scroll || !content) return;
  // The list hangs from the viewport's top: at 0 its first row is in view. Set directly, as
  // the screen may be scaled to nothing by its show or hide animation.
  scroll->StopMovement();
  content->SetAnchoredPosition({content->AnchoredPosition().x, 0.f});
}

void UIMission::ScrollToFirstOpenRow() {
  engine::ScrollRect* scroll = _missionScrollRect.Get();
  engine::RectTransform* content = _missionContainer.Get();
  MissionController* missions = MissionController::Instance();
  if (!scroll || !content || !missions || _missionArray.empty()) return;
  // Starts from the current mission, but the earliest claimable one before it wins: with 5 as
  // current and 2 and 4 claimable, row 2 is chosen.
  int open = static_cast<int>(missions->CurrentMissionType());
  for (int i = 0; i < open; ++i)
    if (missions->IsMissionClaimable(static_cast<MissionType>(i))) {
      open = i;
      break;
    }
  Mission* row = Row(open);
  engine::RectTransform* viewport = scroll->Viewport();
  if (!row || !viewport) return;
  // The rows are laid out now, not at the next UI pass, so their places can be read.
  engine::LayoutRebuilder::Rebuild(content->gameObject());
  auto* rowRect = row->GetComponent<engine::RectTransform>();
  // In the list's own units: the screen may still be scaled down by its show animation.
  const float listHeight = content->rect().height;
  const float viewHeight = viewport->rect().height;
  // A list that fits needs no scrolling. Returning here also guarantees that scrollable is
  // positive, so the clamp's bounds are in order.
  if (!rowRect || listHeight <= viewHeight) return ScrollToTop();
  // The row's top below the list's top (rows hang from it), with a third of a row above it.
  const float rowHeight = rowRect->rect().height;
  // The anchored y is negative going down and is taken as the row's centre, so half a height is
  // subtracted to reach its top. A row 90 high at y -450 gives 450 - 45 - 30 = 375.
  const float fromTop = -rowRect->AnchoredPosition().y - rowHeight * 0.5f - rowHeight / 3.f;
  const float scrollable = listHeight - viewHeight;
  scroll->StopMovement();
  // The clamp keeps the list's ends at the viewport's edges. For a first row 90 high at y -45 the
  // sum is -30, which becomes 0; a row near the end stops at scrollable.
  content->SetAnchoredPosition(
      {content->AnchoredPosition().x, std::clamp(fromTop, 0.f, scrollable)});
}

}  // namespace game
