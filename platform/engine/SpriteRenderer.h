// Sprite renderers: show one sprite; the headless engine records which.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Sprite.h"

namespace Engine {

// Draws one sprite. Main thread.
class SpriteRenderer : public Component {
 public:
  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
  // Shows `sprite` (null shows nothing); every change is counted.
  void SetSprite(std::shared_ptr<Sprite> sprite);
  int SpriteChanges() const { return changes_; }  // SetSprite calls so far

 private:
  std::shared_ptr<Sprite> sprite_;  // null; the sprite shown
  int changes_ = 0;                 // 0; SetSprite calls
};

}  // namespace Engine
