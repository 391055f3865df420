#include "game/world/train_controller.h"

#include <algorithm>

#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/time.h"
#include "engine/ui/slider.h"
#include "game/frame/asset_controller.h"
#include "game/frame/save_game_controller.h"
#include "game/world/barrier.h"
#include "game/world/world_controller.h"

namespace game {

void TrainController::Awake() {
  if (!Claim()) return;
  sprite_ = GetComponent<engine::SpriteRenderer>();
  // A frame drawn before the first update already shows a full boiler.
  SetupHealthBar();
}

void TrainController::Init(const TrainDef& def, engine::ParticleSystem* smokeStack) {
  def_ = def;
  _smokeStackParticle = smokeStack;
  SetupHealthBar();
}
void TrainController::Start() {
  SetupHealthBar();
  _trainSpeed = 0.f;
  // The look bought in an earlier session, before any run starts.
  EquipShopItem();
}

void TrainController::SetHealth(float value) {
  _currentHealth = value;
  if (_healthBar) _healthBar->SetValue(_currentHealth);
}

void TrainController::SetupHealthBar() {
  if (_healthBar) _healthBar->SetRange(0.f, def_.MaxHealth);
  SetHealth(def_.MaxHealth);
}

void TrainController::Update() {
  if (!WorldController::GamePlaying()) return;
  if (_trainSpeed != def_.MaxSpeed) _trainSpeed = def_.MaxSpeed;
  if (_currentHealth > 0.f)
    SetHealth(engine::math::MoveTowards(_currentHealth, 0.f,
                                        def_.HealthDrainPerSecond * engine::Time::DeltaTime()));
  if (_smokeStackParticle && !_smokeStackParticle->IsPlaying()) _smokeStackParticle->Play(true);
}

void TrainController::TakeDamage(int damage) {
  SetHealth(std::max(0.f, _currentHealth - static_cast<float>(damage)));
}

void TrainController::IncreaseHealth(int value) {
  SetHealth(std::min(_currentHealth + static_cast<float>(value), def_.MaxHealth));
}

void TrainController::ResetTrain() {
  SetupHealthBar();
  if (_smokeStackParticle) _smokeStackParticle->Stop(true);
  _trainSpeed = 0.f;
}

void TrainController::EquipShopItem() {
  SaveGameController* save = SaveGameController::Instance();
  AssetController* assets = AssetController::Instance();
  if (!save || !assets || !sprite_) return;
  auto item = static_cast<ShopItemType>(save->SaveGameData().CurrentEquippedShopItem);
  if (const ShopItemData* data = assets->ShopItemAsset().ShopItemDictionary.Find(item))
    sprite_->SetSprite(data->Sprite);
}

void TrainController::OnCollisionEnter2D(const engine::Collision2D& collision) {
  Barrier* barrier = collision.gameObject ? collision.gameObject->GetComponent<Barrier>() : nullptr;
  if (!barrier) return;
  TakeDamage(barrier->Damage());
  barrier->ReturnToPool();
}

}  // namespace game
