// Vignette.
#include "graphics/MobileVignette.h"

#include "graphics/QualityTier.h"
#include "platform/engine/Graphics.h"

// Property ids, resolved once for the class.
namespace {
// Darkens or tints the image edges through one material, gated by tier and material when enabled,
// with the settings sent again before each blit so that changes show at once.
const int TintId = Engine::Shader::PropertyToID("_Tint");
const int VignetteIntensityId = Engine::Shader::PropertyToID("_VignetteIntensity");
const int SmoothId = Engine::Shader::PropertyToID("_Smooth");
}  // namespace

void MobileVignette::OnEnable() { Gate(Core::QualityTier::Allows(Core::QualityTier::Medium) && Usable(material)); }

void MobileVignette::OnRenderImage(const std::shared_ptr<Engine::RenderTexture>& source,
                                   const std::shared_ptr<Engine::RenderTexture>& destination) {
  // The material may have been replaced since OnEnable; without a usable one the image is copied
  // through.
  if (!Usable(material)) {
    CopyThrough(source, destination);
    return;
  }
  material->SetColor(TintId, VignetteColor);
  material->SetFloat(VignetteIntensityId, VignetteIntensity);
  material->SetFloat(SmoothId, VignetteSmoothness);
  Engine::Graphics::Blit(source, destination, material, -1);
}
