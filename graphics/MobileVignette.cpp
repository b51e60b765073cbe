// Vignette.
#include "graphics/MobileVignette.h"

#include "graphics/QualityTier.h"
#include "platform/engine/Graphics.h"

void MobileVignette::OnEnable() { Gate(Core::QualityTier::Allows(Core::QualityTier::Medium) && Usable(material)); }

void MobileVignette::OnRenderImage(const std::shared_ptr<Engine::RenderTexture>& source,
                                   const std::shared_ptr<Engine::RenderTexture>& destination) {
  if (!Usable(material)) {
    CopyThrough(source, destination);
    return;
  }
  material->SetColor("_Tint", VignetteColor);
  material->SetFloat("_VignetteIntensity", VignetteIntensity);
  material->SetFloat("_Smooth", VignetteSmoothness);
  Engine::Graphics::Blit(source, destination, material, -1);
}
