/*
 * Turns a decoded picture into a renderer texture and shows it in an icon image, and puts the
 * designer's sprite back when there is no picture or no texture can be made. The texture belongs
 * to this component: it is dropped before a new one is made, on clearing and on destruction. The
 * renderer that made it is remembered, so the id is handed back to that renderer alone.
 */
#include "game/services/cross_promotion.h"

#include "engine/render/render_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_draw.h"

namespace game {

CrossPromotion::CrossPromotion(engine::Image* rawIconImage) {
  SetRawIconImage(rawIconImage);
}

engine::Image* CrossPromotion::RawIconImage() const {
  return _rawIconImage.Get();
}

void CrossPromotion::SetRawIconImage(engine::Image* image) {
  _rawIconImage = image;
  // Noted when the image is set, because SetIcon later overwrites the image's sprite.
  designerSprite_ = image ? image->SpriteName() : std::string();
}

void CrossPromotion::SetIcon(engine::RgbaImage picture) {
  DropTexture();
  if (picture.Empty()) {
    ClearIcon();
    return;
  }
  // Recorded before the renderer is looked up, so HasIcon answers true even when no texture gets
  // made.
  iconWidth_ = picture.width;
  iconHeight_ = picture.height;
  engine::RenderSystem* render = engine::RenderSystem::Current();
  engine::Image* image = _rawIconImage.Get();
  if (!render || !image) {
    if (image) image->SetSprite(designerSprite_);
    return;
  }
  texture_ = render->CreateTexture(picture.width, picture.height, picture.pixels.data(),
                                   engine::TextureFilter::Linear);  // fitted to the button
  if (texture_ == engine::kNoTexture) {
    image->SetSprite(designerSprite_);
    return;
  }
  textureOwner_ = render;
  engine::UiSprite sprite;
  sprite.texture = texture_;
  sprite.size = {static_cast<float>(picture.width), static_cast<float>(picture.height)};
  sprite.valid = true;
  image->SetSprite(sprite);
}

void CrossPromotion::ClearIcon() {
  DropTexture();
  iconWidth_ = iconHeight_ = 0;
  if (engine::Image* image = _rawIconImage.Get()) image->SetSprite(designerSprite_);
}

void CrossPromotion::OnDestroy() {
  DropTexture();
}

void CrossPromotion::DropTexture() {
  // A renderer torn down before us took its textures with it.
  if (texture_ != engine::kNoTexture && textureOwner_ &&
      engine::RenderSystem::Current() == textureOwner_)
    textureOwner_->DestroyTexture(texture_);
  texture_ = engine::kNoTexture;
  textureOwner_ = nullptr;
}

}  // namespace game
