// Depth of field.
#include "graphics/DepthOfField.h"

#include <algorithm>

#include "graphics/QualityTier.h"
#include "platform/engine/Graphics.h"
#include "platform/engine/SceneObject.h"

using Engine::RenderTexture;

// Blurs a reduced copy of the frame in two directions, then mixes it with the sharp source around
// a focal depth. Waking tests the gate and stores the camera, and the other methods reach it
// through that handle: enabling and disabling switch its depth texture, and each frame reads its
// planes. Without a camera or a usable material the frame is copied unchanged.
void DepthOfField::OnWake() {
  auto* camera = Owner()->GetComponent<Engine::Camera>();
  if (!Gate(Core::QualityTier::Allows(Core::QualityTier::High) && Usable(mat) && camera != nullptr)) return;
  mainCamera = Engine::Handle<Engine::Camera>(camera);
}

void DepthOfField::OnEnable() {
  if (auto* camera = mainCamera.Get()) camera->SetDepthTextureMode(camera->DepthTextureMode() | Engine::DepthTextureMode::Depth);
}

void DepthOfField::OnDisable() {
  if (auto* camera = mainCamera.Get()) camera->SetDepthTextureMode(camera->DepthTextureMode() & ~Engine::DepthTextureMode::Depth);
}

// Measures from the near plane, so that plane gives 0 and the far plane 1. With planes at 1 and
// 101, a distance of 11 lies 10 past the near plane and gives 0.1.
float DepthOfField::FocalDistance(float distance) const {
  const auto* camera = mainCamera.Get();
  if (camera == nullptr) return 0;
  const float range = camera->FarClipPlane() - camera->NearClipPlane();
  if (range == 0) return 0;
  const auto* view = camera->Owner()->GetTransform();
  const Engine::Vector3 point = view->Position() + view->Forward() * (distance - camera->NearClipPlane());
  // Camera space looks down -Z: the depth in front of the camera is -z.
  const float depth = -camera->WorldToCameraMatrix().MultiplyPoint3x4(point).z;
  return depth / range;
}

void DepthOfField::OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                                 const std::shared_ptr<RenderTexture>& destination) {
  auto* camera = mainCamera.Get();
  if (camera == nullptr || !Usable(mat)) {
    CopyThrough(source, destination);
    return;
  }
  // The clamped value is written back to the field. The inner max keeps the upper bound from
  // falling below the lower one, which std::clamp requires.
  focalDistance = std::clamp(focalDistance, camera->NearClipPlane(), std::max(camera->NearClipPlane(), camera->FarClipPlane()));
  // Shifting an int by a negative count or by 32 and more is undefined, hence the mask. A value of
  // 1 turns 1920 by 1080 into 960 by 540.
  const int shift = downSample & 31;
  auto a = RenderTexture::GetTemporary(source->Width() >> shift, source->Height() >> shift, 0, source->GetFormat());
  auto b = RenderTexture::GetTemporary(source->Width() >> shift, source->Height() >> shift, 0, source->GetFormat());
  Engine::Graphics::Blit(source, a);
  const auto step = static_cast<float>(sampleScale);
  mat->SetVector("_offset", {0, step, 0, 0});
  // The blur goes from a to b vertically and back to a horizontally, as a blit should not read the
  // target it writes. Afterwards a holds both blurs, and it must stay allocated until the
  // composite has sampled it.
  Engine::Graphics::Blit(a, b, mat, 0);
  mat->SetVector("_offset", {step, 0, 0, 0});
  Engine::Graphics::Blit(b, a, mat, 0);
  mat->SetTexture("_BlurTex", a);
  mat->SetFloat("_focalDistance", FocalDistance(focalDistance));
  mat->SetFloat("_nearBlurScale", nearBlurScale);
  mat->SetFloat("_farBlurScale", farBlurScale);
  Engine::Graphics::Blit(source, destination, mat, 1);
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(b);
}
