// Colour lookup and vignette.
#include "graphics/ColorPostProcess.h"

#include "graphics/QualityTier.h"
#include "platform/engine/Graphics.h"

// Property ids, resolved once for the class.
namespace {
// Feeds one material with the lookup table, values derived from its size and the vignette
// settings, then draws the source through it in a single blit. The quality tier is tested only on
// enabling, but the material and the table are tested again at every frame. If either is lost
// while the effect runs, the frame is copied unchanged, so the destination still gets a picture.
const int LutTexId = Engine::Shader::PropertyToID("_LutTex");
const int LutParamId = Engine::Shader::PropertyToID("_LutParam");
const int TintId = Engine::Shader::PropertyToID("_Tint");
const int VignetteIntensityId = Engine::Shader::PropertyToID("_VignetteIntensity");
const int SmoothId = Engine::Shader::PropertyToID("_Smooth");
}  // namespace

bool ColorPostProcess::CanRun() const {
  // A table without a size would make its parameters infinite.
  return Usable(material) && LutTex && !LutTex->IsDestroyed() && LutTex->Width() > 0 && LutTex->Height() > 0;
}

void ColorPostProcess::OnEnable() { Gate(Core::QualityTier::Allows(Core::QualityTier::Medium) && CanRun()); }

void ColorPostProcess::OnRenderImage(const std::shared_ptr<Engine::RenderTexture>& source,
                                     const std::shared_ptr<Engine::RenderTexture>& destination) {
  if (!CanRun()) {
    CopyThrough(source, destination);
    return;
  }
  const auto width = static_cast<float>(LutTex->Width()), height = static_cast<float>(LutTex->Height());
  material->SetTexture(LutTexId, LutTex);
  // Texel width, texel height and last row index: a 1024 by 32 table gives (1/1024, 1/32, 31, 1).
  material->SetVector(LutParamId, {1.0f / width, 1.0f / height, height - 1.0f, 1.0f});
  material->SetColor(TintId, VignetteColor);
  material->SetFloat(VignetteIntensityId, VignetteIntensity);
  material->SetFloat(SmoothId, VignetteSmoothness);
  Engine::Graphics::Blit(source, destination, material, -1);
}
