#pragma once
// One placement of the cross-promotion button: it holds the button's icon image and puts a
// downloaded picture into it. The picture becomes a texture of the renderer (none without
// one, e.g. in logic-only tests: the size is still kept); a new picture replaces the old
// texture, and the texture goes with the component. Main thread only.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/image_decode.h"
#include "engine/render/sprite.h"

namespace engine {
class Image;
class RenderSystem;
}  // namespace engine

namespace game {

class CrossPromotion : public engine::Component {
 public:
  explicit CrossPromotion(engine::Image* rawIconImage = nullptr);

  engine::Image* RawIconImage() const;
  void SetRawIconImage(engine::Image* image);

  // Shows `picture` in the icon image.
  void SetIcon(engine::RgbaImage picture);
  // Back to the image's designer sprite.
  void ClearIcon();
  bool HasIcon() const { return iconWidth_ > 0; }
  int IconWidth() const { return iconWidth_; }
  int IconHeight() const { return iconHeight_; }

  void OnDestroy() override;

 private:
  void DropTexture();

  engine::Ref<engine::Image> _rawIconImage;
  std::string designerSprite_;
  int iconWidth_ = 0, iconHeight_ = 0;
  engine::TextureId texture_ = engine::kNoTexture;
  engine::RenderSystem* textureOwner_ = nullptr;
};

}  // namespace game
