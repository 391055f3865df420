/*
 * Places a scrolling strip from the clock and the train's speed, and turns an arrow toward the
 * player. Both classes look their singletons up again on each update, so a missing train means
 * speed zero and a missing player leaves the arrow as it was. The strip holds still unless a run
 * is playing, while the arrow is aimed regardless of game state.
 */
#include "game/world/world_dressing.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/time.h"
#include "game/world/player_controller.h"
#include "game/world/train_controller.h"
#include "game/world/world_controller.h"

namespace game {

void BackgroundScroll::Init(const BackgroundDef& def) {
  def_ = def;
  transform().SetPosition(StartPosition());
}

void BackgroundScroll::Start() {
  TrainController* train = TrainController::Instance();
  _scrollSpeed = train ? train->TrainSpeed() : 0.f;
}

void BackgroundScroll::Update() {
  if (!WorldController::GamePlaying()) return;
  TrainController* train = TrainController::Instance();
  _scrollSpeed = train ? train->TrainSpeed() : 0.f;
  // From the total elapsed time, not accumulated: the strip is a function of the clock.
  double offset =
      std::fmod(engine::Time::Now() * _scrollSpeed, static_cast<double>(def_.ScrollDistance));
  // fmod keeps the sign of its first argument, so a negative speed needs this shift: with a
  // distance of 20, -3 becomes 17. The strip therefore stays between -20 and 0.
  if (offset < 0.0) offset += def_.ScrollDistance;
  transform().SetPosition(StartPosition() + engine::Vec3{static_cast<float>(offset), 0.f, 0.f});
}

void PlayerIndicator::Init(engine::SpriteRenderer* arrow) {
  arrow_ = arrow;
  if (arrow_) arrow_->SetEnabled(false);
}

void PlayerIndicator::Awake() {
  // Aimed (or hidden) at once, so a frame drawn before the first update shows no stray arrow.
  if (arrow_) arrow_->SetEnabled(false);
  Aim();
}

void PlayerIndicator::Update() {
  Aim();
}

void PlayerIndicator::Aim() {
  PlayerController* player = PlayerController::Instance();
  if (!player) return;
  engine::Vec3 p = player->PlayerTransform().Position();
  engine::Vec2 up = engine::Vec2(p - transform().Position()).Normalized();
  // Zero degrees points up and angles grow counterclockwise: a player straight to the right gives
  // atan2(-1, 0), or -90. With no distance between the two there is no direction, so the last
  // rotation stays.
  if (up.SqrLength() > 0.f) transform().SetRotation(std::atan2(-up.x, up.y) * engine::kRad2Deg);
  engine::Camera* cam = engine::Camera::Main();
  if (!arrow_ || !cam) return;
  engine::Vec3 v = cam->WorldToViewportPoint(p);
  // The comparisons are strict, so a player exactly on the edge counts as outside and the arrow
  // shows.
  bool inside = v.x > 0.f && v.x < 1.f && v.y > 0.f && v.y < 1.f;
  arrow_->SetEnabled(!inside);
}

bool PlayerIndicator::ArrowShown() const {
  return arrow_ && arrow_->Enabled();
}

}  // namespace game
