// Colour grading.
#include "graphics/MobileColorGrading.h"

#include <string>

#include "graphics/QualityTier.h"
#include "platform/engine/Graphics.h"

namespace {
// Grades the image in a single blit, with numeric settings sent as material properties and
// optional steps switched by shader keywords. The gate is decided at wake, while the material is
// checked again for each image.
void SetKeyword(Engine::Material& material, const std::string& keyword, bool on) {
  if (on)
    material.EnableKeyword(keyword);
  else
    material.DisableKeyword(keyword);
}
}  // namespace

void MobileColorGrading::OnWake() { Gate(Core::QualityTier::Allows(Core::QualityTier::High) && Usable(colorMaterial)); }

void MobileColorGrading::OnRenderImage(const std::shared_ptr<Engine::RenderTexture>& source,
                                       const std::shared_ptr<Engine::RenderTexture>& destination) {
  if (!Usable(colorMaterial)) {
    CopyThrough(source, destination);
    return;
  }
  auto& material = *colorMaterial;
  // The tint is scaled from thousandths, so R = 250 sends 0.25; alpha is fixed at 1.
  material.SetColor("_Color", {R / 1000, G / 1000, B / 1000, 1});
  material.SetFloat("_Contrast", Contrast);
  material.SetFloat("_Gamma", Gamma);
  material.SetFloat("_Exposure", Exposure);
  material.SetFloat("_VignetteIntensity", VignetteIntensity);
  material.SetFloat("_Saturation", Saturation);
  // Keywords stay set on the material, so each is switched on or off for every image. A negative
  // saturation leaves its keyword off, whereas a negative vignette intensity turns its keyword on.
  SetKeyword(material, "SATURN_ON", Saturation > 0);
  SetKeyword(material, "VIGNETTE_ON", VignetteIntensity != 0);
  SetKeyword(material, "ACES_ON", toneMapping == ToneMapping::ACES);
  Engine::Graphics::Blit(source, destination, colorMaterial, 0);
}
