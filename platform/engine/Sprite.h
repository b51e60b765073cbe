// Sprites: a rectangle of a texture with a pivot, as the UI and 2D drawing use them.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/Texture.h"

namespace Engine {

struct Rect {
  float x = 0;       // left, in pixels
  float y = 0;       // bottom, in pixels
  float width = 0;   // pixels
  float height = 0;  // pixels

  friend constexpr bool operator==(const Rect& a, const Rect& b) = default;
};

class Sprite : public Asset {
 public:
  static constexpr AssetKind StaticKind = AssetKind::Sprite;

  Sprite() : Asset(AssetKind::Sprite) {}
  Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, float pivotX, float pivotY,
         float pixelsPerUnit);

  // The texture the sprite cuts from; null when its bundle was not loaded or it was destroyed.
  std::shared_ptr<Texture> GetTexture() const;
  const Rect& GetRect() const { return rect_; }
  float PivotX() const { return pivotX_; }
  float PivotY() const { return pivotY_; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }

 protected:
  void ReleaseReferences() override { texture_.reset(); }

 private:
  std::shared_ptr<Texture> texture_;  // null; the texture cut from
  Rect rect_;                         // the rectangle in the texture
  float pivotX_ = 0.5f;               // 0.5; pivot as a fraction of the width
  float pivotY_ = 0.5f;               // 0.5; pivot as a fraction of the height
  float pixelsPerUnit_ = 100;         // 100; texture pixels per world unit
};

}  // namespace Engine
