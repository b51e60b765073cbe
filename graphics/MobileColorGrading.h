// Camera effect: exposure, contrast, saturation, gamma, tone mapping, tint and vignette in one blit.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/ImageEffect.h"

enum class ToneMapping : std::int32_t { ACES = 0, None = 1 };

// Needs the high tier and a supported material when it wakes (checked only then). Material pass 0.
class MobileColorGrading : public ImageEffect {
 public:
  ToneMapping toneMapping = ToneMapping::ACES;      // ACES; "ACES_ON" while ACES
  std::shared_ptr<Engine::Material> colorMaterial;  // null; the effect's material
  float Exposure = 0.3f;                            // 0.3
  float Contrast = 1.14f;                           // 1.14
  float Saturation = 0;                             // 0; "SATURN_ON" above 0
  float Gamma = 0.4f;                               // 0.4
  float VignetteIntensity = 0;                      // 0; "VIGNETTE_ON" when not 0
  float R = 0;                                      // 0; red tint, thousandths
  float G = 0;                                      // 0; green tint, thousandths
  float B = 0;                                      // 0; blue tint, thousandths

  void OnRenderImage(const std::shared_ptr<Engine::RenderTexture>& source,
                     const std::shared_ptr<Engine::RenderTexture>& destination) override;

 protected:
  void OnWake() override;
};
