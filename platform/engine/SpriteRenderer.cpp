// Sprite renderers.
#include "platform/engine/SpriteRenderer.h"

namespace Engine {

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  ++changes_;
}

}  // namespace Engine
