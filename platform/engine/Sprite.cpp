// Sprites.
#include "platform/engine/Sprite.h"

namespace Engine {

// Builds a sprite from values stored as given, sharing ownership of its texture.
Sprite::Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, float pivotX, float pivotY,
               float pixelsPerUnit)
    : Asset(AssetKind::Sprite),
      texture_(std::move(texture)),
      rect_(rect),
      pivotX_(pivotX),
      pivotY_(pivotY),
      pixelsPerUnit_(pixelsPerUnit) {
  SetName(std::move(name));
}

std::shared_ptr<Texture> Sprite::GetTexture() const {
  // A destroyed texture can still be held by this pointer; reporting it as null leaves callers one
  // case to test.
  if (texture_ == nullptr || texture_->IsDestroyed()) return nullptr;
  return texture_;
}

}  // namespace Engine
