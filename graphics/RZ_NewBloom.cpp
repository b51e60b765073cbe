// Day and night bloom.
#include "graphics/RZ_NewBloom.h"

#include "core/GlobalSettings.h"
#include "graphics/QualityTier.h"
#include "platform/engine/Graphics.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ShaderGlobals.h"

using Engine::RenderTexture;

// Swaps a temporary in as the camera's target before it renders, then composites the bloom from
// that temporary onto the usual target. OnPreRender and OnPostRender work as a pair through
// renderTarget and usualTarget. ReturnRenderTarget ends the exchange on each path, disabling
// included, and does nothing when no temporary is held, so repeated calls do no harm.
void RZ_NewBloom::OnEnable() {
  auto* camera = Owner()->GetComponent<Engine::Camera>();
  mainCamera = Engine::Handle<Engine::Camera>(camera);
  Gate(Core::QualityTier::Allows(Core::QualityTier::High) && camera != nullptr && Usable(material));
}

void RZ_NewBloom::OnDisable() {
  // Disabled between taking the render target and returning it: the camera must not be left drawing into
  // a texture nobody shows, and the texture goes back to the pool.
  ReturnRenderTarget();
  isEnabled = false;
}

void RZ_NewBloom::ReturnRenderTarget() {
  if (!renderTarget) return;
  // The target is put back only if the camera still draws into our temporary; one set by other
  // code in the meantime is kept.
  if (auto* camera = mainCamera.Get())
    if (camera->TargetTexture() == renderTarget) camera->SetTargetTexture(usualTarget);
  RenderTexture::ReleaseTemporary(renderTarget);
  renderTarget.reset();
  usualTarget.reset();
}

void RZ_NewBloom::OnPreRender() {
  // A temporary left from a pre-render without a post-render must go back first, or it would be
  // read below as the camera's usual target.
  ReturnRenderTarget();
  isEnabled = Core::GlobalSettings::IsEnabledBloom();
  auto* camera = mainCamera.Get();
  if (!isEnabled || camera == nullptr) return;
  usualTarget = camera->TargetTexture();
  renderTarget = RenderTexture::GetTemporary(Engine::Screen::Width(), Engine::Screen::Height(), 24,
                                             Engine::RenderTextureFormat::ARGB32);
  camera->SetTargetTexture(renderTarget);
}

void RZ_NewBloom::OnPostRender() {
  auto* camera = mainCamera.Get();
  if (!isEnabled || !renderTarget || camera == nullptr) {
    ReturnRenderTarget();
    return;
  }
  // Local copies are needed because ReturnRenderTarget clears both members.
  const auto source = renderTarget;
  const auto screen = usualTarget;
  if (!Usable(material)) {
    ReturnRenderTarget();
    CopyThrough(source, screen);
    return;
  }
  // The blur works at half the screen size, rounded down: 1920 x 1080 gives 960 x 540.
  const int width = Engine::Screen::Width() >> 1, height = Engine::Screen::Height() >> 1;
  auto a = RenderTexture::GetTemporary(width, height, 24, source->GetFormat());
  auto b = RenderTexture::GetTemporary(width, height, 24, source->GetFormat());
  if (camera->TargetTexture() == source) camera->SetTargetTexture(screen);
  a->settings.filterMode = Engine::FilterMode::Bilinear;
  b->settings.filterMode = Engine::FilterMode::Bilinear;

  float night = Engine::Mathf::Clamp01(Engine::ShaderGlobals::GetGlobalFloat("_nightFactor"));
  if (night != night) night = 0;  // NaN: the day values
  // Linear from day to night: a day value of 0.3 and a night value of 0.5 give 0.4 at night = 0.5.
  auto blend = [night](float day, float atNight) { return day + (atNight - day) * night; };
  const float blur = blend(blurSize, blurSize_N);
  Engine::ShaderGlobals::SetGlobalFloat("_GlobalBloomFactor", blend(GlobalBloomFactor, GlobalBloomFactor_N));
  material->SetFloat(luminanceThresholdId, blend(luminanceThreshold, luminanceThreshold_N));
  material->SetFloat(bloomIntensityId, blend(intensity, intensity_N));

  Engine::Graphics::Blit(source, a, material, 0);
  for (int i = 0; i < iterations; ++i) {
    // The spread grows with each round: a blur of 1.5 over four rounds gives 1, 2.5, 4 and 5.5.
    material->SetFloat(blurSizeId, blur * static_cast<float>(i) + 1.0f);
    Engine::Graphics::Blit(a, b, material, 1);
    // Each round ends back in a, so the composite can read a whatever the count; with zero
    // iterations it holds the plain bright pass.
    Engine::Graphics::Blit(b, a, material, 2);
  }
  material->SetTexture(blurTexId, a);
  Engine::Graphics::Blit(source, screen, material, 3);
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(b);
  // Comes last because the composite still reads the source, which is this render target.
  ReturnRenderTarget();
}
