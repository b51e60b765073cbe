// Camera effect: a colour lookup table and a vignette, in one blit through every pass of its material.
#pragma once

#include <memory>

#include "graphics/ImageEffect.h"
#include "platform/engine/Color.h"
#include "platform/engine/Texture.h"

// Needs the medium tier, a supported material and a lookup table with a size.
class ColorPostProcess : public ImageEffect {
 public:
  std::shared_ptr<Engine::Texture> LutTex;     // null; the lookup table
  Engine::Color VignetteColor{0, 0, 0, 1};     // black; vignette tint
  float VignetteIntensity = 0.25f;             // 0.25; vignette strength
  float VignetteSmoothness = 0.2f;             // 0.2; vignette edge softness
  std::shared_ptr<Engine::Material> material;  // null; the effect's material

  void OnRenderImage(const std::shared_ptr<Engine::RenderTexture>& source,
                     const std::shared_ptr<Engine::RenderTexture>& destination) override;

 protected:
  void OnEnable() override;

 private:
  bool CanRun() const;
};
